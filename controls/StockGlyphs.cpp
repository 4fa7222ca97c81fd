/*
 * Supplies the ready-made kinds of a bitmap button: the kind is an index into a role table, and
 * the role's picture name leads to a drawing kept as rows of characters. The first request for a
 * kind turns its drawing into an indexed image with the normal and the disabled look side by side,
 * and later requests return that same image. The enum, the role table and the image cache must
 * stay in step, while the drawings may stand in any order because they are found by name. Olive
 * means background throughout, so no drawing can show it as a colour of its own.
 */
#include "controls/StockGlyphs.h"

#include <array>
#include <cstring>
#include <optional>

namespace markora {

namespace {

// Indexed by TBitBtnKind, so the rows follow the order of the enum: bkNo is 5 and finds {"BBNO",
// 7, false, true}. A kind inserted in the enum but not at the same place here shifts the roles of
// those behind it. Each name except the empty one must also occur in kArts, since StockGlyph
// relies on finding it.
constexpr std::array<TKindRole, 11> kRoles{{
    {"", 0, false, false}, // bkCustom: changes nothing
    {"BBOK", 1, true, false},
    {"BBCANCEL", 2, false, true},
    {"BBHELP", 0, false, false},
    {"BBYES", 6, true, false},
    {"BBNO", 7, false, true},
    {"BBCLOSE", 0, false, false},
    {"BBABORT", 3, false, false},
    {"BBRETRY", 4, false, false},
    {"BBIGNORE", 5, false, false},
    {"BBALL", 8, false, false},
}};

// Our own pictures, one character a pixel, in the 16 colours of the classic
// palette: . olive (the key colour), k black, r maroon, g green, n navy, t teal,
// d gray, s silver, R red, G lime, B blue, w white.
struct Art {
    // Compared exactly, case included, with TKindRole::picture.
    const char* name;
    // Number of rows in use. MakeStrip runs to this and not to 19, because a picture of 18 rows
    // leaves the last pointer null.
    int height;
    // Each row in use needs kCell (18) characters: MakeStrip reads that many without looking for
    // the end of the string.
    const char* rows[19];
};

// Searched from the front by name, so the order is free. A new picture needs its height to agree
// with the rows it lists; BBALL is the one that uses all 19.
const Art kArts[] = {
    {"BBOK",
     18,
     {
         "..................",
         "..................",
         "..................",
         ".............gg...",
         "............gGGg..",
         "...........gGGg...",
         "..........gGGg....",
         "..gg.....gGGg.....",
         ".gGGg...gGGg......",
         "..gGGg.gGGg.......",
         "...gGGgGGg........",
         "....gGGGg.........",
         ".....gGg..........",
         "......g...........",
         "..................",
         "..................",
         "..................",
         "..................",
     }},
    {"BBCANCEL",
     18,
     {
         "..................",
         "..................",
         "...r.........r....",
         "..rRr.......rRr...",
         "...rRr.....rRr....",
         "....rRr...rRr.....",
         ".....rRr.rRr......",
         "......rRrRr.......",
         ".......rRr........",
         "......rRrRr.......",
         ".....rRr.rRr......",
         "....rRr...rRr.....",
         "...rRr.....rRr....",
         "..rRr.......rRr...",
         "...r.........r....",
         "..................",
         "..................",
         "..................",
     }},
    {"BBHELP",
     18,
     {
         "..................",
         "......nnnnnn......",
         ".....nBBBBBBn.....",
         "....nBBnnnnBBn....",
         "....nBBn..nBBn....",
         ".....nn...nBBn....",
         ".........nBBn.....",
         "........nBBn......",
         ".......nBBn.......",
         ".......nBBn.......",
         "........nn........",
         "..................",
         "........nn........",
         ".......nBBn.......",
         ".......nBBn.......",
         "........nn........",
         "..................",
         "..................",
     }},
    {"BBYES",
     18,
     {
         "..................",
         "..................",
         "..................",
         "..................",
         "..............gg..",
         ".............gGg..",
         "............gGg...",
         "...gg......gGg....",
         "...gGg....gGg.....",
         "....gGg..gGg......",
         ".....gGggGg.......",
         "......gGGg........",
         ".......gg.........",
         "..................",
         "..................",
         "..................",
         "..................",
         "..................",
     }},
    {"BBNO",
     18,
     {
         "..................",
         "......rrrrrr......",
         "....rrRRRRRRrr....",
         "...rRRrr..rrRRr...",
         "..rRRr......rRRr..",
         "..rRRRr.......rr..",
         ".rRrrRRr......rRr.",
         ".rRr..rRr.....rRr.",
         ".rRr...rRr....rRr.",
         ".rRr....rRr...rRr.",
         ".rRr.....rRr..rRr.",
         ".rRr......rRRrrRr.",
         "..rr.......rRRRr..",
         "..rRRr......rRRr..",
         "...rRRrr..rrRRr...",
         "....rrRRRRRRrr....",
         "......rrrrrr......",
         "..................",
     }},
    {"BBCLOSE",
     18,
     {
         "..................",
         "..kkkkkkkkkk......",
         "..kttttttttk......",
         "..ktwwwwwwtk......",
         "..ktwttttttk...g..",
         "..ktwttttttk...gg.",
         "..ktwttttttkgggGGg",
         "..ktwtttkttkGGGGGG",
         "..ktwtttkttkgggGGg",
         "..ktwttttttk...gg.",
         "..ktwttttttk...g..",
         "..ktwttttttk......",
         "..ktwttttttk......",
         "..ktwttttttk......",
         "..kttttttttk......",
         "..kkkkkkkkkk......",
         "..................",
         "..................",
     }},
    {"BBABORT",
     18,
     {
         "..................",
         ".....rrrrrrrr.....",
         "....rRRRRRRRRr....",
         "...rRRRRRRRRRRr...",
         "..rRRRRRRRRRRRRr..",
         "..rRRRRRRRRRRRRr..",
         "..rRRRRRRRRRRRRr..",
         "..rRwwwwwwwwwwRr..",
         "..rRwwwwwwwwwwRr..",
         "..rRRRRRRRRRRRRr..",
         "..rRRRRRRRRRRRRr..",
         "..rRRRRRRRRRRRRr..",
         "...rRRRRRRRRRRr...",
         "....rRRRRRRRRr....",
         ".....rrrrrrrr.....",
         "..................",
         "..................",
         "..................",
     }},
    {"BBRETRY",
     18,
     {
         "..................",
         "..................",
         ".......gggg.......",
         ".....ggGGGGgg..g..",
         "....gGGggggGGggg..",
         "...gGg......gGGg..",
         "...gGg.....gGGGg..",
         "..gGg.....gggggg..",
         "..gGg.............",
         "..gGg.............",
         "..gGg.............",
         "...gGg......gGg...",
         "...gGg......gGg...",
         "....gGGggggGGg....",
         ".....ggGGGGgg.....",
         ".......gggg.......",
         "..................",
         "..................",
     }},
    {"BBIGNORE",
     18,
     {
         "..................",
         "..................",
         "..................",
         "......nnnnnn......",
         "....nnBBBBBBnn....",
         "...nBBnnnnnnBBn...",
         "..nBBn......nBBn..",
         "..nBn........nBn..",
         ".nBn.......nnnBnnn",
         ".nBn........nBBBn.",
         ".nBn.........nBn..",
         ".nBn..........n...",
         "..................",
         "kkkkkkkkkkkkkkkkkk",
         "dddddddddddddddddd",
         "..................",
         "..................",
         "..................",
     }},
    {"BBALL",
     19,
     {
         "..................", "..................", "..................", "...........gg...gg",
         "..........gGg..gGg", ".........gGg..gGg.", "........gGg..gGg..", "..gg...gGg..gGg...",
         "..gGg.gGg..gGg....", "...gGgGg..gGg.....", "....gGg..gGg......", ".....g..gGg.......",
         ".......gGg........", "........g.........", "..................", "..................",
         "..................", "..................", "..................",
     }},
};

// Width of one cell in pixels, and so the length of a row string. The height comes from the
// picture, which makes a strip 36 x 18, or 36 x 19 for BBALL.
constexpr int kCell = 18;

// The classic 16-colour palette; the pictures use it by index.
const QList<QRgb> kPalette{
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
    qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};

// Positions in kPalette, not colour values: entry 3 is (128, 128, 0), entry 7 is (128, 128, 128)
// and entry 15 is white. Reordering the palette means changing these and PaletteIndex as well.
constexpr int kOlive = 3, kGray = 7, kWhite = 15;

// Gives the position in kPalette for a picture character. Case matters: 'r' is 1, the dark (128,
// 0, 0), while 'R' is 9, the bright (255, 0, 0).
int PaletteIndex(char c) {
    switch (c) {
    case 'k':
        return 0;
    case 'r':
        return 1;
    case 'g':
        return 2;
    case 'n':
        return 4;
    case 'p':
        return 5;
    case 't':
        return 6;
    case 'd':
        return 7;
    case 's':
        return 8;
    case 'R':
        return 9;
    case 'G':
        return 10;
    case 'Y':
        return 11;
    case 'B':
        return 12;
    case 'M':
        return 13;
    case 'C':
        return 14;
    case 'w':
        return 15;
    default:
        // '.' has no case of its own and ends here. So does a mistyped character, which then shows
        // as a hole of background in the picture.
        return kOlive;
    }
}

// Draws both cells from the same rows. The first keeps the colours; the second asks only whether a
// pixel is background, so a 'w' and an 'R' both turn gray there. The white copy is clipped at the
// edges: a pixel in column 17 or in the last row casts none, as its target would lie outside the
// image.
QImage MakeStrip(const Art& art) {
    QImage strip(2 * kCell, art.height, QImage::Format_Indexed8);
    // Needed before the first setPixel, which on an indexed image takes a palette index and
    // rejects one beyond the colour table.
    strip.setColorTable(kPalette);
    // Lays the background under both cells. The second depends on it, since the loops below write
    // nothing there but its white and gray pixels.
    strip.fill(kOlive);
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const int index = PaletteIndex(art.rows[y][x]);
            strip.setPixel(x, y, static_cast<uint>(index));
        }
    }
    // The second cell, the disabled look: the shape in gray over a white copy one
    // pixel right and down.
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < kCell; ++x)
            if (PaletteIndex(art.rows[y][x]) != kOlive && x + 1 < kCell && y + 1 < art.height)
                strip.setPixel(kCell + x + 1, y + 1, kWhite);
    // Gray comes after white because the two overlap. In BBOK the pixel at (13, 3) puts white at
    // (32, 4), but (14, 4) belongs to the shape too, so this pass turns that spot gray. In the
    // other order the white would eat into the shape.
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < kCell; ++x)
            if (PaletteIndex(art.rows[y][x]) != kOlive) strip.setPixel(kCell + x, y, kGray);
    return strip;
}

} // namespace

// The cast turns a negative kind into a huge number, so one comparison catches values off either
// end; they get the bkCustom role.
const TKindRole& KindRole(TBitBtnKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return kRoles[i < kRoles.size() ? i : 0];
}

const QImage& StockGlyph(TBitBtnKind kind) {
    // One slot for each kind, so its size must grow with kRoles. Slot 0 stays empty because
    // bkCustom returns before it is used. The slots don't move and a filled one isn't replaced, so
    // references handed out earlier stay valid.
    static std::array<std::optional<QImage>, 11> table;
    static const QImage none;
    const auto i = static_cast<std::size_t>(kind);
    if (i == 0 || i >= table.size()) return none;
    if (!table[i]) {
        const char* name = kRoles[i].picture;
        for (const Art& art : kArts)
            if (std::strcmp(art.name, name) == 0) table[i] = MakeStrip(art);
    }
    // Filled by now, since each name in kRoles from index 1 on has its drawing in kArts. A role
    // without one would leave the optional empty, and reading that is undefined.
    return *table[i];
}

} // namespace markora
