#pragma once

#include "common/Types.h"

#include <QLabel>

namespace markora {

// A label whose caption turns every "|" into a line break, can carry a shadow
// copy beneath it, and, unless it sizes itself to its text, fits the caption
// into its bounds: first by making the font smaller, down to 7 points, then by
// dropping words from the end behind " ...". "&" marks the mnemonic character
// ("&&" shows one "&"); a buddy set with setBuddy() takes the focus by it.
//
// Set the caption with SetCaption, so that an auto-sized label follows it.
class TShadowLabel : public QLabel {
    Q_OBJECT
  public:
    enum TAlignment { taLeftJustify, taRightJustify, taCenter };
    enum TTextLayout { tlTop, tlCenter, tlBottom };

    explicit TShadowLabel(QWidget* owner = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption);

    // Offset of the shadow copy right and down; 0 or less paints none.
    int Shadow() const { return shadow_; }
    void SetShadow(int v);
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor c);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout v);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool v);
    // When false the label fills itself with Color first.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TColor Color() const { return color_; }
    void SetColor(TColor c);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor c);
    // On: the label takes the size of its caption as stored ("|" included) and
    // the caption is never fitted. Off: the caption is fitted into the label.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int DrawFlags() const;
    void AdjustBounds();

    int shadow_ = 1;
    TColor shadowColor_ = clBlack;
    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool transparent_ = false;
    TColor color_ = clBtnFace;
    TColor fontColor_ = clWindowText;
    bool autoSize_ = true;
};

} // namespace markora
