// Stand-ins for the Windows sides of platform services that are written
// separately: each keeps the program building and behaving sanely until its
// real side replaces its section here.
#include "platform/InstanceAddress.h"
#include "platform/InstanceChannel.h"
#include "platform/Printer.h"

#include <QPainter>
#include <QPrinter>

namespace markora {

// ---- The --toggle channel (InstanceAddress.h, InstanceChannel.h) -----------
// Stub: no channel. The instance "listens" doing nothing, so it starts and
// runs as usual; a sender finds nobody listening, so `markora --toggle` starts
// a frozen instance when none runs, and a second one is refused as any second
// start is. The real side is a named pipe per user and session.

RuntimeFolderChoice ChooseRuntimeFolder() {
    return {};
}

std::string RuntimeFolder() {
    return {};
}

std::string CanonicalDisplayName(const std::string& display) {
    return display;
}

std::string InstanceLockPath(const std::string&, const std::string& name, const std::string&) {
    return "Local\\" + name;
}

std::string SessionLockPath(const std::string& name) {
    return InstanceLockPath({}, name, {});
}

std::string ChannelPathForLock(const std::string& lockPath) {
    return lockPath + ".channel";
}

const char* CommandBytes(RemoteCommand command) {
    switch (command) {
    case RemoteCommand::Toggle:
        return "markora toggle\n";
    }
    return "";
}

SendResult SendCommandTo(const std::string&, RemoteCommand, int) {
    return SendResult::NoListener;
}

QByteArray CommandMessage(RemoteCommand command) {
    return QByteArray(CommandBytes(command));
}

std::optional<RemoteCommand> ParseCommandMessage(const QByteArray& message) {
    if (message == CommandMessage(RemoteCommand::Toggle)) return RemoteCommand::Toggle;
    return std::nullopt;
}

QString ChannelPathFor(const QString& lockPath) {
    return QString::fromStdString(ChannelPathForLock(lockPath.toStdString()));
}

// The mutex's namespace is the user's session: nothing to check.
bool IsPrivateFolder(const QString&, QString&) {
    return true;
}

SendResult SendCommand(const QString&, RemoteCommand, int) {
    return SendResult::NoListener;
}

struct CommandListener::Connection {};

CommandListener::CommandListener(std::function<void(RemoteCommand)> onCommand, uid_t userId,
                                 QObject* parent)
    : QObject(parent), onCommand_(std::move(onCommand)), userId_(userId) {}

CommandListener::~CommandListener() = default;

bool CommandListener::Listen(const QString& socketPath, QString&) {
    path_ = socketPath;
    return true;
}

void CommandListener::Accept() {}
void CommandListener::Read(Connection*) {}
void CommandListener::Drop(Connection*) {}

// ---- The printer (Printer.h) ------------------------------------------------
// Stub: there is never a current printer, so Print and the print dialog give
// the program's own "Zur Zeit ist kein Standard-Drucker gewählt." and no job
// starts. The real side prints through QPrinter on the Windows print system.

QtPrinter::QtPrinter() = default;
QtPrinter::~QtPrinter() = default;

PrinterIdentity QtPrinter::Current() {
    return {};
}

void QtPrinter::BeginDoc(const QString&) {
    throw PrintError(kNoPrinterError);
}

PrinterDeviceCaps QtPrinter::DeviceCaps() {
    return {};
}

void QtPrinter::SetMapping(const PageMapping&) {}
void QtPrinter::StretchPicture(const TRect&, const QImage&) {}
void QtPrinter::EndDoc() {}
void QtPrinter::Abort() {}

bool QtPrinter::Setup(QWidget*) {
    throw PrintError(kNoPrinterError);
}

} // namespace markora
