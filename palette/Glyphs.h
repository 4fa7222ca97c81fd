#pragma once

#include <QIcon>
#include <QImage>

namespace markora {

// ImageList1: the 18 x 18 pictures of the toolbar and the context menu, drawn in
// code so that they are crisp and need no resource files. An index with no
// glyph gives a blank picture.
constexpr int kGlyphSize = 18;
QImage ToolGlyph(int index);
// The icon of a glyph; the glyph is drawn when the icon is first shown.
QIcon ToolIcon(int index);
// Draws every glyph now, once the start-up is over, so that neither the first
// expanded toolbar nor the first menu waits for them.
void DrawToolGlyphs();

} // namespace markora
