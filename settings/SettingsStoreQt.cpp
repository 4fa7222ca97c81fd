#include "settings/SettingsStoreQt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>

#include <cerrno>
#include <limits>
#include <sys/stat.h>

namespace markora {

namespace {

// On Windows the key is the registry's; everywhere else a file.
#ifdef Q_OS_WIN
constexpr bool kKeyIsFile = false;
#else
constexpr bool kKeyIsFile = true;
#endif

enum class PathState { Absent, File, NoFile };

// What sits at the path, links followed, found without opening it.
//
// A dangling link counts as absent: nothing is read, and the close writes
// through it (QSettings' QSaveFile follows the link) and so makes the file it
// names. That is what a user who keeps the file elsewhere (a folder of dot
// files) and linked it before it existed expects, as every editor does it; the
// link sits in the user's own configuration folder, so nobody else put it
// there. Where its target cannot be made, the close reports the settings as not
// written.
PathState StateOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? PathState::File : PathState::NoFile;
    // Any other failure (no permission to look, a loop of links, a file where
    // a folder belongs) leaves nothing QSettings could read or write either.
    return errno == ENOENT ? PathState::Absent : PathState::NoFile;
}

QString NoFileProblem() {
    return QStringLiteral("Dort liegt keine gewöhnliche Datei.");
}

} // namespace

SettingsLocation SettingsLocation::ForCurrentUser() {
#ifdef Q_OS_WIN
    return {QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmonta\\Markora"),
            QSettings::NativeFormat};
#else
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
#endif
}

QtSettingsKey::QtSettingsKey(const SettingsLocation& where) : path_(where.Path) {
    if (kKeyIsFile && StateOf(path_) == PathState::NoFile) return;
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
    if (!settings_ || (kKeyIsFile && StateOf(path_) == PathState::NoFile)) {
        problem_ = NoFileProblem();
        return false;
    }
    if (kKeyIsFile) {
        // QSettings takes "<file>.lock" for the write and waits for it without a
        // limit (a folder in its place, or a lock kept by a hung process, holds
        // the close for good). It is tried here first, with a limit, and let go
        // just before QSettings takes it. The folder is made first, as QSettings
        // would, for the lock to have a place.
        QDir().mkpath(QFileInfo(path_).absolutePath());
        QLockFile probe(path_ + QStringLiteral(".lock"));
        if (!probe.tryLock(kSettingsLockTimeoutMs)) {
            problem_ = QStringLiteral("Die Sperrdatei %1 lässt sich nicht setzen.")
                           .arg(path_ + QStringLiteral(".lock"));
            return false;
        }
    }
    for (const auto& [key, value] : pending_)
        settings_->setValue(key, value);
    pending_.clear();
    settings_->sync();
    // QSettings keeps the first error it met: a file that was damaged when it was
    // opened reports FormatError even after a successful write, while a failed
    // write always reports AccessError.
    return settings_->status() != QSettings::AccessError;
}

std::vector<std::string> SettingsFileSession::Load(const SettingsTargets& targets) {
    QtSettingsKey key(where_);
    damagedAtLoad_ = key.Damaged();
    std::vector<std::string> ignored = LoadSettingsFrom(key, targets);
    // The key is created when it is first opened, as the registry key is; an INI
    // file holds no value until the close. A folder that cannot be made is no
    // reason to stop the start: the close reports that it could not write. Not
    // through a dangling link (NewOnly refuses it): its target is made at the close.
    if (kKeyIsFile && StateOf(where_.Path) == PathState::Absent) {
        QDir().mkpath(QFileInfo(where_.Path).absolutePath());
        QFile file(where_.Path);
        file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
    }
    return ignored;
}

bool SettingsFileSession::Save(const SettingsTargets& targets) {
    // A file that could not be parsed at the start is written anew rather than
    // merged with its damaged remains; the values it held were read with their
    // types checked, so nothing proper is lost.
    if (damagedAtLoad_ && where_.Format == QSettings::IniFormat) QFile::remove(where_.Path);
    QtSettingsKey key(where_);
    SaveSettingsTo(key, targets);
    const bool written = key.Commit();
    problem_ = written ? QString() : key.Problem();
    return written;
}

} // namespace markora
