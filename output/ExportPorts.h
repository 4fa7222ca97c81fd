#pragma once

#include "common/PixelView.h"

#include <optional>
#include <string>

namespace markora {

// Before the first freeze there is no picture: Save, Copy to clipboard and
// Print refuse with this one message.
inline constexpr const char* kNoPictureYetText =
    "Es ist noch kein Bild vorhanden. Bitte zuerst den Bildschirm mit Start einfrieren.";

// An error's text as the default error display shows it: with a final full stop.
inline std::string WithFullStop(std::string text) {
    if (text.empty() || text.back() != '.') text += '.';
    return text;
}

// What the save and clipboard commands need from the desktop. The real ones
// live in platform/ (QtSaveDialog, QtMessages, QtWaitCursor, QtClipboard);
// tests hand in fakes.

class ISaveDialog {
  public:
    virtual ~ISaveDialog() = default;
    // Runs the dialog modally (it asks itself before an existing file is
    // replaced); the chosen file name, or nothing when the user cancelled.
    virtual std::optional<std::string> Execute() = 0;
};

class IMessages {
  public:
    virtual ~IMessages() = default;
    // The program's own error message: caption "Fehler", error icon, one OK
    // button, centred on the screen.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // The default display of a failed command: the application's title as
    // caption, error icon, one OK button. The text is shown as given; callers
    // pass the error's text through WithFullStop.
    virtual void ShowApplicationError(const std::string& text) = 0;
};

// The application-wide wait cursor over every window of the program.
class IWaitCursor {
  public:
    virtual ~IWaitCursor() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class IClipboard {
  public:
    virtual ~IClipboard() = default;
    // Replaces the clipboard's content with the whole picture as an image.
    // Throws ExportError("Zwischenablage kann nicht geöffnet werden") when the
    // clipboard cannot be taken, leaving its old content.
    virtual void PutPicture(const PixelView& picture) = 0;
};

} // namespace markora
