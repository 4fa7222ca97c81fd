#include "settings/SettingsSession.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

// The settings in the registry, through the registry functions themselves
// rather than QSettings' native format, which writes a double as a 40-byte
// "@ByteArray" text, reads a number typed as text as an integer and puts the
// values in sorted order. The key holds REG_DWORD integers and 8-byte
// REG_BINARY doubles, written in the order of kStoredValues.

namespace markora {
namespace {

const QString kRootName = QStringLiteral("HKEY_CURRENT_USER\\");

// The key's path below HKEY_CURRENT_USER, from its full name; a name without
// the root is taken as a path below it.
std::wstring SubKeyOf(const QString& path) {
    const QString below =
        path.startsWith(kRootName, Qt::CaseInsensitive) ? path.mid(kRootName.size()) : path;
    return below.toStdWString();
}

// The system's own words for an error, in the user's language, as the user
// knows them from other programs ("Zugriff verweigert").
QString SystemText(LSTATUS code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString result = n ? QString::fromWCharArray(text, int(n)).trimmed() : QString();
    if (text) LocalFree(text);
    while (result.endsWith(u'.'))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("Fehler %1").arg(code) : result;
}

// Longer than any value we write: a value that does not fit is none of ours,
// and its bytes are not needed to tell.
constexpr DWORD kLongestValue = 16;

// The program's key, opened once for a Load or a Save and closed with it.
class RegistryKey final : public ISettingsKey {
  public:
    enum class Use { Read, Write };

    // The key is made where it is missing, for reading as for writing. Only
    // the right each use needs is asked for, not full access, so a key the
    // user may read but not change (one an administrator locked) still gives
    // its values at the start.
    RegistryKey(const std::wstring& subKey, Use use) {
        const REGSAM rights = use == Use::Write ? KEY_SET_VALUE : KEY_QUERY_VALUE;
        status_ = RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, rights, nullptr, &key_, nullptr);
        if (status_ != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() override {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Why the key could not be opened; ERROR_SUCCESS when it was.
    LSTATUS OpenStatus() const { return status_; }

    // A subkey of the value's name is no value: it reads as absent, and the
    // close writes the value beside it, leaving the subkey as it is.
    std::optional<StoredValue> Read(std::string_view name) const override {
        if (!key_) return std::nullopt;
        const std::wstring wide = windows::Wide(std::string(name));
        DWORD type = REG_NONE;
        BYTE data[kLongestValue];
        DWORD size = sizeof data;
        const LSTATUS status = RegQueryValueExW(key_, wide.c_str(), nullptr, &type, data, &size);
        if (status == ERROR_MORE_DATA) return StoredValue::Other();
        if (status != ERROR_SUCCESS) return std::nullopt;
        if (type == REG_DWORD && size == sizeof(std::int32_t)) {
            std::int32_t v = 0;
            // A REG_DWORD is little-endian, as every machine Windows runs on.
            std::memcpy(&v, data, sizeof v);
            return StoredValue::Integer(v);
        }
        if (type == REG_BINARY) return StoredValue::Binary({data, data + size});
        return StoredValue::Other();
    }

    // Each value goes in as it comes, so the key holds them in the order of
    // kStoredValues. One that fails does not stop the rest: as many of the
    // user's choices as the key takes are kept. A value of the wrong type that
    // someone left under the name is replaced by ours.
    void Write(std::string_view name, const StoredValue& value) override {
        if (!key_) return;
        DWORD type = REG_NONE;
        std::vector<BYTE> bytes;
        switch (value.kind) {
        case StoredValue::Kind::Integer:
            type = REG_DWORD;
            bytes.resize(sizeof value.integer);
            std::memcpy(bytes.data(), &value.integer, bytes.size());
            break;
        case StoredValue::Kind::Binary:
            type = REG_BINARY;
            bytes.assign(value.bytes.begin(), value.bytes.end());
            break;
        case StoredValue::Kind::Other:
            return;
        }
        const std::wstring wide = windows::Wide(std::string(name));
        const LSTATUS status =
            RegSetValueExW(key_, wide.c_str(), 0, type, bytes.data(), DWORD(bytes.size()));
        if (status != ERROR_SUCCESS && problem_.isEmpty())
            problem_ = QStringLiteral("Wert %1 kann nicht geschrieben werden: %2.")
                           .arg(QString::fromUtf8(name.data(), qsizetype(name.size())),
                                SystemText(status));
    }

    // The first value that could not be written, and why; empty when all were.
    QString WriteProblem() const { return problem_; }

  private:
    HKEY key_ = nullptr;
    LSTATUS status_ = ERROR_SUCCESS;
    QString problem_;
};

} // namespace

SettingsLocation SettingsLocation::ForCurrentUser() {
    return {kRootName + QStringLiteral("Software\\Velmonta\\Markora"), QSettings::NativeFormat};
}

std::vector<std::string> SettingsFileSession::Load(const SettingsTargets& targets) {
    // A key that cannot be opened reads as empty, as a missing one does; the
    // close then says that it could not write.
    const RegistryKey key(SubKeyOf(where_.Path), RegistryKey::Use::Read);
    return LoadSettingsFrom(key, targets);
}

bool SettingsFileSession::Save(const SettingsTargets& targets) {
    RegistryKey key(SubKeyOf(where_.Path), RegistryKey::Use::Write);
    if (key.OpenStatus() != ERROR_SUCCESS) {
        problem_ = QStringLiteral("Schlüssel %1 kann nicht erstellt werden: %2.")
                       .arg(where_.Path, SystemText(key.OpenStatus()));
        return false;
    }
    SaveSettingsTo(key, targets);
    problem_ = key.WriteProblem();
    return problem_.isEmpty();
}

} // namespace markora
