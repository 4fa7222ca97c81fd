#pragma once

#include "common/Language.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QRadioButton;

namespace markora {

class TBitBtn2;

// The settings this dialog edits, as the program keeps them.
struct PointerAndStartOptions {
    int MauszeigerMode = 1; // 2 hides the pointer over the drawing surface
    bool AutoOpen = false;
    bool AutoClose = false;
    bool ScreenUnderPointer = false; // Start freezes the screen that holds the pointer
    bool operator==(const PointerAndStartOptions&) const = default;
};

// The settings dialog: pointer style over the drawing surface and the start and
// quit options. It edits nothing by itself: every activation refills the controls
// from CurrentOptions, and the caller takes ChosenOptions() after OK.
class TEinstellungenForm : public QDialog {
    Q_OBJECT
  public:
    explicit TEinstellungenForm(QWidget* parent = nullptr);

    // Where the dialog reads the settings in force.
    std::function<PointerAndStartOptions()> CurrentOptions;

    // The controls from the options: "default" checked for pointer mode 1,
    // "none" for 2, neither for any other value.
    void ShowOptions(const PointerAndStartOptions& options);
    // The options the controls show; the pointer mode is 2 only with "none".
    PointerAndStartOptions ChosenOptions() const;

    void FormActivate();

    // Puts the dialog's texts in the language on its caption and controls; "OK"
    // reads the same in both and keeps its form value.
    void ApplyTexts(Language language);

    QRadioButton* RadioMauszeiger1 = nullptr;
    QRadioButton* RadioMauszeiger2 = nullptr;
    QCheckBox* AutoOpenCheck = nullptr;
    QCheckBox* AutoCloseCheck = nullptr;
    QCheckBox* ScreenUnderPointerCheck = nullptr;
    TBitBtn2* OkBtn = nullptr;
    TBitBtn2* AbbrBtn = nullptr;

  protected:
    bool event(QEvent* e) override;

  private:
    QFrame* panel1_ = nullptr;
    QGroupBox* groupBox1_ = nullptr;
    QGroupBox* groupBox2_ = nullptr;
};

} // namespace markora
