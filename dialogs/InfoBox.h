#pragma once

#include "common/Language.h"
#include "dialogs/EinstellungenForm.h"
#include "dialogs/Info.h"

#include <QDialog>

#include <functional>

class QFrame;
class QLabel;
class QPlainTextEdit;

namespace markora {

class TBitBtn2;
class TShadowLabel;

// The info box: icon, title, version, the legal notice and terms of use, two web
// links, and the buttons Settings, Help and Close.
class TInfoBox : public QDialog {
    Q_OBJECT
  public:
    explicit TInfoBox(QWidget* parent = nullptr);

    // The settings dialog that EinstellBtn runs; it stores the choice itself on OK.
    TEinstellungenForm* SettingsDialog = nullptr;
    // Opens documents and web addresses; the desktop's opener unless a test hands in its own.
    UrlOpener OpenUrl;
    // Shows OpenDocument's failure; an error box unless a test hands in its own.
    ErrorDisplay ShowError;

    // Puts the box's texts in the language on its buttons, its two memos and the
    // web tip; the caption, the title, the version and the links read the same
    // in both and keep their form values.
    void ApplyTexts(Language language);

    void HilfeBtnClick();
    void EinstellBtnClick();
    void Label1Click();
    void Label3Click();

    QLabel* Image1 = nullptr;
    TShadowLabel* TitelLabel = nullptr;
    TShadowLabel* VersionLabel = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TShadowLabel* Label1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    TShadowLabel* LabSurftipp = nullptr;
    TShadowLabel* LabOnlinerechner = nullptr;
    TShadowLabel* Label3 = nullptr;
    TBitBtn2* EinstellBtn = nullptr;
    TBitBtn2* HilfeBtn = nullptr;
    TBitBtn2* OkBtn = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void FormCreate();
    void BuildPanel1();
    void BuildPanel3();
};

} // namespace markora
