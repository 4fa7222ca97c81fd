#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace markora {

// The version shown in the info box; this build is the English one.
QString VersionText();
// The folder of the program file, with a trailing "/".
QString ApplicationFolder();
// The folder of the help documents, trailing "/": "Hilfe" beside the program
// (the build tree), else share/markora/Hilfe beside the program's bin folder
// (an installed program).
QString HelpFolder();
// The same for a program in applicationFolder (trailing "/").
QString HelpFolderOf(const QString& applicationFolder);
// The English help document in HelpFolder.
inline constexpr const char* kHelpDocument = "hilfe-en.html";
// The help document's address. Built by Qt from the path, so that a folder with
// a blank, "#" or "%" in its name still names the right file.
QUrl HelpDocumentUrl(const QString& helpFolder, const QString& document);

// The two web addresses of the info box: the product's own page and the maker's
// other service that the yellow panel advertises. Program-wide values, set here
// and nowhere else.
struct WebAddresses {
    QUrl Product;
    QUrl Service;
};
const WebAddresses& InfoWebAddresses();
// What a link label shows for an address: no scheme, no query, no fragment, no
// trailing "/" ("https://www.example.org/x/?a=1" shows "www.example.org/x").
QString AddressCaption(const QUrl& address);

// Hands a document or web address to an opener, which returns at once and calls
// failed later, at most once, when the address could not be opened.
using UrlOpener = std::function<void(const QUrl& address, std::function<void()> failed)>;
using ErrorDisplay = std::function<void(const QString& text)>;
// Opens the address; a failure shows OpenDocumentFailureText in showError.
void OpenDocument(const QUrl& address, const UrlOpener& open, const ErrorDisplay& showError);
// The failure text: the address in front of the German explanation. A file is
// named "file://" and its path as it is, unescaped, as the user knows it.
QString OpenDocumentFailureText(const QUrl& address);

} // namespace markora
