/*
 * Paints button faces and captions into small in-memory images and checks the result pixel by
 * pixel. Most checks go through InkBox, which reduces an image to the bounding box of one colour,
 * or of whatever differs from the background, so placement becomes a rectangle comparison. Caption
 * tests share a fixture whose Paint helper sets font and pen on a painter, calls the renderer and
 * keeps the font it finds afterwards. Where a box is too coarse, a reference image is drawn with
 * plain Qt calls and compared whole. A painter has to be ended or destroyed before its image is
 * read.
 */
#include "controls/ButtonGlyph.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <optional>

namespace markora {
namespace {

// Bounding box of the pixels of one colour, or of every pixel that differs from
// the background when `colour` is not given.
std::optional<QRect> InkBox(const QImage& img, QRgb background, std::optional<QRgb> colour = {}) {
    // Stays empty when no pixel matches, so callers must test the result before dereferencing it;
    // "nothing was drawn" is checked as a missing box.
    std::optional<QRect> box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is forced to opaque here and in both comparison values, so a match depends on
            // red, green and blue alone.
            const QRgb p = img.pixel(x, y) | 0xff000000u;
            const bool hit =
                colour ? p == (*colour | 0xff000000u) : p != (background | 0xff000000u);
            // Growing by 1 x 1 rectangles keeps right() and bottom() on the last pixel hit: hits
            // at (2, 2) and (37, 17) give QRect(2, 2, 36, 16), whose right() is 37.
            if (hit) box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    return box;
}

QImage Canvas(int w, int h, QRgb fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QFont EightPointFont() {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    f.setStyleStrategy(QFont::NoAntialias); // pure colours make the copies countable
    return f;
}

// --- Picture placement ---------------------------------------------------------------

struct PlacementCase {
    const char* name;
    int style3D;
    // Shifts the picture horizontally without resizing it: with Style3D 2, margin 1 moves the left
    // edge from 2 to 3 and the width stays 36.
    int margin;
    TFaceState state;
    QRect expected; // where the picture lands on a 40 x 20 face
};

class PicturePlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacementTest, PictureFillsItsRectangle) {
    const PlacementCase& c = GetParam();
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(Qt::red);
    QImage img = Canvas(40, 20, qRgb(255, 255, 255));
    {
        // The inner scope destroys the painter before the image is examined. The renderer is
        // declared first, so it outlives the painter.
        TButtonGlyph r;
        r.SetSourceBitmap(&strip);
        QPainter p(&img);
        // The caption is empty, so a shadow offset of 1 adds no ink and the red box is the picture
        // alone.
        r.PaintFace(p, TRect{0, 0, 40, 20}, QString(), c.margin, c.state, 1, false, c.style3D);
    }
    EXPECT_EQ(InkBox(img, qRgb(255, 255, 255), qRgb(255, 0, 0)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PicturePlacementTest,
    ::testing::Values(
        // At (2, 2), (W - 4) x (H - 4); Style3D 1: at (1, 1), (W - 3) x (H - 3).
        PlacementCase{"style3DTwo", 2, 0, fcUp, QRect(2, 2, 36, 16)},
        PlacementCase{"style3DZeroSameAsTwo", 0, 0, fcUp, QRect(2, 2, 36, 16)},
        PlacementCase{"style3DSevenSameAsTwo", 7, 0, fcUp, QRect(2, 2, 36, 16)},
        PlacementCase{"style3DOne", 1, 0, fcUp, QRect(1, 1, 37, 17)},
        PlacementCase{"pressedMovesRightAndDown", 2, 0, fcDown, QRect(3, 3, 36, 16)},
        PlacementCase{"pressedStyle3DOne", 1, 0, fcDown, QRect(2, 2, 37, 17)},
        PlacementCase{"marginMovesRight", 2, 1, fcUp, QRect(3, 2, 36, 16)},
        PlacementCase{"marginMinusOne", 2, -1, fcUp, QRect(1, 2, 36, 16)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonFace, DisabledFaceShowsNoPicture) {
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(Qt::red);
    QImage img = Canvas(40, 20, qRgb(255, 255, 255));
    TButtonGlyph r;
    r.SetSourceBitmap(&strip);
    QPainter p(&img);
    r.PaintFace(p, TRect{0, 0, 40, 20}, QString(), 0, fcDisabled, 1, false, 2);
    // The painter would otherwise stay active on the image until the end of the test, past the
    // pixel check.
    p.end();
    // No colour is given, so a pixel of whatever colour other than white would fail the test, not
    // just a red one.
    EXPECT_FALSE(InkBox(img, qRgb(255, 255, 255)));
}

TEST(ButtonFace, CheckedBlendsHalfWithSelColor) {
    QImage strip(4, 4, QImage::Format_RGB32);
    strip.fill(qRgb(200, 0, 100));
    QImage img = Canvas(20, 20, qRgb(255, 255, 255));
    TButtonGlyph r;
    r.SetSourceBitmap(&strip);
    r.SetChecked(true);
    // The blend is the mean per channel: (200 + 0) / 2 = 100, (0 + 100) / 2 = 50, (100 + 200) / 2
    // = 150. Red and blue differ in both inputs, so swapping them in the selection colour would
    // give another result.
    r.SetSelColor(RGB(0, 100, 200));
    QPainter p(&img);
    r.PaintImage(p, 0, 0, 20, 20, fcUp, false);
    p.end();
    EXPECT_EQ(img.pixel(10, 10), qRgb(100, 50, 150));
}

// --- Caption -------------------------------------------------------------------------

class CaptionTest : public ::testing::Test {
  protected:
    // A gray that is none of the colours the captions use (white, black, 128 gray, red), so each
    // copy of the text can be boxed separately.
    static constexpr QRgb kGround = qRgb(192, 192, 192);
    QImage img = Canvas(120, 30, kGround);
    TButtonGlyph renderer;

    // The renderer takes the text colour from the painter's pen and the font from the painter, so
    // both must be set before PaintCaption is called.
    void Paint(const QString& caption, TRect r, TFaceState state, int shadow, QColor fontColour,
               QFont font = EightPointFont()) {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(fontColour);
        renderer.PaintCaption(p, caption, r, state, shadow);
        // Read while the painter still exists, to show whether PaintCaption put back a font it
        // changed.
        fontAfter = p.font();
    }
    QFont fontAfter;
};

TEST_F(CaptionTest, ShadowCopyIsBlackAndOffset) {
    Paint("Hello", TRect{2, 2, 118, 28}, fcUp, 1, Qt::white);
    auto white = InkBox(img, kGround, qRgb(255, 255, 255));
    auto black = InkBox(img, kGround, qRgb(0, 0, 0));
    ASSERT_TRUE(white && black);
    // The black copy lies one pixel right and down; the caption covers the rest.
    EXPECT_EQ(black->right(), white->right() + 1);
    EXPECT_EQ(black->bottom(), white->bottom() + 1);
}

TEST_F(CaptionTest, NegativeShadowGoesLeftAndUp) {
    Paint("Hello", TRect{2, 2, 118, 28}, fcUp, -2, Qt::white);
    auto white = InkBox(img, kGround, qRgb(255, 255, 255));
    auto black = InkBox(img, kGround, qRgb(0, 0, 0));
    ASSERT_TRUE(white && black);
    // With a negative offset the black copy sticks out on the left and top, so those edges are
    // compared; on the other sides the white caption reaches further.
    EXPECT_EQ(black->left(), white->left() - 2);
    EXPECT_EQ(black->top(), white->top() - 2);
}

TEST_F(CaptionTest, ZeroShadowWithBlackFontIsPlainCaption) {
    Paint("Hello", TRect{2, 2, 118, 28}, fcUp, 0, Qt::black);
    QImage plain = Canvas(120, 30, kGround);
    QPainter p(&plain);
    p.setFont(EightPointFont());
    p.setPen(Qt::black);
    // TRect holds edges while QRect takes sizes, so {2, 2, 118, 28} becomes 118 - 2 = 116 wide and
    // 28 - 2 = 26 high.
    p.drawText(QRect(2, 2, 116, 26), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic,
               "Hello");
    p.end();
    EXPECT_EQ(img, plain);
}

TEST_F(CaptionTest, DisabledCaptionIsEmbossed) {
    // The shadow of 5 and the red pen are decoys: the disabled look must come out in white and 128
    // gray whatever these two are.
    Paint("Hello", TRect{2, 2, 118, 28}, fcDisabled, 5, Qt::red);
    auto white = InkBox(img, kGround, qRgb(255, 255, 255));
    auto gray = InkBox(img, kGround, qRgb(128, 128, 128));
    ASSERT_TRUE(white && gray);
    EXPECT_EQ(white->right(), gray->right() + 1) << "white copy one pixel right and down";
    EXPECT_EQ(white->bottom(), gray->bottom() + 1);
    EXPECT_FALSE(InkBox(img, kGround, qRgb(255, 0, 0))) << "font colour and Shadow unused";
    EXPECT_FALSE(InkBox(img, kGround, qRgb(0, 0, 0)));
}

TEST_F(CaptionTest, PressedCaptionMovesOnePixel) {
    // The fixture has one canvas, so the unpressed face needs its own; drawing both states on one
    // image would merge their boxes.
    QImage upImg = Canvas(120, 30, kGround);
    {
        QPainter p(&upImg);
        p.setFont(EightPointFont());
        p.setPen(Qt::white);
        renderer.PaintFace(p, TRect{0, 0, 120, 30}, "Hello", 0, fcUp, 0, false, 2);
    }
    {
        QPainter p(&img);
        p.setFont(EightPointFont());
        p.setPen(Qt::white);
        renderer.PaintFace(p, TRect{0, 0, 120, 30}, "Hello", 0, fcDown, 0, false, 2);
    }
    auto up = InkBox(upImg, kGround);
    auto down = InkBox(img, kGround);
    ASSERT_TRUE(up && down);
    EXPECT_EQ(*down, up->translated(1, 1));
}

TEST_F(CaptionTest, WideCaptionShrinksAndFontComesBack) {
    const QString caption = "A caption far too wide";
    // Edges again: 60 - 2 = 58 pixels of room, too few for this text at 8 points.
    const TRect r{2, 2, 60, 28}; // 58 pixels
    Paint(caption, r, fcUp, 1, Qt::white);
    EXPECT_EQ(fontAfter.pointSize(), 8) << "the canvas font is 8 points again";
    auto ink = InkBox(img, kGround);
    ASSERT_TRUE(ink);
    EXPECT_GE(ink->left(), r.Left - 1);
    EXPECT_LE(ink->right(), r.Right + 1); // the shadow copy may stand out by its offset

    // Independently: the largest point size whose text is no wider than R.
    int expected = 8;
    // Counts down from 8 and stops at the first size that fits 58 pixels, which is therefore the
    // largest. The metrics are taken for the canvas image, so its resolution applies; size 1 is
    // the floor even if it does not fit.
    while (expected > 1) {
        QFont f = EightPointFont();
        f.setPointSize(expected);
        if (QFontMetrics(f, &img)
                .boundingRect(QRect(2, 2, 58, 26), Qt::AlignCenter | Qt::TextSingleLine, caption)
                .width() <= 58)
            break;
        --expected;
    }
    // Guards the test itself: if the text fitted at 8 points, nothing would shrink and the
    // comparison below would prove nothing about fitting.
    ASSERT_LT(expected, 8);
    QImage reference = Canvas(120, 30, kGround);
    {
        QFont f = EightPointFont();
        f.setPointSize(expected);
        QPainter p(&reference);
        p.setFont(f);
        const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
        p.setPen(Qt::black);
        // Black goes first, one pixel right and down as for a shadow of 1, so that the white text
        // drawn next covers it where they overlap.
        p.drawText(QRect(3, 3, 58, 26), flags, caption);
        p.setPen(Qt::white);
        p.drawText(QRect(2, 2, 58, 26), flags, caption);
    }
    EXPECT_EQ(img, reference) << "shadow copy and caption drawn at the same fitted size";
}

TEST_F(CaptionTest, PixelFontThatFitsIsUsedAsGiven) {
    QFont f = EightPointFont();
    // Setting a pixel size replaces the point size, and Qt then reports pointSize() as -1. Code
    // that only restores point sizes would lose this font.
    f.setPixelSize(11);
    Paint("OK", TRect{2, 2, 118, 28}, fcUp, 0, Qt::black, f);
    EXPECT_EQ(fontAfter.pixelSize(), 11);
    QImage plain = Canvas(120, 30, kGround);
    QPainter p(&plain);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(2, 2, 116, 26), Qt::AlignCenter | Qt::TextSingleLine, "OK");
    p.end();
    EXPECT_EQ(img, plain);
}

TEST_F(CaptionTest, EmptyCaptionDrawsNothing) {
    QPainter p(&img);
    p.setFont(EightPointFont());
    // No picture was set either, so the face must stay blank. Both the normal and the disabled
    // caption are tried, with a shadow that would show if text were drawn.
    renderer.PaintFace(p, TRect{0, 0, 120, 30}, QString(), 0, fcUp, 3, false, 2);
    renderer.PaintFace(p, TRect{0, 0, 120, 30}, QString(), 0, fcDisabled, 3, false, 2);
    p.end();
    EXPECT_FALSE(InkBox(img, kGround));
}

TEST(FontPoints, PixelFontCountsInPointsAtTheDeviceResolution) {
    QImage img(1, 1, QImage::Format_RGB32);
    img.setDotsPerMeterY(3780); // 96 dpi
    QFont f;
    f.setPixelSize(11);
    // 11 pixels at 96 dpi are 11 * 72 / 96 = 8.25 points, reported as 8. A font set in points, as
    // below, gives its own size back without conversion.
    EXPECT_EQ(FontPoints(f, &img), 8);
    f.setPointSize(10);
    EXPECT_EQ(FontPoints(f, &img), 10);
}

} // namespace
} // namespace markora
