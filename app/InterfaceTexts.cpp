/*
 * Switches the tool window, its save dialog and those dialogs that already exist to English.
 */
#include "app/InterfaceTexts.h"

#include "dialogs/DruckForm.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/InfoBox.h"
#include "palette/ToolForm.h"
#include "platform/SaveDialog.h"

namespace markora {

void ApplyInterfaceTexts(TToolForm& tool, const InterfaceTextForms& forms) {
    tool.ApplyTexts(Language::English);

    // Null until Forms::Info() or Forms::Druck() makes them; those apply the English texts
    // themselves once EnglishTexts is set.
    if (forms.InfoBox) forms.InfoBox->ApplyTexts(Language::English);
    if (forms.EinstellungenForm) forms.EinstellungenForm->ApplyTexts(Language::English);
    if (forms.DruckForm) forms.DruckForm->ApplyTexts(Language::English);
    tool.SaveBMP().ApplyTexts(Language::English);

    tool.UpdateStartDoneButton();
}

} // namespace markora
