#pragma once

namespace markora {

class TDruckForm;
class TEinstellungenForm;
class TInfoBox;
class TToolForm;

// The forms whose texts ApplyInterfaceTexts writes besides the tool window's own.
// A form that does not exist (yet) is skipped.
struct InterfaceTextForms {
    TInfoBox* InfoBox = nullptr;
    TEinstellungenForm* EinstellungenForm = nullptr;
    TDruckForm* DruckForm = nullptr;
};

// Puts the English texts on the tool window (Start/Done tables, context menu,
// button hints), the info box, the settings dialog, the print dialog and the save
// dialog's title, in that order, and ends with UpdateStartDoneButton. The forms
// are designed in German; each dialog knows its own English texts.
void ApplyInterfaceTexts(TToolForm& tool, const InterfaceTextForms& forms);

} // namespace markora
