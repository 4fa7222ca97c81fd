#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace markora {

// The signals that ask the program to end, brought to the GUI thread: SIGTERM
// (a logout, `kill`), SIGHUP (the session or terminal gone), SIGINT (Ctrl+C in
// the terminal that started it) and SIGQUIT (Ctrl+\). The handler only writes a
// byte into a pipe; Arrived comes from the event loop. One per process; the
// handlers that were there before are put back as it goes.
class EndSignalWatch final : public QObject {
    Q_OBJECT

  public:
    explicit EndSignalWatch(QObject* parent = nullptr);
    ~EndSignalWatch() override;
    // False (after a line on stderr) where the pipe or a handler could not be
    // set up; the signals then end the program as they do by default.
    bool Installed() const { return notifier_ != nullptr; }

  signals:
    void Arrived();

  private:
    void Drain();
    void PutBack();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct Handled {
        int Signal;
        struct sigaction Before;
    };
    Handled handled_[4] = {};
    int handledCount_ = 0;
};

} // namespace markora
