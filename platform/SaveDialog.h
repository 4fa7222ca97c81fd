#pragma once

#include "common/Language.h"
#include "output/ExportPorts.h"

#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QWidget;

namespace markora {

// The Windows-style filter string of the save dialog ("PNG (*.png)|*.png|...") as Qt
// name filters. Windows' "*.*" means every file; Qt would take it literally and
// hide names without a dot, so it becomes "*".
QStringList NameFiltersFromDialogFilter(const QString& filter);

// The save dialog SaveBMP: Qt's own (non-native) file dialog, kept for the
// whole life of the tool window, so that each use starts from the file name and
// file type of the last successful one. It asks before an existing file is
// replaced and completes a name typed without extension with DefaultExt.
// The file dialog itself is made at the first use: once made, it lists and
// watches its folder and sniffs the type of every file in it on the GUI thread,
// work that start-up and drawing should not pay for when nobody saves.
class QtSaveDialog final : public ISaveDialog {
  public:
    static constexpr const char* kGermanTitle = "Bildschirminhalt speichern";
    static constexpr const char* kEnglishTitle = "Save screen";
    static constexpr const char* kDefaultFilter =
        "PNG (*.png)|*.png|JPEG (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*";
    static constexpr const char* kDefaultExt = "jpg";

    explicit QtSaveDialog(QWidget* parent = nullptr);
    ~QtSaveDialog() override;

    std::optional<std::string> Execute() override;

    // German until the interface texts ask for English at the first activation.
    void ApplyTexts(Language language);
    QString Title() const;

    // The dialog itself (made now if it is not yet), for tests that drive it.
    QFileDialog* Dialog();

  private:
    QWidget* parent_;
    QString title_;
    std::unique_ptr<QFileDialog> dialog_;
    QString lastFile_;
    QString lastFilter_;
};

} // namespace markora
