#include "output/ClipboardCommand.h"

#include "output/SaveCommand.h"

#include <exception>
#include <new>

namespace markora {

ClipboardOutcome RunClipboardCommand(const PixelView& picture, IClipboard& clipboard,
                                     IMessages& messages) {
    // An empty image on the clipboard would wipe what the user had there for
    // nothing any program could paste.
    if (picture.IsEmpty()) {
        messages.ShowErrorBox(kNoPictureToCopyText);
        return ClipboardOutcome::NoPicture;
    }
    std::string failure;
    try {
        clipboard.PutPicture(picture);
        return ClipboardOutcome::Copied;
    } catch (const std::bad_alloc&) {
        failure = "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    messages.ShowApplicationError(WithFullStop(failure));
    return ClipboardOutcome::Failed;
}

} // namespace markora
