#pragma once

#include "common/PixelView.h"
#include "output/ExportPorts.h"

namespace markora {

enum class SaveOutcome {
    Written,
    Cancelled,        // the user closed the dialog without a name
    RefusedExtension, // error box, nothing written
    NoPicture,        // nothing frozen yet: error box, dialog not shown
    Failed,           // error display with the reason; an existing file is unchanged
};

constexpr const char* kBadExtensionText =
    "Speichern fehlgeschlagen wegen ungültiger Dateinamenserweiterung.";
constexpr const char* kNoPictureToSaveText = kNoPictureYetText;

// The body of TToolForm::SaveBtnClick: asks for a file name, refuses any
// extension but .bmp, .png and .jpg, and writes the picture in the format of
// the extension under the wait cursor. Every failure is shown to the user here;
// nothing is thrown.
SaveOutcome RunSaveCommand(const PixelView& picture, ISaveDialog& dialog, IMessages& messages,
                           IWaitCursor& waitCursor);

} // namespace markora
