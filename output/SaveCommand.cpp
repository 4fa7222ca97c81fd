#include "output/SaveCommand.h"

#include "output/PictureFile.h"

#include <exception>
#include <new>

namespace markora {
namespace {

// Hides the wait cursor also when writing fails, before the error is shown.
class WaitCursorScope {
  public:
    explicit WaitCursorScope(IWaitCursor& cursor) : cursor_(cursor) { cursor_.Show(); }
    ~WaitCursorScope() { cursor_.Hide(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

  private:
    IWaitCursor& cursor_;
};

} // namespace

SaveOutcome RunSaveCommand(const PixelView& picture, ISaveDialog& dialog, IMessages& messages,
                           IWaitCursor& waitCursor) {
    // Before the first freeze there is nothing to save; saying so at once spares
    // the user a dialog whose result could only be refused.
    if (picture.IsEmpty()) {
        messages.ShowErrorBox(kNoPictureToSaveText);
        return SaveOutcome::NoPicture;
    }
    const std::optional<std::string> fileName = dialog.Execute();
    if (!fileName) return SaveOutcome::Cancelled;
    // Only the name decides; the file type chosen in the dialog is never asked.
    if (!IsPictureFileExtension(*fileName)) {
        messages.ShowErrorBox(kBadExtensionText);
        return SaveOutcome::RefusedExtension;
    }
    std::string failure;
    try {
        WaitCursorScope busy(waitCursor);
        WritePictureFile(picture, *fileName);
        return SaveOutcome::Written;
    } catch (const std::bad_alloc&) {
        failure = "Zu wenig Arbeitsspeicher";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    messages.ShowApplicationError(WithFullStop(failure));
    return SaveOutcome::Failed;
}

} // namespace markora
