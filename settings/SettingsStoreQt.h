#pragma once

#include "settings/SettingsSession.h"
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QString>

#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

namespace markora {

// The store of the settings where they live in a file (every system but
// Windows, whose store is the registry's, in platform/windows/).

// How long the close waits for the settings file's lock ("<file>.lock", taken
// by every writer of the file) before it reports the settings as not written.
inline constexpr int kSettingsLockTimeoutMs = 3000;

// The key over QSettings. An INI file keeps everything as text, so the types are
// kept recognisable by their form: an integer is written as decimal text, a byte
// string as "@ByteArray(...)". Reading, decimal text in the signed 32-bit range is
// an integer, a byte array is binary, and anything else (other text, a list, a
// QVariant of another type) is of no type we write.
//
// Something other than a file at the path (a FIFO, a folder, a socket, also
// behind a link) is never handed to QSettings, whose reading would wait on a
// FIFO for good, and neither is a path through a link that someone else planted
// in a shared sticky folder: the key then reads as empty and cannot be written.
// The file is written as a saved picture is (see ReplacingFile), never by
// QSettings itself.
class QtSettingsKey final : public ISettingsKey {
  public:
    explicit QtSettingsKey(const SettingsLocation& where);
    ~QtSettingsKey() override;

    // False when the file exists but cannot be read (then every value reads as
    // absent) or is no proper INI file (then what could be parsed is offered,
    // each value still checked for its type).
    bool ReadWithoutError() const { return openStatus_ == QSettings::NoError; }
    bool Damaged() const { return openStatus_ == QSettings::FormatError; }

    std::optional<StoredValue> Read(std::string_view name) const override;
    // Kept until Commit: QSettings would put a value on disk as it goes away,
    // waiting on the lock without a limit.
    void Write(std::string_view name, const StoredValue& value) override;

    // Puts the written values on disk; false when that failed, with Problem()
    // saying why where the path alone does not.
    bool Commit();
    QString Problem() const { return problem_; }
    // Commit then writes only the values handed in, dropping the rest of the file.
    void WriteAfresh() { afresh_ = true; }

  private:
    bool WriteFile();

    QString path_;
    std::unique_ptr<QSettings> settings_; // null where no file can be
    QSettings::Status openStatus_ = QSettings::AccessError;
    std::vector<std::pair<QString, QVariant>> pending_;
    QString problem_;
    bool afresh_ = false;
};

} // namespace markora
