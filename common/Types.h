/*
 * Defines the value types that the drawing code passes around: two colour encodings, the set of
 * held keys and buttons, and integer points and rectangles. A colour word keeps red in its low
 * byte while a stored pixel keeps blue there, so values cross between the two through
 * PixelFromColor and ColorFromPixel, which swap the ends. The types own no resources, and their
 * operations return new values instead of changing their operands.
 */
#pragma once

#include <cstdint>

namespace markora {

// Colour word: red in the low byte, then green, then blue. Negative values name
// system colours (clBtnFace and friends), which only the widgets resolve.
using TColor = std::int32_t;

// Each component is cut to its low 8 bits, so 256 becomes 0 instead of spilling into the next
// colour. The result lies in 0..0xFFFFFF and therefore can never be taken for a system colour.
constexpr TColor RGB(int r, int g, int b) {
    return static_cast<TColor>((r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16));
}
constexpr int GetRValue(TColor c) {
    return c & 0xff;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 0xff;
}
constexpr int GetBValue(TColor c) {
    return (c >> 16) & 0xff;
}

constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clSilver = RGB(192, 192, 192);
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000F);
constexpr TColor clBtnShadow = static_cast<TColor>(0x80000010);
constexpr TColor clBtnHighlight = static_cast<TColor>(0x80000014);
constexpr TColor clBtnText = static_cast<TColor>(0x80000012);
constexpr TColor clGrayText = static_cast<TColor>(0x80000011);
constexpr TColor clWindow = static_cast<TColor>(0x80000005);
constexpr TColor clWindowText = static_cast<TColor>(0x80000008);

// One pixel of every picture: 0xFFRRGGBB, the layout of QImage::Format_RGB32 and
// of a 24-bit X11 screen, so captures and text rendering need no conversion.
using Pixel = std::uint32_t;
constexpr Pixel kOpaque = 0xff000000u;
// Takes plain colours only. A system colour must be resolved first, because just its low three
// bytes are read: clBtnFace would become 0xFF0F0000.
constexpr Pixel PixelFromColor(TColor c) {
    return kOpaque | (Pixel(GetRValue(c)) << 16) | (Pixel(GetGValue(c)) << 8) | Pixel(GetBValue(c));
}
// Drops the top byte, so a plain colour survives the trip to a pixel and back unchanged.
constexpr TColor ColorFromPixel(Pixel p) {
    return RGB(int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff));
}

// Modifier keys and mouse buttons held at an input event.
class TShiftState {
  public:
    enum Member : unsigned {
        ssShift = 1,
        ssAlt = 2,
        ssCtrl = 4,
        ssLeft = 8,
        ssRight = 16,
        ssMiddle = 32,
        ssDouble = 64
    };
    constexpr TShiftState() = default;
    // Deliberately implicit in effect: a single member can be passed wherever a set is expected.
    constexpr TShiftState(Member m) : bits_(m) {}
    constexpr bool Contains(Member m) const { return (bits_ & m) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TShiftState operator|(TShiftState o) const { return FromBits(bits_ | o.bits_); }
    constexpr TShiftState operator&(TShiftState o) const { return FromBits(bits_ & o.bits_); }
    constexpr bool operator==(const TShiftState&) const = default;
    constexpr unsigned Bits() const { return bits_; }
    static constexpr TShiftState FromBits(unsigned b) {
        TShiftState s;
        s.bits_ = b;
        return s;
    }

  private:
    unsigned bits_ = 0;
};
// Without this overload, two members would combine as plain integers, and an int does not convert
// to TShiftState. Here ssShift | ssCtrl gives a set with bits 5.
constexpr TShiftState operator|(TShiftState::Member a, TShiftState::Member b) {
    return TShiftState(a) | TShiftState(b);
}

struct TPoint {
    int X = 0, Y = 0;
    constexpr bool operator==(const TPoint&) const = default;
};

// Half-open rectangle: Left..Right-1, Top..Bottom-1.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect&) const = default;
    // An empty operand is skipped, so it cannot stretch the result: a default rectangle united
    // with {10, 10, 20, 20} gives the latter, not {0, 0, 20, 20}.
    constexpr TRect United(const TRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {Left < o.Left ? Left : o.Left, Top < o.Top ? Top : o.Top,
                Right > o.Right ? Right : o.Right, Bottom > o.Bottom ? Bottom : o.Bottom};
    }
    constexpr TRect Intersected(const TRect& o) const {
        TRect r{Left > o.Left ? Left : o.Left, Top > o.Top ? Top : o.Top,
                Right < o.Right ? Right : o.Right, Bottom < o.Bottom ? Bottom : o.Bottom};
        // Rectangles that don't overlap yield the all-zero rectangle, not an inverted one. {0, 0,
        // 10, 10} and {10, 0, 20, 10} merely touch, so they give TRect{}.
        return r.IsEmpty() ? TRect{} : r;
    }
};

} // namespace markora
