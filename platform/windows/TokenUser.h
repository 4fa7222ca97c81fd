#pragma once

#include "platform/windows/WideText.h"

#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

namespace markora::windows {

// The security identifier of the user a token stands for, as its text
// ("S-1-5-21-..."); empty when the token cannot be read.
inline std::string TokenUserText(HANDLE token) {
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) return {};
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text))
        return {};
    const std::string utf8 = Utf8(text);
    LocalFree(text);
    return utf8;
}

// The user this process runs as, by the process's own token (not the thread's,
// which may be impersonating someone).
inline std::string ProcessUserText() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    std::string text = TokenUserText(token);
    CloseHandle(token);
    return text;
}

// The system's own words for an error code, without the line end it ends with.
inline std::string ErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = n ? std::wstring(text, n) : std::wstring();
    if (text) LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
        wide.pop_back();
    return wide.empty() ? "error " + std::to_string(error) : Utf8(wide);
}

} // namespace markora::windows
