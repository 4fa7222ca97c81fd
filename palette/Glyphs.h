#pragma once

#include <QIcon>
#include <QImage>

namespace markora {

// ImageList1: the 18 x 18 pictures of the toolbar and the context menu, drawn in
// code so that they are crisp and need no resource files.
constexpr int kGlyphCount = 28;
constexpr int kGlyphSize = 18;
QImage ToolGlyph(int index);
QIcon ToolIcon(int index);

} // namespace markora
