#include "palette/SettingsStoreQt.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>

namespace markora {

SettingsLocation SettingsLocation::ForCurrentUser() {
#ifdef Q_OS_WIN
    return {QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmonta\\Markora"),
            QSettings::NativeFormat};
#else
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmonta"),
                          QStringLiteral("Markora"));
    return {probe.fileName(), QSettings::IniFormat};
#endif
}

QtSettingsKey::QtSettingsKey(const SettingsLocation& where)
    : settings_(std::make_unique<QSettings>(where.Path, where.Format)),
      openStatus_(settings_->status()) {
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
    if (openStatus_ == QSettings::AccessError) return std::nullopt;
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
        settings_->setValue(key, int(value.integer));
        break;
    case StoredValue::Kind::Binary:
        settings_->setValue(key, QByteArray(reinterpret_cast<const char*>(value.bytes.data()),
                                            qsizetype(value.bytes.size())));
        break;
    case StoredValue::Kind::Other:
        break;
    }
}

bool QtSettingsKey::Commit() {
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
    // reason to stop the start: the close reports that it could not write.
    if (where_.Format == QSettings::IniFormat && !QFileInfo::exists(where_.Path)) {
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
    return key.Commit();
}

} // namespace markora
