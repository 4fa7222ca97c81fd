/*
 * Paints a picture button: its edge and face, the picture for the current state, the caption and
 * the dotted focus frame. PaintBitBtn draws the surroundings and calls PaintFace, which places the
 * picture through PaintImage and then the text through PaintCaption. State pictures are cut from
 * cells lying side by side in the source bitmap, built on first use and kept in slots of a list
 * that glyphs of equal picture size share. Changing the bitmap or the cell count gives those slots
 * back, so the next paint rebuilds them. The shared cache has no lock of its own.
 */
#include "controls/ButtonGlyph.h"

#include "controls/SystemColors.h"
#include "controls/TextFit.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace markora {

// Created when a glyph needs it and deleted by the destructor that finds it empty. A living glyph
// that holds no images does not keep it alive, which is why ImageForState checks for null again.
TGlyphCache* SharedGlyphCache = nullptr;

// --- TGlyphList ------------------------------------------------------------------

TGlyphList::TGlyphList(int width, int height) : width_(width), height_(height) {}

// The range test comes first, so -1 and other foreign indexes simply count as not in use.
bool TGlyphList::InUse(int slot) const {
    return slot >= 0 && slot < Count() && slotsInUse_[static_cast<std::size_t>(slot)];
}

int TGlyphList::TakeSlot() {
    auto free = std::find(slotsInUse_.begin(), slotsInUse_.end(), false);
    // When no slot is free this equals the old element count, which is the index the new entry
    // gets. It is computed before push_back, which may invalidate the iterators.
    std::size_t slot = static_cast<std::size_t>(free - slotsInUse_.begin());
    if (free == slotsInUse_.end()) {
        QImage blank(width_, height_, QImage::Format_RGB32);
        blank.fill(Qt::black);
        images_.push_back(std::move(blank));
        slotsInUse_.push_back(false);
    }
    slotsInUse_[slot] = true;
    ++usedCount_;
    return static_cast<int>(slot);
}

// A reused slot still holds its former picture, so either branch must overwrite all of it. An
// image of another size is drawn unscaled at the top left, cropped or surrounded by black.
int TGlyphList::StoreImage(const QImage& image) {
    const int slot = TakeSlot();
    QImage& target = images_[static_cast<std::size_t>(slot)];
    if (image.size() == target.size()) {
        target = image.convertToFormat(QImage::Format_RGB32);
    } else {
        target.fill(Qt::black);
        QPainter p(&target);
        p.drawImage(0, 0, image);
    }
    return slot;
}

// Freeing a slot twice does nothing; otherwise usedCount_ would drop too far and GiveBack could
// delete a list that other glyphs still use.
void TGlyphList::FreeSlot(int slot) {
    if (!InUse(slot)) return;
    slotsInUse_[static_cast<std::size_t>(slot)] = false;
    --usedCount_;
}

// --- TGlyphCache -----------------------------------------------------------------

TGlyphList* TGlyphCache::ListForSize(int width, int height) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == width && (*it)->Height() == height) return it->get();
    // Lists live on the heap behind unique_ptr, so the pointers held by glyphs stay valid when
    // this vector grows or loses another entry.
    lists_.push_back(std::make_unique<TGlyphList>(width, height));
    return lists_.back().get();
}

// Only a list without used slots is erased. After that the caller's pointer is dangling and must
// be cleared, as DropImages does.
void TGlyphCache::GiveBack(TGlyphList* list) {
    if (!list || list->UsedCount() != 0) return;
    auto it = std::find_if(lists_.begin(), lists_.end(),
                           [list](const auto& l) { return l.get() == list; });
    if (it != lists_.end()) lists_.erase(it);
}

// --- TButtonGlyph ----------------------------------------------------------------

TButtonGlyph::TButtonGlyph() : keyColor_(ctlcolors::clOlive) {
    if (!SharedGlyphCache) SharedGlyphCache = new TGlyphCache;
}

TButtonGlyph::~TButtonGlyph() {
    source_ = QImage();
    // Must precede the emptiness test, since giving back the last used list is what can make the
    // cache empty.
    DropImages();
    if (SharedGlyphCache && SharedGlyphCache->IsEmpty()) {
        delete SharedGlyphCache;
        SharedGlyphCache = nullptr;
    }
}

void TButtonGlyph::SetSourceBitmap(const QImage* bitmap) {
    DropImages();
    source_ = bitmap ? *bitmap : QImage();
    SourceChanged();
}

// The bottom-left pixel names the key colour that transparent painting replaces; an empty bitmap
// leaves the previous key. The callback runs last, so a repaint it triggers already builds from
// the new source.
void TButtonGlyph::SourceChanged() {
    if (source_.width() > 0 && source_.height() > 0)
        keyColor_ = ColorFromPixel(source_.pixel(0, source_.height() - 1));
    DropImages();
    if (OnBitmapChange) OnBitmapChange();
}

void TButtonGlyph::SetCellCount(int n) {
    // Refusing zero and negative counts protects the division by cellCount_ in ImageForState.
    if (n == cellCount_ || n <= 0) return;
    DropImages();
    cellCount_ = n;
}

void TButtonGlyph::DropImages() {
    for (int& slot : stateImage_) {
        // The slots have to be freed before GiveBack, which ignores a list that still has used
        // ones. Clearing heldList_ afterwards lets the next image choose a list of another size.
        if (slot != -1 && heldList_) heldList_->FreeSlot(slot);
        slot = -1;
    }
    if (heldList_ && SharedGlyphCache) SharedGlyphCache->GiveBack(heldList_);
    heldList_ = nullptr;
}

// Returns a slot in heldList_, or -1 when there is nothing to draw.
int TButtonGlyph::ImageForState(TFaceState state, int w, int h, bool transparent) {
    // With fewer than three cells the pressed face is the up face and shares its slot.
    if (state == fcDown && cellCount_ < 3) state = fcUp;
    // Built once and then reused whatever size is asked, until the images drop.
    if (stateImage_[state] != -1) return stateImage_[state];
    if (source_.width() == 0 && source_.height() == 0) return -1;
    // A disabled button gets no picture; PaintImage sees -1 and leaves the bare face.
    if (state == fcDisabled) return -1;
    if (w <= 0 || h <= 0) return -1; // a button too small to show any picture

    // The division rounds down: a bitmap 50 wide with 3 cells gives cells of 16, and the last 2
    // columns go unused. With more cells than columns the width is 0 and only the face colour is
    // stored.
    const int cellW = source_.width() / cellCount_;
    const int cellH = source_.height();
    const QColor face = ResolveColor(clBtnFace);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(face);
    if (cellW > 0) {
        // The state's number doubles as its cell index; a state without a cell of its own uses the
        // first one.
        const int cell = state < cellCount_ ? state : 0;
        QImage part =
            source_.copy(cell * cellW, 0, cellW, cellH).convertToFormat(QImage::Format_ARGB32);
        if (transparent) {
            // Alpha is masked off on both sides, so the match depends on colour alone. The face
            // colour is baked into the stored image and stays until the images drop.
            const QRgb key = PixelFromColor(keyColor_) & 0xffffffu;
            const QRgb faceRgb = face.rgb();
            for (int y = 0; y < part.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
                for (int x = 0; x < part.width(); ++x)
                    if ((line[x] & 0xffffffu) == key) line[x] = faceRgb;
            }
        }
        // Nearest-neighbour stretching keeps the few colours of a stock picture
        // and never mixes the key colour into its neighbours. Pixels with alpha
        // come out over the button face.
        QPainter p(&image);
        p.drawImage(QRect(0, 0, w, h), part);
    }
    // The first image built fixes the list for all states. A later state requested at another size
    // is fitted into it by StoreImage.
    if (!heldList_) {
        if (!SharedGlyphCache) SharedGlyphCache = new TGlyphCache;
        heldList_ = SharedGlyphCache->ListForSize(w, h);
    }
    stateImage_[state] = heldList_->StoreImage(image);
    return stateImage_[state];
}

void TButtonGlyph::PaintImage(QPainter& canvas, int x, int y, int w, int h, TFaceState state,
                              bool transparent) {
    if (source_.width() == 0 || source_.height() == 0) return;
    const int slot = ImageForState(state, w, h, transparent);
    if (slot == -1) return;
    // A slot other than -1 implies that heldList_ is set, so no null test is needed here.
    const QImage& stored = heldList_->Image(slot);
    // Drawn as stored, never stretched: an image built at another size shows its
    // top-left part.
    const QRect part(0, 0, std::min(w, stored.width()), std::min(h, stored.height()));
    if (part.isEmpty()) return;
    if (!checked_) {
        canvas.drawImage(QPoint(x, y), stored, part);
        return;
    }
    // Half and half with the selection colour. A system colour is resolved first;
    // passed raw it would tint the picture with an arbitrary dark red.
    const QColor sel = ResolveColor(selColor_);
    // Works on a copy, because tinting the stored image would leave the tint in place for later
    // unchecked paints.
    QImage mixed = stored.copy(part);
    for (int yy = 0; yy < mixed.height(); ++yy) {
        auto* line = reinterpret_cast<QRgb*>(mixed.scanLine(yy));
        for (int xx = 0; xx < mixed.width(); ++xx) {
            const QRgb p = line[xx];
            line[xx] = qRgb((qRed(p) + sel.red()) / 2, (qGreen(p) + sel.green()) / 2,
                            (qBlue(p) + sel.blue()) / 2);
        }
    }
    canvas.drawImage(QPoint(x, y), mixed);
}

// Both areas are inset by 2 pixels. The margin shifts the picture without narrowing it: a client
// of 100 x 30 with margin 4 gives the picture {6, 2, 102, 28} and the text {2, 2, 98, 28}. Without
// a caption the text area stays empty.
TButtonGlyph::FaceLayout TButtonGlyph::LayoutFace(const TRect& client, const QString& caption,
                                                  int margin) {
    const int w = client.Width();
    const int h = client.Height();
    FaceLayout layout;
    layout.picture = {margin + 2, 2, margin + 2 + (w - 4), 2 + (h - 4)};
    if (!caption.isEmpty())
        layout.text = {client.Left + 2, client.Top + 2, client.Left + w - 2, client.Top + h - 2};
    return layout;
}

// Qt reports -1 as the point size of a font set in pixels, so the size is then derived from the
// device resolution: 16 pixels at 96 dpi are 12 points. The result is at least 1, as setPointSize
// needs a positive size.
int FontPoints(const QFont& font, const QPaintDevice* device) {
    if (font.pointSize() > 0) return font.pointSize();
    if (font.pointSizeF() > 0) return std::max(1, static_cast<int>(std::lround(font.pointSizeF())));
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    return std::max(1, static_cast<int>(std::lround(font.pixelSize() * 72.0 / dpi)));
}

namespace {

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// Measuring and drawing share these flags, so an "&" that marks a mnemonic is not counted in the
// width either.
constexpr int kCaptionFlags =
    Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

} // namespace

// Draws the caption twice, first the offset copy and then the real one over it. An enabled caption
// takes its colour from the canvas pen, so the caller sets font and pen beforehand; the font is
// put back at the end, the pen is not.
void TButtonGlyph::PaintCaption(QPainter& canvas, const QString& caption, TRect r, TFaceState state,
                                int shadow) {
    canvas.setBrush(Qt::NoBrush);
    const QFont original = canvas.font();
    const int startPoints = FontPoints(original, canvas.device());
    int points = startPoints;
    auto fontAt = [&](int p) {
        if (p == startPoints) return original; // a fitting font is used as given
        QFont f = original;
        f.setPointSize(p);
        return f;
    };
    auto draw = [&](const TRect& rect, const QColor& colour, bool shrink) {
        const QRect qr = ToQRect(rect);
        if (shrink) {
            // The measuring callback leaves the last size tried on the canvas, hence the setFont
            // after it. Only the first draw shrinks; the second inherits that font, so both copies
            // match.
            points = FitCaptionPoints(points, qr.width(), [&](int p) {
                canvas.setFont(fontAt(p));
                return canvas.boundingRect(qr, kCaptionFlags, caption).width();
            });
            canvas.setFont(fontAt(points));
        }
        canvas.setPen(colour);
        canvas.drawText(qr, kCaptionFlags, caption);
    };
    auto moved = [](TRect rect, int d) {
        return TRect{rect.Left + d, rect.Top + d, rect.Right + d, rect.Bottom + d};
    };

    if (state == fcDisabled) {
        // A white copy one pixel down and right under grey text gives the engraved look; the
        // shadow argument plays no part here.
        draw(moved(r, 1), ResolveColor(clWhite), true);
        draw(r, ResolveColor(ctlcolors::clGray), false);
    } else {
        // Read before the first draw, which sets the pen to black.
        const QColor fontColour = canvas.pen().color();
        // The shadow copy is always black; with Shadow 0 it lies under the caption.
        draw(moved(r, shadow), ResolveColor(clBlack), true);
        draw(r, fontColour, false);
    }
    canvas.setFont(original);
}

void TButtonGlyph::PaintFace(QPainter& canvas, const TRect& client, const QString& caption,
                             int margin, TFaceState state, int shadow, bool transparent,
                             int style3D) {
    FaceLayout layout = LayoutFace(client, caption, margin);
    TRect& pic = layout.picture;
    TRect& text = layout.text;
    // Pressing moves picture and text one pixel down and right. The text's right and bottom edges
    // follow after the picture is painted, so its size ends up unchanged.
    if (state == fcDown) {
        pic = {pic.Left + 1, pic.Top + 1, pic.Right + 1, pic.Bottom + 1};
        text.Left += 1;
        text.Top += 1;
    }
    // Grows the picture by one pixel to the left and top while its right and bottom edges stay
    // put: {2, 2, 98, 28} is painted at (1, 1) with 97 x 27.
    if (style3D == 1)
        PaintImage(canvas, pic.Left - 1, pic.Top - 1, pic.Width() + 1, pic.Height() + 1, state,
                   transparent);
    else
        PaintImage(canvas, pic.Left, pic.Top, pic.Width(), pic.Height(), state, transparent);
    if (state == fcDown) {
        text.Right += 1;
        text.Bottom += 1;
    }
    PaintCaption(canvas, caption, text, state, shadow);
}

void PaintBitBtn(QPainter& canvas, TButtonGlyph& renderer, const TBitBtnPaint& look,
                 const QPalette& palette) {
    const int w = look.width;
    const int h = look.height;
    if (w <= 0 || h <= 0) return;
    auto sys = [&](TColor c) { return ResolveColor(c, palette); };
    // Disabled takes precedence over pressed for picture and caption, whereas the edge below
    // follows isDown alone.
    const TFaceState state = !look.enabled ? fcDisabled : look.isDown ? fcDown : fcUp;

    // What lies under the button, for the outer ring of a pressed button that
    // has no focus.
    canvas.fillRect(0, 0, w, h, palette.color(QPalette::Window));
    // The ring shows only while pressed: the raised edge below covers it.
    if (look.activeLook || look.hasFocus) {
        canvas.setPen(QPen(sys(ctlcolors::clWindowFrame), 0));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(0, 0, w - 1, h - 1);
    }
    // Pressed, the outermost pixel ring is left as drawn above, a one-pixel shadow band follows,
    // and the face begins at 2.
    if (look.isDown) {
        canvas.fillRect(1, 1, w - 2, h - 2, sys(clBtnShadow));
        canvas.fillRect(2, 2, w - 4, h - 4, look.faceColor);
    } else {
        // The raised push-button edge: light outer and inner lines top and left,
        // dark ones bottom and right.
        canvas.fillRect(0, 0, w, h, sys(clBtnFace));
        canvas.fillRect(0, 0, w - 1, 1, sys(clBtnHighlight));
        canvas.fillRect(0, 0, 1, h - 1, sys(clBtnHighlight));
        canvas.fillRect(0, h - 1, w, 1, sys(ctlcolors::cl3DDkShadow));
        canvas.fillRect(w - 1, 0, 1, h, sys(ctlcolors::cl3DDkShadow));
        canvas.fillRect(1, 1, w - 3, 1, sys(ctlcolors::cl3DLight));
        canvas.fillRect(1, 1, 1, h - 3, sys(ctlcolors::cl3DLight));
        // These lie just outside the face fill: at w = 20 the face covers columns 1 to 17, leaving
        // the dark lines at 18 and 19.
        canvas.fillRect(1, h - 2, w - 2, 1, sys(clBtnShadow));
        canvas.fillRect(w - 2, 1, 1, h - 2, sys(clBtnShadow));
        // The face covers the inner light lines; the dark ones and the outer ring stay.
        canvas.fillRect(1, 1, w - 3, h - 3, look.faceColor);
    }

    // PaintCaption reads both font and pen from the canvas, so they must be set before PaintFace.
    canvas.setFont(look.font);
    canvas.setPen(look.fontColor);
    renderer.PaintFace(canvas, TRect{0, 0, w, h}, look.caption, look.margin, state, look.shadow,
                       look.transparent, look.style3D);

    if (look.activeLook && w > 6 && h > 6) {
        // The dotted focus frame inverts every other pixel, in the checkerboard of
        // the face's own coordinates, so drawing it twice removes it.
        canvas.save();
        canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        const QColor white(255, 255, 255);
        auto dot = [&](int x, int y) {
            if (((x + y) & 1) == 0) canvas.fillRect(x, y, 1, 1, white);
        };
        for (int x = 3; x <= w - 4; ++x) {
            dot(x, 3);
            // At h = 7 both horizontal lines fall on row 3, and a second XOR would erase the
            // first. The test on w below does the same for the columns.
            if (h - 4 != 3) dot(x, h - 4);
        }
        // Starts and ends one pixel inside the corners, which the horizontal lines have already
        // inverted.
        for (int y = 4; y <= h - 5; ++y) {
            dot(3, y);
            if (w - 4 != 3) dot(w - 4, y);
        }
        canvas.restore();
    }
}

} // namespace markora
