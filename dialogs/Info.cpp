#include "dialogs/Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace markora {

QString VersionText() {
    return QStringLiteral("1.2.2007.04.02 (english)");
}

QString ApplicationFolder() {
    QString folder = QCoreApplication::applicationDirPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString HelpFolderOf(const QString& applicationFolder) {
    const QString beside = applicationFolder + QStringLiteral("Hilfe/");
    const QString installed = applicationFolder + QStringLiteral("../share/markora/Hilfe/");
    // Beside the program wins, so a build tree never picks up an older installed
    // copy; where neither exists the error names the folder beside the program.
    if (!QFileInfo(beside).isDir() && QFileInfo(installed).isDir())
        return QDir::cleanPath(installed) + QLatin1Char('/');
    return beside;
}

QString HelpFolder() {
    return HelpFolderOf(ApplicationFolder());
}

QUrl HelpDocumentUrl(const QString& helpFolder, const QString& document) {
    return QUrl::fromLocalFile(helpFolder + document);
}

const WebAddresses& InfoWebAddresses() {
    // Reserved example domains (RFC 2606) until the maker's pages exist: honest
    // placeholders that can never lead a user to somebody else's site.
    static const WebAddresses addresses{
        QUrl(QStringLiteral("https://www.velmonta.example/markora/")),
        QUrl(QStringLiteral("https://www.velmonta.example/rechner/?ref=markora")),
    };
    return addresses;
}

QString AddressCaption(const QUrl& address) {
    QString caption = address
                          .adjusted(QUrl::RemoveScheme | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                    QUrl::RemoveUserInfo | QUrl::StripTrailingSlash)
                          .toDisplayString();
    if (caption.startsWith(QLatin1String("//"))) caption.remove(0, 2);
    // StripTrailingSlash keeps the root's "/".
    while (caption.endsWith(QLatin1Char('/')))
        caption.chop(1);
    return caption;
}

QString OpenDocumentFailureText(const QUrl& address) {
    // The path in the system's own spelling, with a drive letter and
    // backslashes on Windows, as the user sees it in the file manager.
    const QString name = address.isLocalFile() ? QStringLiteral("file://") +
                                                     QDir::toNativeSeparators(address.toLocalFile())
                                               : address.toDisplayString();
    return name + QStringLiteral(" kann nicht geöffnet werden. Sie benötigen einen "
                                 "Internet-Browser (z.B. Internet Explorer) um dieses "
                                 "Dokument anzusehen.");
}

void OpenDocument(const QUrl& address, const UrlOpener& open, const ErrorDisplay& showError) {
    auto report = [address, showError] {
        if (showError) showError(OpenDocumentFailureText(address));
    };
    if (!open) {
        report();
        return;
    }
    open(address, std::move(report));
}

} // namespace markora
