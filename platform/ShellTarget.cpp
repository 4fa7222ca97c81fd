#include "platform/ShellOpen.h"

#include <QDir>

namespace markora {

std::optional<QString> ShellTarget(const QUrl& address, bool nativePath) {
    if (!address.isValid()) return std::nullopt;
    if (address.isLocalFile()) {
        const QString path = address.toLocalFile();
        // A relative name would be looked up in whatever folder is current.
        if (!QDir::isAbsolutePath(path)) return std::nullopt;
        return nativePath ? QDir::toNativeSeparators(path) : address.toString(QUrl::FullyEncoded);
    }
    const QString scheme = address.scheme();
    if ((scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !address.host().isEmpty())
        return address.toString(QUrl::FullyEncoded);
    return std::nullopt;
}

} // namespace markora
