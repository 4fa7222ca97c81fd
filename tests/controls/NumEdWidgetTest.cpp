/*
 * Drives TNumEditQ through key, focus and clipboard events and checks three separate stages: which
 * typed characters get in, how the text is rewritten when the focus leaves, and how a written
 * value is formatted. Tests that need the focus build a Form, whose Show must succeed before Type
 * and Leave mean anything; the others set and read a bare field that is never shown. Every field
 * gets its separator function before a value is written or read, so the expected texts do not
 * depend on the machine's locale.
 */
#include "controls/NumEd.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using markora::TNumEditQ;

namespace {

char Comma() {
    return ',';
}
char Point() {
    return '.';
}

// A form with two number fields, so that the focus can really leave one.
struct Form {
    // Parent of both fields and of the layout, so it deletes them and the two pointers stay valid
    // as long as the Form does.
    QWidget window;
    TNumEditQ* first;
    TNumEditQ* second;
    explicit Form(TNumEditQ::SeparatorSource sep = &Comma) {
        auto* layout = new QVBoxLayout(&window);
        first = new TNumEditQ(&window);
        second = new TNumEditQ(&window);
        first->SetSeparatorSource(sep);
        second->SetSeparatorSource(sep);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    // False if the window does not become active or the first field does not take the focus.
    // Callers must stop then, because without an active window Tab would cause no real focus
    // change.
    bool Show() {
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window)) return false;
        first->setFocus(Qt::OtherFocusReason);
        return first->hasFocus();
    }
    // Clears first so that nothing is left in front of the keys. An empty string sends no key at
    // all and leaves the field empty, which the emptyGivesZero row relies on.
    void Type(const char* keys) {
        first->clear();
        QTest::keyClicks(first, keys);
    }
    // Tab goes to the second field because it was created, and so placed in the tab order, right
    // after the first.
    void Leave() { QTest::keyClick(first, Qt::Key_Tab); }
};

} // namespace

class NumEdWidgetTest : public QObject {
    Q_OBJECT
  private slots:
    void newFieldShowsZeroWithOneDecimal();
    void keyFilter_data();
    void keyFilter();
    void leavingPutsTextIntoFixedForm_data();
    void leavingPutsTextIntoFixedForm();
    void writingValueFormatsWithNkst_data();
    void writingValueFormatsWithNkst();
    void nkstChangeDoesNotReformat();
    void writingValueRaisesTextChanged();
    void pointSeparatorReadsBoth();
    void pastedLettersReadAsZero();
    void contextMenuOrOtherWindowIsNotLeaving();
    void editingKeysStillWork();
};

void NumEdWidgetTest::newFieldShowsZeroWithOneDecimal() {
    TNumEditQ edit;
    edit.SetSeparatorSource(&Comma);
    edit.SetValue(0);
    QCOMPARE(edit.text(), QString("0,0"));
    QCOMPARE(edit.width(), 81);
    QCOMPARE(int(edit.Nkst()), 1);
}

// The filter judges single characters, not the whole text: "1a2+3/" loses a, + and / and becomes
// "123", while "1-2" and "1,,2" stay although neither is a number.
void NumEdWidgetTest::keyFilter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letterDropped") << "a"
                                   << "";
    QTest::newRow("spaceDropped") << " "
                                  << "";
    QTest::newRow("plusDropped") << "+"
                                 << "";
    QTest::newRow("slashDropped") << "/"
                                  << "";
    QTest::newRow("mixedKeepsNumberChars") << "1a2+3/"
                                           << "123";
    QTest::newRow("minusInsideCanBeTyped") << "1-2"
                                           << "1-2";
    QTest::newRow("twoCommasCanBeTyped") << "1,,2"
                                         << "1,,2";
    QTest::newRow("pointAndComma") << "2.5,1"
                                   << "2.5,1";
}

void NumEdWidgetTest::keyFilter() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Form form;
    QVERIFY(form.Show());
    form.Type(typed.toLatin1().constData());
    // Read while the field still has the focus; after leaving, "1-2" would already have become
    // "0,0".
    QCOMPARE(form.first->text(), shown);
}

void NumEdWidgetTest::leavingPutsTextIntoFixedForm_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Typed text is rounded as the decimal number it spells, so 2.55 gives 2,6, while the double
    // 2.55 written through SetValue gives 2,5.
    QTest::newRow("pointHalfUp") << "2.55"
                                 << "2,6";
    QTest::newRow("commaHalfUp") << "2,55"
                                 << "2,6";
    // Halves go up rather than to the even digit, which would give 2,2.
    QTest::newRow("twoTwentyFive") << "2,25"
                                   << "2,3";
    // The key filter lets this text in, but it does not read as a number, so it counts as zero.
    QTest::newRow("minusInsideGivesZero") << "1-2"
                                          << "0,0";
    QTest::newRow("twoCommasGiveZero") << "1,,2"
                                       << "0,0";
    QTest::newRow("emptyGivesZero") << ""
                                    << "0,0";
    // Rounding to zero keeps the minus sign.
    QTest::newRow("negativeSmall") << "-0,04"
                                   << "-0,0";
}

void NumEdWidgetTest::leavingPutsTextIntoFixedForm() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Form form;
    QVERIFY(form.Show());
    form.Type(typed.toLatin1().constData());
    form.Leave();
    // Proves that the focus moved, so that a wrong text afterwards can only come from the
    // formatting.
    QVERIFY(form.second->hasFocus());
    QCOMPARE(form.first->text(), shown);
}

void NumEdWidgetTest::writingValueFormatsWithNkst_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("nkst");
    QTest::addColumn<QString>("shown");
    // A value that came back from a stored double lies just below 2.55.
    QTest::newRow("doubleNearestTwoPointFiveFive") << 2.55 << 1 << "2,5";
    QTest::newRow("negativeKeepsSign") << -0.04 << 1 << "-0,0";
    QTest::newRow("oneDecimal") << 12.8 << 1 << "12,8";
    QTest::newRow("noDecimals") << 12.8 << 0 << "13";
    QTest::newRow("twoDecimals") << 12.8 << 2 << "12,80";
}

void NumEdWidgetTest::writingValueFormatsWithNkst() {
    QFETCH(double, value);
    QFETCH(int, nkst);
    QFETCH(QString, shown);
    TNumEditQ edit;
    edit.SetSeparatorSource(&Comma);
    // Must come before SetValue, since a change of decimals alone leaves the text as it is.
    edit.SetNkst(static_cast<std::uint8_t>(nkst));
    edit.SetValue(value);
    QCOMPARE(edit.text(), shown);
}

void NumEdWidgetTest::nkstChangeDoesNotReformat() {
    TNumEditQ edit;
    edit.SetSeparatorSource(&Comma);
    edit.setText("2,5"); // as a form description puts it there
    edit.SetNkst(3);
    QCOMPARE(edit.text(), QString("2,5"));
    // Reading "2,5" gives 2.5, and writing that back applies the three decimals set above.
    edit.SetValue(edit.Value());
    QCOMPARE(edit.text(), QString("2,500"));
}

void NumEdWidgetTest::writingValueRaisesTextChanged() {
    TNumEditQ edit;
    edit.SetSeparatorSource(&Comma);
    // The spy listens to SetValue alone. A count of 1 also shows that the text goes in once,
    // already rounded from 7.25 to "7,3", with no intermediate text.
    QSignalSpy spy(&edit, &QLineEdit::textChanged);
    edit.SetValue(7.25);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QString("7,3"));
}

void NumEdWidgetTest::pointSeparatorReadsBoth() {
    TNumEditQ edit;
    // The separator governs writing only: a field that writes "2.5" still reads "2,5".
    edit.SetSeparatorSource(&Point);
    edit.SetValue(2.5);
    QCOMPARE(edit.text(), QString("2.5"));
    edit.setText("2,5");
    QCOMPARE(static_cast<double>(edit.Value()), 2.5);
    edit.setText("2.5");
    QCOMPARE(static_cast<double>(edit.Value()), 2.5);
    edit.setText("");
    QCOMPARE(static_cast<double>(edit.Value()), 0.0);
}

void NumEdWidgetTest::pastedLettersReadAsZero() {
    Form form;
    QVERIFY(form.Show());
    form.first->clear();
    // This replaces the content of the clipboard shared by the whole application.
    QApplication::clipboard()->setText("abc");
    QTest::keyClick(form.first, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form.first->text(), QString("abc")); // pasted text is not filtered
    // Reading the value leaves the text alone; it is the loss of focus below that replaces "abc"
    // with "0,0".
    QCOMPARE(static_cast<double>(form.first->Value()), 0.0);
    form.Leave();
    QCOMPARE(form.first->text(), QString("0,0"));
}

void NumEdWidgetTest::contextMenuOrOtherWindowIsNotLeaving() {
    Form form;
    QVERIFY(form.Show());
    form.Type("2,55");
    // The events are sent straight to the field, so the real focus stays put and only the reason
    // matters. If either counted as leaving, the text would become "2,6".
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(form.first, &out);
        QCOMPARE(form.first->text(), QString("2,55"));
    }
}

// These keys carry no number character, yet must get past the filter. "123" loses its last digit
// to Backspace, then Home moves the cursor to the front and Delete takes the 1, which leaves "2".
void NumEdWidgetTest::editingKeysStillWork() {
    Form form;
    QVERIFY(form.Show());
    form.Type("123");
    QTest::keyClick(form.first, Qt::Key_Backspace);
    QCOMPARE(form.first->text(), QString("12"));
    QTest::keyClick(form.first, Qt::Key_Home);
    QTest::keyClick(form.first, Qt::Key_Delete);
    QCOMPARE(form.first->text(), QString("2"));
}

QTEST_MAIN(NumEdWidgetTest)
#include "NumEdWidgetTest.moc"
