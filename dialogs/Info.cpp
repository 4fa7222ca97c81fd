#include "dialogs/Info.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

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
    const QString name = address.isLocalFile() ? QStringLiteral("file://") + address.toLocalFile()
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

namespace {

// One run of the opener. It may run as long as the browser it starts, so it is
// never waited for; it deletes itself when it has ended.
class OpenerRun final : public QProcess {
  public:
    OpenerRun(QObject* owner, std::function<void()> failed)
        : QProcess(owner), failed_(std::move(failed)) {
        // The opener and the browser it starts write to the program's own output
        // and read nothing; pipes of ours would break under a browser that
        // outlives this object.
        setProcessChannelMode(QProcess::ForwardedChannels);
        setStandardInputFile(QProcess::nullDevice());
        connect(this, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            Ended(status == QProcess::NormalExit && code == 0);
        });
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash or a lost pipe is followed by finished; only a failed start
            // is not.
            if (error == QProcess::FailedToStart) Ended(false);
        });
    }

    ~OpenerRun() override {
        // The program ends before the opener: it is ended with it (Qt kills a
        // process whose object goes), but that is no failure to report.
        disconnect(this, nullptr, this, nullptr);
        failed_ = nullptr;
        if (state() != QProcess::NotRunning) {
            kill();
            waitForFinished();
        }
    }

  private:
    void Ended(bool ok) {
        if (ended_) return;
        ended_ = true;
        // The report may show a modal box; nothing of this object is used after it.
        const std::function<void()> failed = std::move(failed_);
        failed_ = nullptr;
        deleteLater();
        if (!ok && failed) failed();
    }

    std::function<void()> failed_;
    bool ended_ = false;
};

} // namespace

void OpenWithDesktop(const QUrl& address, QObject* owner, std::function<void()> failed) {
    auto* run = new OpenerRun(owner, std::move(failed));
    run->start(QStringLiteral("xdg-open"), {address.toString(QUrl::FullyEncoded)});
}

} // namespace markora
