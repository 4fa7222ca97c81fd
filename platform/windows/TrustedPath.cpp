#include "common/TrustedPath.h"

#include "platform/windows/WideText.h"

#include <windows.h>

#include <string>

namespace markora {

using windows::Utf8;
using windows::Wide;

// Windows has no shared sticky folder whose links a neighbour could plant (a
// symbolic link there needs a privilege users do not hold), so the walk is
// the name made absolute and split at its last separator; no folder is held
// open, and the file is reached by its full name.
TrustedPath::TrustedPath(const std::string& name) {
    Walk(name);
}

TrustedPath::~TrustedPath() = default;

void TrustedPath::Walk(const std::string& name) {
    const std::string full = AbsoluteName(name);
    // Either slash separates folders on Windows.
    const auto slash = full.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    if (base.empty() || base == "." || base == "..") {
        Fail(PathFault::Unreachable, ERROR_PATH_NOT_FOUND);
        return;
    }
    folderName_ = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
    base_ = base;
}

void TrustedPath::Fail(PathFault fault, int error) {
    fault_ = fault;
    error_ = error;
    folderName_.clear();
    base_.clear();
}

std::string AbsoluteName(const std::string& fileName) {
    const std::wstring wide = Wide(fileName);
    const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return fileName;
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return fileName;
    full.resize(written);
    return Utf8(full);
}

} // namespace markora
