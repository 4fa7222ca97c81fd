/*
 * Checks how button pictures are stored, shared and released. A renderer cuts a cell from its
 * strip, scales it to the face size and keeps it in a slot of a TGlyphList; lists of one size are
 * shared through the cache behind the global SharedGlyphCache. Slots must be freed before a list
 * can be given back, and an empty cache disappears when a renderer is destroyed. The tests climb
 * from the list to the cache to the renderers, and end with the stock pictures for the button
 * kinds.
 */
#include "controls/ButtonGlyph.h"
#include "controls/StockGlyphs.h"
#include "controls/SystemColors.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace markora {
namespace {

// --- TGlyphList --------------------------------------------------------------------

TEST(GlyphList, TakesLowestFreeSlotBeforeGrowing) {
    TGlyphList list(10, 8);
    EXPECT_EQ(list.TakeSlot(), 0);
    EXPECT_EQ(list.TakeSlot(), 1);
    EXPECT_EQ(list.TakeSlot(), 2);
    // Count() is the number of slots the list has grown to, free or not; UsedCount() is the number
    // in use.
    EXPECT_EQ(list.Count(), 3);
    list.FreeSlot(0);
    EXPECT_EQ(list.TakeSlot(), 0);
    EXPECT_EQ(list.Count(), 3) << "a freed slot is reused, the list does not grow";
    // Slots 0, 1 and 2 are taken again at this point, so the list must grow and hands out index 3.
    EXPECT_EQ(list.TakeSlot(), 3);
    EXPECT_EQ(list.Count(), 4);
}

TEST(GlyphList, UsedCountFollowsTheSlotsInUse) {
    TGlyphList list(4, 4);
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    const int a = list.StoreImage(img);
    // Storing the same image twice takes two slots; equal content is not merged, so each owner can
    // free its own slot.
    const int b = list.StoreImage(img);
    EXPECT_EQ(list.UsedCount(), 2);
    list.FreeSlot(a);
    // A second free must not lower the count again: it would reach 0 while b is still in use, and
    // GiveBack could then drop a list somebody needs.
    list.FreeSlot(a); // already free: left alone
    EXPECT_EQ(list.UsedCount(), 1);
    list.FreeSlot(99); // no such slot
    list.FreeSlot(-1);
    EXPECT_EQ(list.UsedCount(), 1);
    EXPECT_TRUE(list.InUse(b));
    EXPECT_FALSE(list.InUse(a));
    // A slot taken and freed again leaves the count where it was, so the list
    // can still be given back once empty.
    list.FreeSlot(list.TakeSlot());
    list.FreeSlot(b);
    EXPECT_EQ(list.UsedCount(), 0);
}

TEST(GlyphList, StoresOpaqueImagesAtItsOwnSize) {
    TGlyphList list(6, 5);
    QImage half(6, 5, QImage::Format_ARGB32);
    half.fill(qRgba(255, 0, 0, 255));
    const int slot = list.StoreImage(half);
    EXPECT_EQ(list.Image(slot).pixel(3, 3), qRgb(255, 0, 0));
    // The source is ARGB32, yet the stored picture has no alpha channel: it is converted on
    // storing, not just copied.
    EXPECT_FALSE(list.Image(slot).hasAlphaChannel());

    QImage small(3, 3, QImage::Format_RGB32);
    small.fill(Qt::blue);
    const int other = list.StoreImage(small);
    EXPECT_EQ(list.Image(other).size(), QSize(6, 5));
    // Pixel (1, 1) lies inside the 3 x 3 source area, so this holds however the rest of the 6 x 5
    // slot is filled.
    EXPECT_EQ(list.Image(other).pixel(1, 1), qRgb(0, 0, 255));
}

// --- TGlyphCache -------------------------------------------------------------------

TEST(GlyphCache, OneListPerSizeFreedWhenUnused) {
    TGlyphCache cache;
    EXPECT_TRUE(cache.IsEmpty());
    TGlyphList* a = cache.ListForSize(94, 22);
    EXPECT_EQ(cache.ListForSize(94, 22), a);
    // Width and height are matched in order, so 22 x 94 is a different list from 94 x 22.
    TGlyphList* b = cache.ListForSize(22, 94);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.ListCount(), 2);

    // Used after a second list was added, so a list must keep its address while the cache grows;
    // renderers hold plain pointers to it.
    const int slot = a->TakeSlot();
    cache.GiveBack(a);
    EXPECT_EQ(cache.ListCount(), 2) << "a list with a slot in use stays";
    a->FreeSlot(slot);
    // Now no slot is in use and the cache drops the list. The pointer must not be used after this
    // call.
    cache.GiveBack(a);
    EXPECT_EQ(cache.ListCount(), 1);
    // Null is accepted and changes nothing, which suits a renderer that holds no list.
    cache.GiveBack(nullptr);
    cache.GiveBack(b);
    EXPECT_TRUE(cache.IsEmpty());
}

// --- TButtonGlyph and the shared cache ---------------------------------------------

// Every test starts and must end without a shared cache: a leftover would be a
// leak of the renderers' bookkeeping.
class RendererTest : public ::testing::Test {
  protected:
    // The assertion is fatal, so a cache left by an earlier test stops this one before its body
    // runs.
    void SetUp() override { ASSERT_EQ(SharedGlyphCache, nullptr); }
    // Runs after the test body has returned, when renderers local to it are already destroyed, so
    // they need no explicit reset.
    void TearDown() override { EXPECT_EQ(SharedGlyphCache, nullptr); }

    // A strip of `cells` solid cells, 9 x 9 pixels each, cell i in Colour(i).
    static QImage Strip(int cells) {
        QImage strip(9 * cells, 9, QImage::Format_RGB32);
        QPainter p(&strip);
        for (int i = 0; i < cells; ++i)
            p.fillRect(9 * i, 0, 9, 9, Colour(i));
        return strip;
    }
    // The table has five entries and no range check, so a strip may have at most five cells.
    static QColor Colour(int cell) {
        static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
        return colours[cell];
    }
};

TEST_F(RendererTest, CacheLivesFromFirstRendererToTheLastThatLeavesItEmpty) {
    auto r = std::make_unique<TButtonGlyph>();
    EXPECT_NE(SharedGlyphCache, nullptr);
    r.reset();
    EXPECT_EQ(SharedGlyphCache, nullptr);
}

TEST_F(RendererTest, SameSizeFacesShareOneList) {
    const QImage strip = Strip(2);
    auto a = std::make_unique<TButtonGlyph>();
    auto b = std::make_unique<TButtonGlyph>();
    a->SetSourceBitmap(&strip);
    b->SetSourceBitmap(&strip);
    // Two 97 x 25 buttons with Style3D 1 ask for 94 x 22 faces.
    const int slotA = a->ImageForState(fcUp, 94, 22, false);
    const int slotB = b->ImageForState(fcUp, 94, 22, false);
    ASSERT_NE(a->HeldList(), nullptr);
    EXPECT_EQ(a->HeldList(), b->HeldList());
    EXPECT_EQ(a->HeldList()->Width(), 94);
    EXPECT_EQ(a->HeldList()->Height(), 22);
    EXPECT_NE(slotA, slotB);
    EXPECT_EQ(SharedGlyphCache->ListCount(), 1);

    // Giving back a list the other renderer still uses keeps it.
    a->DropImages();
    EXPECT_EQ(SharedGlyphCache->ListCount(), 1);
    EXPECT_EQ(b->HeldList()->UsedCount(), 1);
    // This renderer has already dropped its images, so its destructor has nothing to free; the
    // cache must survive because it still holds the list of b.
    a.reset();
    EXPECT_NE(SharedGlyphCache, nullptr);
    // The last user frees the list and, leaving the cache empty, the cache.
    b.reset();
}

TEST_F(RendererTest, RendererWithoutImagesLeavesAUsedCacheAlone) {
    const QImage strip = Strip(1);
    auto holder = std::make_unique<TButtonGlyph>();
    holder->SetSourceBitmap(&strip);
    holder->ImageForState(fcUp, 10, 10, false);
    // The destructor of a renderer may delete the cache only if it holds no list. Deleting it here
    // would leave the holder with a dangling list pointer.
    auto idle = std::make_unique<TButtonGlyph>();
    idle.reset();
    ASSERT_NE(SharedGlyphCache, nullptr);
    EXPECT_EQ(SharedGlyphCache->ListCount(), 1);
    holder.reset();
}

TEST_F(RendererTest, CacheIsMadeAgainWhenMissing) {
    const QImage strip = Strip(1);
    auto a = std::make_unique<TButtonGlyph>();
    auto b = std::make_unique<TButtonGlyph>();
    b.reset(); // the cache held no list: freed, although `a` lives on
    EXPECT_EQ(SharedGlyphCache, nullptr);
    a->SetSourceBitmap(&strip);
    // The cache made at construction is gone by now, so ImageForState has to create one before
    // asking for a list. A renderer cannot rely on the cache it started with.
    EXPECT_NE(a->ImageForState(fcUp, 8, 8, false), -1);
    EXPECT_NE(SharedGlyphCache, nullptr);
    a.reset();
}

struct CellCase {
    const char* name;
    int cellCount;
    TFaceState state;
    int expectedCell; // -1: no image
};

// Combines the leak checks and strip helpers of RendererTest with parameters. WithParamInterface
// is used because TestWithParam would bring in a second ::testing::Test base.
class CellRuleTest : public RendererTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellRuleTest, StateShowsItsCell) {
    const CellCase& c = GetParam();
    const QImage strip = Strip(c.cellCount);
    {
        TButtonGlyph r;
        r.SetSourceBitmap(&strip);
        // The strip is 9 pixels wide per cell, so the count set here must match it: 27 pixels in 3
        // cells puts the third cell at x = 18.
        r.SetCellCount(c.cellCount);
        const int slot = r.ImageForState(c.state, 20, 12, false);
        if (c.expectedCell < 0) {
            EXPECT_EQ(slot, -1);
        } else {
            ASSERT_NE(slot, -1);
            const QImage& img = r.HeldList()->Image(slot);
            EXPECT_EQ(img.size(), QSize(20, 12));
            // Stretched: the cell's colour fills the whole face.
            EXPECT_EQ(QColor(img.pixel(0, 0)), Colour(c.expectedCell));
            EXPECT_EQ(QColor(img.pixel(19, 11)), Colour(c.expectedCell));
        }
    }
}

// A pressed button shows cell index 2 once there are three cells, else the normal picture in cell
// 0. A disabled button gets -1 even with four cells.
INSTANTIATE_TEST_SUITE_P(Table, CellRuleTest,
                         ::testing::Values(CellCase{"oneCellUp", 1, fcUp, 0},
                                           CellCase{"oneCellDownUsesUp", 1, fcDown, 0},
                                           CellCase{"oneCellDisabledNoPicture", 1, fcDisabled, -1},
                                           CellCase{"twoCellsUp", 2, fcUp, 0},
                                           CellCase{"twoCellsDownUsesUpNotSecond", 2, fcDown, 0},
                                           CellCase{"twoCellsDisabledNoPicture", 2, fcDisabled, -1},
                                           CellCase{"threeCellsDownShowsThird", 3, fcDown, 2},
                                           CellCase{"fourCellsUp", 4, fcUp, 0},
                                           CellCase{"fourCellsDownShowsThird", 4, fcDown, 2},
                                           CellCase{"fourCellsDisabledNoPicture", 4, fcDisabled,
                                                    -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, PressedFaceSharesUpSlotBelowThreeCells) {
    const QImage strip = Strip(2);
    TButtonGlyph r;
    r.SetSourceBitmap(&strip);
    r.SetCellCount(2);
    const int up = r.ImageForState(fcUp, 10, 10, false);
    // Without a pressed cell the same slot is returned instead of a second copy, which is why one
    // slot is in use.
    EXPECT_EQ(r.ImageForState(fcDown, 10, 10, false), up);
    EXPECT_EQ(r.HeldList()->UsedCount(), 1);
}

TEST_F(RendererTest, ImageIsBuiltOnceAndReusedAtAnySize) {
    const QImage strip = Strip(1);
    TButtonGlyph r;
    r.SetSourceBitmap(&strip);
    const int first = r.ImageForState(fcUp, 30, 20, false);
    // The size counts only when the image is built: asking for 50 x 50 returns the 30 x 20 one. A
    // button that is resized has to drop its images first.
    EXPECT_EQ(r.ImageForState(fcUp, 50, 50, false), first);
    EXPECT_EQ(r.HeldList()->Width(), 30);
    EXPECT_EQ(r.HeldList()->UsedCount(), 1);
}

TEST_F(RendererTest, DropsImagesOnNewPictureAndCellCountChange) {
    const QImage strip = Strip(4);
    TButtonGlyph r;
    int changes = 0;
    // Set before the first strip, so that one is counted too. The final count of 2 shows that
    // changing the cell count does not fire it.
    r.OnBitmapChange = [&] { ++changes; };
    r.SetSourceBitmap(&strip);
    EXPECT_EQ(changes, 1);
    r.ImageForState(fcUp, 10, 10, false);
    r.SetCellCount(1); // same value: nothing happens
    EXPECT_NE(r.StateImage(fcUp), -1);
    r.SetCellCount(0); // ignored
    EXPECT_EQ(r.CellCount(), 1);
    EXPECT_NE(r.StateImage(fcUp), -1);
    r.SetCellCount(4);
    EXPECT_EQ(r.StateImage(fcUp), -1);
    EXPECT_EQ(r.HeldList(), nullptr);
    // Dropping the last image returns the list but leaves the cache object itself in place, so the
    // pointer can still be followed here.
    EXPECT_EQ(SharedGlyphCache->ListCount(), 0);

    r.ImageForState(fcUp, 10, 10, false);
    r.SetSourceBitmap(nullptr);
    EXPECT_EQ(r.StateImage(fcUp), -1);
    EXPECT_EQ(r.ImageForState(fcUp, 10, 10, false), -1) << "an empty strip has no image";
    EXPECT_EQ(r.HeldList(), nullptr);
    EXPECT_EQ(changes, 2);
}

TEST_F(RendererTest, KeyColourIsBottomLeftPixelAndKeysWhenTransparent) {
    TButtonGlyph r;
    EXPECT_EQ(r.KeyColor(), RGB(128, 128, 0)) << "olive until a strip comes";
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    strip.setPixel(1, 1, qRgb(0, 0, 255));
    strip.setPixel(0, 0, qRgb(0, 255, 0)); // top-left is not the key
    r.SetSourceBitmap(&strip);
    EXPECT_EQ(r.KeyColor(), RGB(255, 0, 255));

    const QColor face = ResolveColor(clBtnFace);
    // The face is as large as the strip, so pixels map one to one and can be compared without
    // scaling effects.
    const int slot = r.ImageForState(fcUp, 4, 4, true);
    const QImage& img = r.HeldList()->Image(slot);
    EXPECT_EQ(QColor(img.pixel(3, 3)), face);
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(Qt::green));

    // Setting the same strip again discards the keyed image. Otherwise the next call would return
    // that slot although it asks for a plain copy.
    r.SetSourceBitmap(&strip); // again, plain copy this time
    const int plain = r.ImageForState(fcUp, 4, 4, false);
    EXPECT_EQ(QColor(r.HeldList()->Image(plain).pixel(3, 3)), QColor(Qt::magenta));

    r.SetSourceBitmap(nullptr);
    EXPECT_EQ(r.KeyColor(), RGB(255, 0, 255)) << "an empty strip keeps the key colour";
}

TEST_F(RendererTest, TooSmallFaceBuildsNothing) {
    const QImage strip = Strip(1);
    TButtonGlyph r;
    r.SetSourceBitmap(&strip);
    EXPECT_EQ(r.ImageForState(fcUp, 0, 10, false), -1);
    EXPECT_EQ(r.ImageForState(fcUp, -2, -2, false), -1);
    // The size is refused before a list is requested, so no empty list is left in the cache.
    // Negative sizes do arise: a 2 pixel wide face less 4 gives -2.
    EXPECT_EQ(r.HeldList(), nullptr);
}

// --- Stock pictures ----------------------------------------------------------------

struct KindCase {
    const char* name;
    TBitBtnKind kind;
    const char* picture;
    int modalResult;
    bool isDefault;
    bool isCancel;
    // Height of the strip in pixels; the width is the same for all kinds, two cells of 18.
    int height;
};

class StockGlyphTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(StockGlyphTest, TwoCellSixteenColourStripOnKeyColour) {
    const KindCase& c = GetParam();
    const TKindRole& role = KindRole(c.kind);
    EXPECT_STREQ(role.picture, c.picture);
    EXPECT_EQ(role.modalResult, c.modalResult);
    EXPECT_EQ(role.isDefault, c.isDefault);
    EXPECT_EQ(role.isCancel, c.isCancel);

    const QImage& strip = StockGlyph(c.kind);
    // The addresses are compared, not the pixels: a second call must return the same object, so
    // callers share it.
    EXPECT_EQ(&StockGlyph(c.kind), &strip) << "one shared picture per kind";
    EXPECT_EQ(strip.size(), QSize(36, c.height));
    EXPECT_EQ(strip.format(), QImage::Format_Indexed8);
    EXPECT_LE(strip.colorCount(), 16);
    // The bottom-left pixel is where a renderer reads its key colour, so this olive background is
    // what drops out in transparent drawing.
    EXPECT_EQ(strip.pixel(0, strip.height() - 1), qRgb(128, 128, 0));
    // Both cells hold a picture, and they differ (the second is the disabled look).
    const QImage up = strip.copy(0, 0, 18, strip.height());
    const QImage disabled = strip.copy(18, 0, 18, strip.height());
    EXPECT_NE(up, disabled);
    int drawn = 0;
    // Counts the pixels of the first cell that are not background. More than 10 are required, so a
    // blank or nearly blank cell fails.
    for (int y = 0; y < up.height(); ++y)
        for (int x = 0; x < up.width(); ++x)
            drawn += up.pixel(x, y) != qRgb(128, 128, 0);
    EXPECT_GT(drawn, 10);
}

// Among these kinds the default button is OK or Yes and the cancel button is Cancel or No. Help
// and Close have modal result 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StockGlyphTest,
    ::testing::Values(KindCase{"ok", bkOK, "BBOK", 1, true, false, 18},
                      KindCase{"cancel", bkCancel, "BBCANCEL", 2, false, true, 18},
                      KindCase{"help", bkHelp, "BBHELP", 0, false, false, 18},
                      KindCase{"yes", bkYes, "BBYES", 6, true, false, 18},
                      KindCase{"no", bkNo, "BBNO", 7, false, true, 18},
                      KindCase{"close", bkClose, "BBCLOSE", 0, false, false, 18},
                      KindCase{"abort", bkAbort, "BBABORT", 3, false, false, 18},
                      KindCase{"retry", bkRetry, "BBRETRY", 4, false, false, 18},
                      KindCase{"ignore", bkIgnore, "BBIGNORE", 5, false, false, 18},
                      KindCase{"allIsNineteenHigh", bkAll, "BBALL", 8, false, false, 19}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StockGlyph, CustomKindHasNoPicture) {
    // A custom button has no stock picture, and callers get a null image they can test for.
    EXPECT_TRUE(StockGlyph(bkCustom).isNull());
}

} // namespace
} // namespace markora
