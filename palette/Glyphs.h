#pragma once

#include <QIcon>
#include <QImage>

namespace markora {

// ImageList1: the 18 x 18 pictures of the toolbar and the context menu, drawn in
// code so that they are crisp and need no resource files. A face names its
// picture by one of these, so a picture missing or named twice shows in the
// build, not on a button.
enum class Glyph : int {
    CoveringRed,
    CoveringYellow,
    CoveringGreen,
    CoveringBlue,
    TransparentRed,
    TransparentYellow,
    TransparentGreen,
    TransparentBlue,
    Width1,
    Width2,
    Width3,
    Width4,
    Clipboard,
    Save,
    Clear,
    Eraser,
    Undo,
    Pencil,
    Line,
    Rectangle,
    Arrow,
    Printer,
    Info,
    Text,
    Check,
    Cross,
    DoubleArrow,
    Ellipse, // the last: a new glyph goes after it and moves kGlyphCount on
};
inline constexpr int kGlyphCount = int(Glyph::Ellipse) + 1;

constexpr int kGlyphSize = 18;
// A value outside the names (only a cast makes one) gives a blank picture.
QImage ToolGlyph(Glyph glyph);
// The icon of a glyph; the glyph is drawn when the icon is first shown.
QIcon ToolIcon(Glyph glyph);
// Draws every glyph now, once the start-up is over, so that neither the first
// expanded toolbar nor the first menu waits for them.
void DrawToolGlyphs();

} // namespace markora
