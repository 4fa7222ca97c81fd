#include "platform/ShellOpen.h"

#include <QProcess>
#include <QTimer>

namespace markora {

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
    const std::optional<QString> target = ShellTarget(address, false);
    if (!target) {
        if (failed) {
            if (owner)
                QTimer::singleShot(0, owner, std::move(failed));
            else
                QTimer::singleShot(0, std::move(failed));
        }
        return;
    }
    auto* run = new OpenerRun(owner, std::move(failed));
    run->start(QStringLiteral("xdg-open"), {*target});
}

} // namespace markora
