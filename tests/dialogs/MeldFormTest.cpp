/*
 * Drives TMeldForm through ShowMessageText and checks what has happened by the time that call
 * returns, without running an event loop of its own in between. Qt Test runs the private slots,
 * and each builds its own form, so no position or text carries over from one test to the next. An
 * EventCounter has to be attached before the call it observes, since it sees only events delivered
 * after that.
 */
#include "dialogs/MeldForm.h"

#include "controls/ShadLab.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>

using markora::TMeldForm;

namespace {

// Counts events of one type that reach a widget.
class EventCounter : public QObject {
  public:
    EventCounter(QObject* target, QEvent::Type type) : type_(type) {
        target->installEventFilter(this);
    }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == type_) ++count;
        // False lets the event go on to the widget; true would swallow the paint or hide event and
        // change the behaviour under test.
        return false;
    }

  private:
    QEvent::Type type_;
};

} // namespace

class MeldFormTest : public QObject {
    Q_OBJECT
  private slots:
    void returnsWithTextVisibleAndPainted();
    void secondTextReplacesFirstInPlace();
    void firstShowingCentredLaterOnesKeepTheMovedPlace();
};

// The caller blocks the message loop right after the call, so whatever is not
// painted by then stays unpainted for the whole job.
void MeldFormTest::returnsWithTextVisibleAndPainted() {
    TMeldForm form;
    EventCounter paints(form.InfoLab(), QEvent::Paint);
    form.ShowMessageText(QStringLiteral("Printing is beeing prepared.||Please wait."));
    QVERIFY(form.isVisible());
    QVERIFY(form.windowHandle()->isExposed());
    QVERIFY(paints.count > 0);
    QCOMPARE(form.InfoLab()->Caption(),
             QStringLiteral("Printing is beeing prepared.||Please wait."));
    QCOMPARE(form.windowTitle(), QStringLiteral("Information"));
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

void MeldFormTest::secondTextReplacesFirstInPlace() {
    TMeldForm form;
    form.ShowMessageText(QStringLiteral("first"));
    const QPoint where = form.pos();
    // Both counters start after the first showing, so its events are not counted and the numbers
    // belong to the second call alone.
    EventCounter hides(&form, QEvent::Hide);
    EventCounter paints(form.InfoLab(), QEvent::Paint);
    form.ShowMessageText(QStringLiteral("second"));
    QCOMPARE(form.InfoLab()->Caption(), QStringLiteral("second"));
    QCOMPARE(hides.count, 0);
    QVERIFY(paints.count > 0);
    QCOMPARE(form.pos(), where);
}

void MeldFormTest::firstShowingCentredLaterOnesKeepTheMovedPlace() {
    TMeldForm form;
    form.ShowMessageText(QString());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect centres are whole pixels, so even sizes round; the limit of 2 leaves one pixel for
    // each axis.
    const QPoint offCentre = form.frameGeometry().center() - screen.center();
    QVERIFY2(offCentre.manhattanLength() <= 2, "first showing is centred on the screen");

    form.move(form.pos() + QPoint(-100, 40)); // as if dragged by its title bar
    // Read back rather than computed, because the window system may place the window differently
    // from what was asked.
    const QPoint moved = form.pos();
    form.hide();
    form.ShowMessageText(QStringLiteral("again"));
    QCOMPARE(form.pos(), moved);
}

QTEST_MAIN(MeldFormTest)
#include "MeldFormTest.moc"
