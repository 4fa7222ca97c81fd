#include "settings/SettingsStoreQt.h"

#include "common/FileError.h"
#include "common/ReplacingFile.h"
#include "common/TrustedPath.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace markora {

namespace {

enum class PathState { Absent, File, NoFile, RefusedLink };

std::string NativeName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// What sits at the path, links followed, found without opening it. The links
// are followed by the rules a saved picture follows (TrustedPath): a link that
// someone else planted in a shared sticky folder, as the file or as a folder on
// the way, is not followed, neither to read what it leads to nor to write there.
//
// A dangling link counts as absent: nothing is read, and the close writes
// through it and so makes the file it names. That is what a user who keeps the
// file elsewhere (a folder of dot files) and linked it before it existed
// expects, as every editor does it. Where its target cannot be made, the close
// reports the settings as not written.
PathState StateOf(const QString& path) {
    const TrustedPath where(NativeName(path));
    switch (where.Fault()) {
    case PathFault::RefusedLink:
        return PathState::RefusedLink;
    case PathFault::Unreachable:
        // A folder that is not there yet is made at the start; any other failure
        // (no permission to look, a loop of links, a file where a folder belongs)
        // leaves nothing QSettings could read or write either.
        return where.Error() == ENOENT ? PathState::Absent : PathState::NoFile;
    case PathFault::None:
        break;
    }
    struct stat st {};
    if (fstatat(where.Folder(), where.Base().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISREG(st.st_mode) ? PathState::File : PathState::NoFile;
    return errno == ENOENT ? PathState::Absent : PathState::NoFile;
}

// What the file holds now, read by the same rules as StateOf and without
// waiting on anything that is not a file; empty where there is no file yet.
bool ReadCurrent(const QString& path, QByteArray& bytes) {
    bytes.clear();
    const TrustedPath where(NativeName(path));
    if (where.Fault() != PathFault::None)
        return where.Fault() == PathFault::Unreachable && where.Error() == ENOENT;
    const int fd = openat(where.Folder(), where.Base().c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char chunk[16384];
    for (ssize_t n; ok && (n = read(fd, chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            ok = false;
        else
            bytes.append(chunk, n);
    }
    close(fd);
    return ok;
}

QString ProblemOf(PathState state) {
    return state == PathState::RefusedLink
               ? QStringLiteral("Der Pfad führt über eine Verknüpfung, die ein anderer Benutzer "
                                "in einen gemeinsamen Ordner gelegt hat; ihr wird nicht gefolgt.")
               : QStringLiteral("Dort liegt keine gewöhnliche Datei.");
}

} // namespace

SettingsLocation SettingsLocation::ForCurrentUser() {
    // Where QSettings puts the user's INI file of this organisation and
    // program ($XDG_CONFIG_HOME, else ~/.config), built by hand: a QSettings
    // made only to ask would read the file, and wait for good on a FIFO. A
    // relative $XDG_CONFIG_HOME counts as unset, as the base-directory rules
    // say (Qt takes it as it stands, and the settings would follow the
    // current folder of each start).
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString config = QDir::isAbsolutePath(fromEnvironment)
                               ? fromEnvironment
                               : QDir::homePath() + QStringLiteral("/.config");
    return {QDir(config).absoluteFilePath(QStringLiteral("Velmonta/Markora.ini")),
            QSettings::IniFormat};
}

QtSettingsKey::QtSettingsKey(const SettingsLocation& where) : path_(where.Path) {
    const PathState state = StateOf(path_);
    if (state == PathState::NoFile || state == PathState::RefusedLink) return;
    settings_ = std::make_unique<QSettings>(where.Path, where.Format);
    openStatus_ = settings_->status();
    // Values always go at the top of the file (section [General]).
    settings_->setFallbacksEnabled(false);
}

QtSettingsKey::~QtSettingsKey() = default;

namespace {

std::optional<std::int32_t> Int32Of(long long v) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

} // namespace

std::optional<StoredValue> QtSettingsKey::Read(std::string_view name) const {
    if (!settings_ || openStatus_ == QSettings::AccessError) return std::nullopt;
    const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (!settings_->contains(key)) return std::nullopt;
    const QVariant v = settings_->value(key);
    std::optional<std::int32_t> integer;
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return StoredValue::Binary({b.begin(), b.end()});
    }
    case QMetaType::QString: {
        bool ok = false;
        const long long n = v.toString().toLongLong(&ok, 10);
        if (ok) integer = Int32Of(n);
        break;
    }
    // A value this process wrote itself comes back from QSettings' cache as it was
    // handed in.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        integer = Int32Of(v.toLongLong());
        break;
    default:
        break;
    }
    return integer ? StoredValue::Integer(*integer) : StoredValue::Other();
}

void QtSettingsKey::Write(std::string_view name, const StoredValue& value) {
    const QString key = QString::fromUtf8(name.data(), qsizetype(name.size()));
    switch (value.kind) {
    case StoredValue::Kind::Integer:
        pending_.emplace_back(key, int(value.integer));
        break;
    case StoredValue::Kind::Binary:
        pending_.emplace_back(key, QByteArray(reinterpret_cast<const char*>(value.bytes.data()),
                                              qsizetype(value.bytes.size())));
        break;
    case StoredValue::Kind::Other:
        break;
    }
}

bool QtSettingsKey::Commit() {
    // Looked at again: the write reads the file once more first, to merge what
    // another process wrote meanwhile.
    const PathState state = StateOf(path_);
    if (!settings_ || state == PathState::NoFile || state == PathState::RefusedLink) {
        problem_ = ProblemOf(state == PathState::RefusedLink ? state : PathState::NoFile);
        return false;
    }
    // Every writer of the file takes "<file>.lock" (QSettings waits for it
    // without a limit: a folder in its place, or a lock kept by a hung process,
    // would hold the close for good). Taken here with a limit and held until the
    // file is in place. The folder is made first, as QSettings would, for the
    // lock to have a place.
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QLockFile lock(path_ + QStringLiteral(".lock"));
    if (!lock.tryLock(kSettingsLockTimeoutMs)) {
        problem_ = QStringLiteral("Die Sperrdatei %1 lässt sich nicht setzen.")
                       .arg(path_ + QStringLiteral(".lock"));
        return false;
    }
    return WriteFile();
}

// QSettings writes its file through links by rules of its own. It is left only
// the INI text: it merges the values into a private copy of what the file holds
// now, and the result goes in place as a saved picture does (ReplacingFile: the
// same link rules, the mode and owner kept, never a truncated file).
bool QtSettingsKey::WriteFile() {
    QByteArray bytes;
    if (!afresh_ && !ReadCurrent(path_, bytes)) {
        problem_ = QStringLiteral("Die Datei lässt sich nicht lesen.");
        return false;
    }
    // A folder of its own (mode 0700), so nobody sees the copy or puts a file there.
    const QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("Markora.ini"));
    const QString noScratch =
        QStringLiteral("Der Ordner für temporäre Dateien (%1) ist nicht beschreibbar.")
            .arg(QDir::tempPath());
    {
        QFile file(copy);
        if (!scratch.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(bytes) != bytes.size() || !file.flush()) {
            problem_ = noScratch;
            return false;
        }
    }
    {
        QSettings merged(copy, QSettings::IniFormat);
        merged.setFallbacksEnabled(false);
        for (const auto& [key, value] : pending_)
            merged.setValue(key, value);
        merged.sync();
        // QSettings keeps the first error it met: a file that was damaged when it
        // was opened reports FormatError even after a successful write, while a
        // failed write always reports AccessError.
        if (merged.status() == QSettings::AccessError) {
            problem_ = noScratch;
            return false;
        }
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        problem_ = noScratch;
        return false;
    }
    bytes = file.readAll();
    try {
        ReplacingFile target(NativeName(path_));
        target.Write(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     std::size_t(bytes.size()));
        target.Commit();
    } catch (const FileError& e) {
        problem_ = QString::fromUtf8(e.what()) + u'.';
        return false;
    } catch (const std::bad_alloc&) {
        problem_ = QStringLiteral("Zu wenig Arbeitsspeicher.");
        return false;
    }
    pending_.clear();
    return true;
}

std::vector<std::string> SettingsFileSession::Load(const SettingsTargets& targets) {
    QtSettingsKey key(where_);
    damagedAtLoad_ = key.Damaged();
    std::vector<std::string> ignored = LoadSettingsFrom(key, targets);
    // The key is created when it is first opened, as the registry key is; an INI
    // file holds no value until the close. A folder that cannot be made is no
    // reason to stop the start: the close reports that it could not write. Not
    // through a dangling link (NewOnly refuses it): its target is made at the close.
    if (StateOf(where_.Path) == PathState::Absent) {
        QDir().mkpath(QFileInfo(where_.Path).absolutePath());
        QFile file(where_.Path);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    return ignored;
}

bool SettingsFileSession::Save(const SettingsTargets& targets) {
    QtSettingsKey key(where_);
    // A file that could not be parsed at the start is written anew rather than
    // merged with its damaged remains; the values it held were read with their
    // types checked, so nothing proper is lost.
    if (damagedAtLoad_) key.WriteAfresh();
    SaveSettingsTo(key, targets);
    const bool written = key.Commit();
    problem_ = written ? QString() : key.Problem();
    return written;
}

} // namespace markora
