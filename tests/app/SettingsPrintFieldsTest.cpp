#include "app/PrintDialogLayout.h"
#include "controls/NumEd.h"
#include "dialogs/DruckForm.h"
#include "support/PrintDialogFakes.h"

#include <QCheckBox>
#include <QTest>

#include <memory>

using namespace markora;

namespace {

char Point() {
    return '.';
}

// The real print dialog over a picture twice as wide as high, its fields writing
// a point.
struct PrintForm {
    QImage picture{200, 100, QImage::Format_RGB32};
    TDruckForm dialog{std::make_unique<NoPrinter>(), std::make_unique<NoWait>(),
                      std::make_unique<NoMessages>(), [this] { return picture; }};
    int ratioClicks = 0;
    PrintForm() {
        for (TNumEditQ* e :
             {dialog.LiRandEdit(), dialog.ObRandEdit(), dialog.BreiteEdit(), dialog.HoeheEdit()})
            e->SetSeparatorSource(&Point);
        QObject::connect(dialog.SeitRatio(), &QCheckBox::clicked, [this] { ++ratioClicks; });
    }
};

} // namespace

class SettingsPrintFieldsTest : public QObject {
    Q_OBJECT
  private slots:
    // Distinct values in all four, so a field read or written in another's place shows.
    void eachLengthIsItsOwnField() {
        PrintForm f;
        f.dialog.SeitRatio()->setChecked(false); // the height must not follow the width
        PrintDialogLayout layout(f.dialog);
        layout.SetField(PrintField::LiRand, 1.5);
        layout.SetField(PrintField::ObRand, 2.5);
        layout.SetField(PrintField::Breite, 16.0);
        layout.SetField(PrintField::Hoehe, 9.5);
        QCOMPARE(f.dialog.LiRandEdit()->text(), QStringLiteral("1.5"));
        QCOMPARE(f.dialog.ObRandEdit()->text(), QStringLiteral("2.5"));
        QCOMPARE(f.dialog.BreiteEdit()->text(), QStringLiteral("16.0"));
        QCOMPARE(f.dialog.HoeheEdit()->text(), QStringLiteral("9.5"));
        f.dialog.LiRandEdit()->setText(QStringLiteral("3,5")); // typed with a comma
        f.dialog.HoeheEdit()->setText(QStringLiteral("12.5"));
        QCOMPARE(layout.Field(PrintField::LiRand), 3.5);
        QCOMPARE(layout.Field(PrintField::ObRand), 2.5);
        QCOMPARE(layout.Field(PrintField::Breite), 16.0);
        QCOMPARE(layout.Field(PrintField::Hoehe), 12.5);
    }

    // The store's change runs the dialog's own handler: ticked again, the box
    // fits the height to the width by the picture's ratio.
    void ratioBoxChangesGoThroughItsClickHandler() {
        PrintForm f;
        f.dialog.FormActivate(); // takes the picture's ratio, as opening does
        PrintDialogLayout layout(f.dialog);
        layout.SetSeitRatio(true); // no change, no click
        QCOMPARE(f.ratioClicks, 0);
        layout.SetSeitRatio(false);
        QCOMPARE(f.ratioClicks, 1);
        QVERIFY(!layout.SeitRatio());
        layout.SetField(PrintField::Breite, 12.0);
        layout.SetField(PrintField::Hoehe, 3.0);
        layout.SetSeitRatio(true);
        QCOMPARE(f.ratioClicks, 2);
        QVERIFY(layout.SeitRatio());
        QCOMPARE(layout.Field(PrintField::Hoehe), 6.0);
    }
};

QTEST_MAIN(SettingsPrintFieldsTest)
#include "SettingsPrintFieldsTest.moc"
