#pragma once

#include <QObject>

#include <memory>

namespace markora {

// What asks the program from outside to end, brought to the GUI thread. On
// Linux the signals SIGTERM (a logout, `kill`), SIGHUP (the session or
// terminal gone), SIGINT (Ctrl+C in the terminal that started it) and SIGQUIT
// (Ctrl+\), which Arrived tells from the event loop; on Windows the end of
// the session (WM_ENDSESSION), which EndingNow tells. One per process; what was
// there before is put back as it goes.
class EndSignalWatch final : public QObject {
    Q_OBJECT

  public:
    explicit EndSignalWatch(QObject* parent = nullptr);
    ~EndSignalWatch() override;
    // False (after a line on stderr) where the watch could not be set up; the
    // program then ends as the system ends it by default.
    bool Installed() const;

  signals:
    // The program is asked to end; it may finish what it is doing first.
    void Arrived();
    // The system ends the process as soon as the slots of this return, whatever
    // they left undone: what must be kept is kept from within them.
    void EndingNow();

  private:
    struct System;
    std::unique_ptr<System> system_;
};

} // namespace markora
