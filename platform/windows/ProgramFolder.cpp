#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <vector>

namespace markora {

QString ProgramFolder() {
    // A path may be longer than MAX_PATH; the buffer grows until it fits.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            const QString file =
                QDir::fromNativeSeparators(QString::fromWCharArray(path.data(), int(n)));
            return QFileInfo(file).absolutePath() + u'/';
        }
        path.resize(path.size() * 2);
    }
}

} // namespace markora
