#include "dialogs/MeldForm.h"

#include "controls/FormKit.h"
#include "controls/ShadLab.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

namespace markora {

TMeldForm::TMeldForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("MeldForm"));
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(313, 97);
    // Centred once; later showings keep the place the user may have dragged it to.
    new ScreenCentring(this, ScreenCentring::When::FirstShowing);
    ApplyFormLook(*this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 297, 81);
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);

    infoLab_ = new TShadowLabel(panel);
    infoLab_->setObjectName(QStringLiteral("InfoLab"));
    infoLab_->SetAutoSize(false);
    infoLab_->setGeometry(6, 6, 281, 65);
    infoLab_->SetAlignment(TShadowLabel::taCenter);
    infoLab_->SetLayout(TShadowLabel::tlCenter);
    infoLab_->SetTransparent(true);
    infoLab_->SetShadow(0);
    infoLab_->SetWordWrap(false);
    infoLab_->SetFontColor(clBlack);
    infoLab_->SetCaption(QStringLiteral("XXX"));
}

void TMeldForm::ShowMessageText(const QString& text) {
    infoLab_->SetCaption(text);
    show();
    raise();
    // On X11 the window can be drawn only after the server has mapped and exposed
    // it, which takes a few round trips; until then every message is run, as the
    // caller relies on the text being visible before it blocks. A window manager
    // that never exposes it must not hang the program, hence the deadline.
    QDeadlineTimer deadline(2000);
    QCoreApplication::processEvents();
    while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QThread::msleep(2);
        QCoreApplication::processEvents();
    }
    repaint();
    QCoreApplication::processEvents();
    // The painted pixels sit in the connection's output buffer; push them out.
    QGuiApplication::sync();
}

} // namespace markora
