/*
 * Checks that PrintDialogLayout finds the number fields and the ratio box of a dialog by object
 * name and goes through the controls themselves to read and set them. PrintForm is a small dialog
 * with just those controls, and a new one is built in each test. The layout is put over it, and
 * the results are read back from the controls.
 */
#include "controls/NumEd.h"
#include "palette/SettingsStoreQt.h"

#include <QCheckBox>
#include <QDialog>
#include <QTest>

using namespace markora;

namespace {

struct PrintForm {
    QDialog dialog;
    TNumEditQ* fields[4];
    QCheckBox* seitRatio;
    int ratioClicks = 0;
    explicit PrintForm(bool withHeight = true) {
        const char* names[4] = {"LiRandEdit", "ObRandEdit", "BreiteEdit", "HoeheEdit"};
        for (int i = 0; i < 4; ++i) {
            fields[i] = new TNumEditQ(&dialog);
            if (i < 3 || withHeight) fields[i]->setObjectName(QLatin1String(names[i]));
            // A fixed point keeps expected texts such as "16.0" independent of the system's
            // locale.
            fields[i]->SetSeparatorSource([] { return '.'; });
        }
        seitRatio = new QCheckBox(&dialog);
        seitRatio->setObjectName(QStringLiteral("SeitRatio"));
        seitRatio->setChecked(true);
        // The dialog recomputes the height on a click of the box.
        QObject::connect(seitRatio, &QCheckBox::clicked, [this] { ++ratioClicks; });
    }
};

} // namespace

class SettingsPrintFieldsTest : public QObject {
    Q_OBJECT
  private slots:
    void fieldsAreFoundByNameAndSetThroughValue() {
        PrintForm f;
        PrintDialogLayout layout(f.dialog);
        QVERIFY(layout.Complete());
        layout.SetField(PrintField::Breite, 16.0);
        layout.SetField(PrintField::ObRand, 2.5);
        QCOMPARE(f.fields[2]->text(), QStringLiteral("16.0"));
        QCOMPARE(f.fields[1]->text(), QStringLiteral("2.5"));
        f.fields[3]->setText(QStringLiteral("12,5")); // typed with a comma
        QCOMPARE(layout.Field(PrintField::Hoehe), 12.5);
    }

    void ratioBoxChangesGoThroughItsClickHandler() {
        PrintForm f;
        PrintDialogLayout layout(f.dialog);
        // Qt sends clicked for a click but not for setChecked, so the count shows which way the
        // layout took.
        layout.SetSeitRatio(true); // no change, no click
        QCOMPARE(f.ratioClicks, 0);
        layout.SetSeitRatio(false);
        QCOMPARE(f.ratioClicks, 1);
        QVERIFY(!layout.SeitRatio());
    }

    void aMissingFieldLeavesTheLayoutOut() {
        // The fourth field exists but carries no object name, so the lookup misses it.
        PrintForm f(false);
        QVERIFY(!PrintDialogLayout(f.dialog).Complete());
    }
};

QTEST_MAIN(SettingsPrintFieldsTest)
#include "SettingsPrintFieldsTest.moc"
