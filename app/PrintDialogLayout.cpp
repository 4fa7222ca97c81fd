/*
 * Maps the settings store's print fields onto the dialog's own controls; no value is cached here.
 */
#include "app/PrintDialogLayout.h"

#include "controls/NumEd.h"
#include "dialogs/DruckForm.h"

#include <QCheckBox>

namespace markora {

TNumEditQ* PrintDialogLayout::Edit(PrintField field) const {
    switch (field) {
    case PrintField::LiRand:
        return dialog_.LiRandEdit();
    case PrintField::ObRand:
        return dialog_.ObRandEdit();
    case PrintField::Breite:
        return dialog_.BreiteEdit();
    case PrintField::Hoehe:
        return dialog_.HoeheEdit();
    }
    return dialog_.LiRandEdit(); // not reached: the switch names every field
}

double PrintDialogLayout::Field(PrintField field) const {
    return double(Edit(field)->Value());
}

void PrintDialogLayout::SetField(PrintField field, double cm) {
    Edit(field)->SetValue(cm);
}

bool PrintDialogLayout::SeitRatio() const {
    return dialog_.SeitRatio()->isChecked();
}

void PrintDialogLayout::SetSeitRatio(bool keep) {
    QCheckBox* box = dialog_.SeitRatio();
    // A click toggles, so without this return an already matching box would flip to the opposite.
    if (box->isChecked() == keep) return;
    // QCheckBox ignores click() while disabled, so the state is then set directly, which emits
    // toggled but not clicked.
    if (box->isEnabled())
        box->click();
    else
        box->setChecked(keep);
}

} // namespace markora
