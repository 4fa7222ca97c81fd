#pragma once

#include "common/PixelView.h"
#include "output/ExportPorts.h"

namespace markora {

enum class ClipboardOutcome {
    Copied,
    NoPicture, // nothing frozen yet: error box, clipboard untouched
    Failed,    // error display with the reason; clipboard as it was
};

constexpr const char* kNoPictureToCopyText = kNoPictureYetText;

// The body of TToolForm::ClipBtnClick: puts the whole picture on the clipboard.
// Every failure is shown to the user here; nothing is thrown.
ClipboardOutcome RunClipboardCommand(const PixelView& picture, IClipboard& clipboard,
                                     IMessages& messages);

} // namespace markora
