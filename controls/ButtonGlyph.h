#pragma once

#include "common/Types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QPalette;

namespace markora {

// The state in which a button face is painted; the ordinal is also the number of
// the strip cell that belongs to it.
enum TFaceState { fcUp = 0, fcDisabled = 1, fcDown = 2 };

// Face images of one size, with bookkeeping of which slots are in use. Slots are
// never removed; a freed slot is filled again by the next image stored, before
// the list grows.
class TGlyphList {
  public:
    TGlyphList(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(images_.size()); }
    int UsedCount() const { return usedCount_; }
    bool InUse(int slot) const;

    // The lowest free slot, growing the list by a blank image when all are used.
    // UsedCount always equals the number of slots in use, so a slot taken here
    // and later freed cannot leave the count behind.
    int TakeSlot();
    // Takes a slot and puts the image there, fully opaque, at the list's size
    // (cut or padded at the right and bottom).
    int StoreImage(const QImage& image);
    // A slot that is already free is left alone.
    void FreeSlot(int slot);

    const QImage& Image(int slot) const { return images_.at(static_cast<std::size_t>(slot)); }

  private:
    int width_;
    int height_;
    std::vector<QImage> images_;
    std::vector<bool> slotsInUse_;
    int usedCount_ = 0;
};

// All image lists in use, one per image size, in the order of creation.
class TGlyphCache {
  public:
    // The newest list of this size, or a new one.
    TGlyphList* ListForSize(int width, int height);
    // Frees the list once none of its slots is in use.
    void GiveBack(TGlyphList* list);
    bool IsEmpty() const { return lists_.empty(); }
    int ListCount() const { return static_cast<int>(lists_.size()); }

  private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The one cache of the program: made by the first renderer (or by the first image
// built while it is missing), freed when a renderer goes and leaves it empty.
extern TGlyphCache* SharedGlyphCache;

// Paints the inside of a bitmap button: an optional picture strip cell stretched
// over the face, and the centred one-line caption with its shadow copy or its
// embossed disabled look. Builds one face-sized image per state on first use and
// keeps it in the shared cache.
class TButtonGlyph {
  public:
    TButtonGlyph();
    ~TButtonGlyph();
    TButtonGlyph(const TButtonGlyph&) = delete;
    TButtonGlyph& operator=(const TButtonGlyph&) = delete;

    const QImage& SourceBitmap() const { return source_; }
    // Copies the picture strip (none or an empty image clears it), drops the
    // images and tells OnBitmapChange.
    void SetSourceBitmap(const QImage* bitmap);

    int CellCount() const { return cellCount_; }
    void SetCellCount(int n);

    // The strip's transparent colour: its bottom-left pixel (a QImage carries no
    // fixed transparent colour). Stays as it was while the strip is empty.
    TColor KeyColor() const { return keyColor_; }
    int StateImage(TFaceState state) const { return stateImage_[state]; }
    TGlyphList* HeldList() const { return heldList_; }

    bool Checked() const { return checked_; }
    void SetChecked(bool v) { checked_ = v; }
    TColor SelColor() const { return selColor_; }
    void SetSelColor(TColor c) { selColor_ = c; }

    std::function<void()> OnBitmapChange;

    void DropImages();
    // Slot of the image for the state, built on first use at w x h; -1 when there
    // is none (no picture, or the disabled state, which shows no picture).
    int ImageForState(TFaceState state, int w, int h, bool transparent);
    void PaintImage(QPainter& canvas, int x, int y, int w, int h, TFaceState state,
                    bool transparent);

    struct FaceLayout {
        TRect picture;
        TRect text;
    };
    static FaceLayout LayoutFace(const TRect& client, const QString& caption, int margin);

    // Draws the caption with the painter's font, in the painter's pen colour.
    void PaintCaption(QPainter& canvas, const QString& caption, TRect r, TFaceState state,
                      int shadow);
    void PaintFace(QPainter& canvas, const TRect& client, const QString& caption, int margin,
                   TFaceState state, int shadow, bool transparent, int style3D);

  private:
    void SourceChanged();

    QImage source_;
    int cellCount_ = 1;
    TColor keyColor_;
    std::array<int, 3> stateImage_{-1, -1, -1};
    TGlyphList* heldList_ = nullptr;
    bool checked_ = false;
    TColor selColor_ = clWhite;
};

// A font's size in whole points; a font given in pixels is converted at the
// device's resolution, so an 11-pixel font counts as 8 points at 96 dpi.
int FontPoints(const QFont& font, const QPaintDevice* device);

// Everything one paint of a bitmap button needs besides its renderer.
struct TBitBtnPaint {
    int width = 0;
    int height = 0;
    bool enabled = true;
    bool isDown = false;
    bool hasFocus = false;
    bool activeLook = false;
    QColor faceColor;
    QFont font;
    QColor fontColor;
    QString caption;
    int margin = 0;
    int shadow = 1;
    bool transparent = false;
    int style3D = 2;
};

// The whole button: frame, face, picture, caption and focus frame, with system
// colours from `palette`.
void PaintBitBtn(QPainter& canvas, TButtonGlyph& renderer, const TBitBtnPaint& look,
                 const QPalette& palette);

} // namespace markora
