#pragma once

#include "common/Types.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>

namespace markora {

class TBitmap;
class SpanSet;

enum TPenMode : std::uint8_t {
    pmCopy, // pixel := pen colour
    pmMask, // pixel := pixel AND pen colour, per bit
    pmNot,  // pixel := NOT pixel (each channel c -> 255 - c), whatever the colour
};
enum TPenStyle : std::uint8_t { psSolid, psClear };
enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_CENTER = 6;

struct TPen {
    TColor Color = clBlack;
    TPenMode Mode = pmCopy;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TFont {
    QString Name = QStringLiteral("Arial");
    int Size = 8; // points, at 96 pixels per inch
    unsigned Style = 0;
    TColor Color = clBlack;
    void Assign(const TFont& other) { *this = other; }
    bool operator==(const TFont&) const = default;
    // Character height in pixels, as a desktop at 96 dpi maps points to pixels
    // (rounded half away from zero).
    int PixelHeight() const;
};

// The Qt font that paints a TFont; widgets that show text the canvas later paints
// use it too, so both agree to the pixel.
QFont ToQFont(const TFont& font);

// Drawing on one picture. Pen, brush and font are shared by every routine that
// draws, so each routine sets what it needs before it draws. Every figure touches
// each of its pixels exactly once, so an inverted figure drawn twice restores the
// picture, and it is clipped to the picture, negative coordinates included.
class TCanvas {
  public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

    TPen Pen;
    TBrush Brush;
    TFont Font;

    // Told the rectangle of every change a drawing call makes (never for BitBlt).
    std::function<void(const TRect&)> OnChange;

    // When set, figures drawn with pmNot change nothing. Only tests set it: a run
    // without any pointer feedback is the reference that a run with feedback must
    // match once the feedback has been taken off.
    bool SuppressInversion = false;

    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    TPoint PenPos() const { return penPos_; }
    // Line from the pen position to (x, y); a one-pixel line leaves out (x, y), a
    // wider pen draws a round-ended band centred on the path.
    void LineTo(int x, int y);
    // Outline (and, with a solid brush, interior) of the box whose right and bottom
    // edges are exclusive; the corners may come in any order.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);

    void SetTextAlign(unsigned align) { textAlign_ = align; }
    void TextOut(int x, int y, const QString& text);
    int TextWidth(const QString& text) const;
    int TextHeight(const QString& text) const;

    TBitmap& Bitmap() { return bitmap_; }

  private:
    // A figure in a box: interior with the brush, outline with the pen.
    struct BoxRasterisers {
        void (*Filled)(SpanSet&, const TRect&);
        void (*Thin)(SpanSet&, const TRect&);
        void (*Wide)(SpanSet&, const TRect&, int);
    };
    void BoxFigure(int x1, int y1, int x2, int y2, const BoxRasterisers& r);
    void Changed(const TRect& r);

    TBitmap& bitmap_;
    TPoint penPos_;
    unsigned textAlign_ = TA_LEFT;
};

} // namespace markora
