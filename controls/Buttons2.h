#pragma once

#include "common/Types.h"
#include "controls/ButtonGlyph.h"
#include "controls/StockGlyphs.h"

#include <QPushButton>

#include <functional>

class QShortcut;

namespace markora {

enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };

// The push button of all dialogs. It keeps QPushButton's caption, Default,
// focus and tab order, adds Cancel (Escape clicks it) and ModalResult, and paints
// itself completely: a raised face in its own Color, a centred caption with a
// black shadow copy that shrinks until it fits, an optional picture strip
// stretched over the face, and the dotted focus frame while it is the active
// button.
//
// Clicks: every click (mouse, Space, Enter, Escape on a Cancel button, the
// dialog's default, click()) goes through Click(), which runs the kind's
// behaviour and then emits OnClick. Connect to OnClick, not to clicked: a
// bkClose button closes its form without OnClick.
class TBitBtn2 : public QPushButton {
    Q_OBJECT
  public:
    explicit TBitBtn2(QWidget* owner = nullptr);
    ~TBitBtn2() override;

    // Setters follow one rule: store and repaint only when the value changes
    // (Color repaints always).
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v);
    bool Default() const { return isDefault(); }
    void SetDefault(bool v);
    // A modal QDialog ends with this result when the button is clicked (exec()
    // returns it; 1 is OK). An OnClick handler can keep the dialog open by
    // setting the dialog's result to 0.
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }

    // Reads back as bkCustom once Default, Cancel, ModalResult or the glyph no
    // longer match what the kind set; a resize or a change of Transparent counts
    // as a new glyph.
    TBitBtnKind Kind();
    void SetKind(TBitBtnKind v);

    const QImage& Glyph() const { return renderer_.SourceBitmap(); }
    void SetGlyph(const QImage& glyph);
    int NumGlyphs() const { return renderer_.CellCount(); }
    void SetNumGlyphs(int n);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle v);
    int Style3D() const { return style3D_; }
    void SetStyle3D(int v);
    int Shadow() const { return shadow_; }
    void SetShadow(int v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool Checked() const { return renderer_.Checked(); }
    void SetChecked(bool v);
    TColor SelColor() const { return renderer_.SelColor(); }
    void SetSelColor(TColor c);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    // The caption colour (the font colour of the design).
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor c);

    bool ActiveLook() const { return activeLook_; }
    bool GlyphReplaced() const { return glyphReplaced_; }
    const TButtonGlyph& Renderer() const { return renderer_; }

    // Switches the active look; repaints at once when it changes.
    void SetButtonStyle(bool active);
    void Click();

    // Where a bkHelp button sends the help context it finds on itself or a parent
    // (the dynamic property "HelpContext"). Without a handler it does nothing.
    static void SetHelpHandler(std::function<void(int helpContext)> handler);

  signals:
    void OnClick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BaseClick();
    void FocusChanged(QWidget* now);
    void GiveGlyphAgain();

    TButtonGlyph renderer_;
    QShortcut* escape_ = nullptr;
    TBitBtnKind kind_ = bkCustom;
    TButtonStyle style_ = bsAutoDetect;
    int style3D_ = 2;
    int shadow_ = 1;
    bool transparent_ = false;
    int margin_ = 0;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    bool cancel_ = false;
    int modalResult_ = 0;
    bool activeLook_ = false;
    bool glyphReplaced_ = false;
    bool inTeardown_ = false;
    bool handleCreated_ = false;
    QSize glyphSize_;
};

} // namespace markora
