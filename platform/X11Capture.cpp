#include "platform/X11Capture.h"

#include "common/PixelMemory.h"
#include "platform/ScreenChoice.h"
#include "platform/X11ErrorTrap.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

namespace markora {

namespace {

class X11ShmCapture final : public IScreenCapture {
  public:
    explicit X11ShmCapture(std::unique_ptr<IScreenCapture> fallback)
        : fallback_(std::move(fallback)) {}
    ~X11ShmCapture() override {
        Release();
        ReleaseBand();
    }

    bool Grab(const ScreenMetrics& screen, QString& error) override {
        if (!broken_) {
            switch (GrabShm(screen)) {
            case Read::Done:
                fromFallback_ = false;
                return true;
            case Read::OffTheRoot:
                // The screens changed since the metrics were taken: nothing to do
                // with the extension, which stays in use for the next Start.
                error = QStringLiteral("Der Bildschirm ist nicht mehr vorhanden.");
                return false;
            case Read::Refused:
                break;
            }
        }
        broken_ = true; // once refused, don't try again on every Start
        fromFallback_ = true;
        return fallback_ && fallback_->Grab(screen, error);
    }

    void CopyTo(TBitmap& target) override {
        if (fromFallback_) {
            if (fallback_) fallback_->CopyTo(target);
            return;
        }
        if (readInBands_) {
            if (&target != bandPicture_) target.Assign(*bandPicture_);
            target.SetDepth(24);
            return;
        }
        if (!image_) return;
        const int width = image_->width;
        const long stride = image_->bytes_per_line;
        if (&target == straightInto_ && stride == long(width) * 4) {
            // The picture's pixels are the segment the server wrote into; only
            // the byte the server leaves 0 becomes opaque, in place.
            Pixel* data = reinterpret_cast<Pixel*>(image_->data);
            if (!target.Borrows(data) || target.Width() != width ||
                target.Height() != image_->height)
                target.Borrow(data, width, image_->height);
            target.SetDepth(24);
            const std::size_t count = std::size_t(width) * std::size_t(image_->height);
            for (std::size_t i = 0; i < count; ++i)
                data[i] |= kOpaque;
            return;
        }
        target.SetSize(width, image_->height);
        target.SetDepth(24);
        CopyRowsOpaque(*image_, target, 0);
    }

    void ReadStraightInto(TBitmap* picture) override { straightInto_ = picture; }

  private:
    enum class Read { Done, OffTheRoot, Refused };

    Read GrabShm(const ScreenMetrics& screen) {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (!display || !XShmQueryExtension(display)) return Read::Refused;
        const Window root = DefaultRootWindow(display);
        // A rectangle past the root's edge would make the server refuse the read.
        // The root's size is asked of the server, not taken from Xlib's cache,
        // which a change of the screens through RandR leaves stale; but only when
        // the screen differs from the last one read, since the question costs a
        // round trip on every Start and a screen that is still there as it was
        // is on the root.
        if (!SameScreen(screen, lastScreen_) || display != display_) {
            Window rootOfRoot;
            int x = 0, y = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            if (!XGetGeometry(display, root, &rootOfRoot, &x, &y, &w, &h, &border, &depth))
                return Read::Refused;
            rootWidth_ = static_cast<int>(w);
            rootHeight_ = static_cast<int>(h);
            lastScreen_ = screen;
        }
        const TRect r = CaptureRectOnRoot(screen, rootWidth_, rootHeight_);
        if (r.IsEmpty()) return Read::OffTheRoot;
        // Until the screen-sized segment has been made ready ahead, the screen
        // is read a band at a time through a small one: the X server's first
        // writes into a fresh segment cost it a page fault per 4 KB, over
        // 90 ms for a 4K screen here, and ours as many again, where a band's
        // segment costs a few milliseconds once.
        if (!image_ || display != display_) return ReadInBands(display, root, r);
        // The segment prepared for the primary screen fits no other: read into
        // it, a smaller screen under the pointer would come with a piece of its
        // neighbour. A new one is made once the toucher is done with the old.
        if (!Prepare(display, r.Width(), r.Height())) return Read::Refused;
        FinishTouching(); // the server must not write while the toucher still does

        XErrorTrap trap(display);
        const Bool ok = XShmGetImage(display, root, image_, r.Left, r.Top, AllPlanes);
        readInBands_ = false;
        return ok && !trap.Error() ? Read::Done : Read::Refused;
    }

    // The image's rows into the picture's from row `top` on, the byte the
    // server leaves 0 made opaque.
    static void CopyRowsOpaque(const XImage& image, TBitmap& into, int top) {
        for (int y = 0; y < image.height; ++y) {
            // restrict: the rows never overlap, which lets the compiler copy them
            // several pixels at a time
            const Pixel* __restrict src =
                reinterpret_cast<const Pixel*>(image.data + y * image.bytes_per_line);
            Pixel* __restrict dst = into.ScanLine(top + y);
            for (int x = 0; x < image.width; ++x)
                dst[x] = src[x] | kOpaque;
        }
    }

    Read ReadInBands(Display* display, Window root, const TRect& r) {
        const int w = r.Width(), h = r.Height();
        const int rows = std::clamp(kBandBytes / (w * 4), 1, h);
        if (!band_ || band_->width != w || band_->height < rows) {
            ReleaseBand();
            band_ = MakeSegmentImage(display, w, rows, bandShm_);
            if (!band_) return Read::Refused;
            bandDisplay_ = display;
        }
        TBitmap& into = straightInto_ ? *straightInto_ : ownPicture_;
        // A picture still on the screen-sized segment keeps its pixels: the
        // bands go into memory of its own.
        if (image_ && into.Borrows(reinterpret_cast<Pixel*>(image_->data))) into.SetSize(0, 0);
        into.SetSize(w, h);
        const int fullHeight = band_->height;
        bool ok = true;
        {
            XErrorTrap trap(display);
            for (int top = 0; ok && top < h; top += rows) {
                band_->height = std::min(rows, h - top);
                // The read waits for its reply, so its error, if any, has come.
                ok = XShmGetImage(display, root, band_, r.Left, r.Top + top, AllPlanes) &&
                     !trap.ErrorSoFar();
                if (ok) CopyRowsOpaque(*band_, into, top);
            }
        }
        band_->height = fullHeight;
        readInBands_ = true;
        bandPicture_ = &into;
        return ok ? Read::Done : Read::Refused;
    }

    // A kept image and segment of the screen's size, made anew when it changes.
    bool Prepare(Display* display, int w, int h) {
        if (image_ && display == display_ && w == image_->width && h == image_->height) return true;
        Release();
        // The pictures' buffers prepared for the primary screen fit no other.
        ReleasePreparedBuffersNotOf(std::size_t(w) * std::size_t(h) * sizeof(Pixel));
        image_ = MakeSegmentImage(display, w, h, shm_);
        if (!image_) return false;
        display_ = display;
        ReleaseBand(); // no longer read through
        return true;
    }

    // An image of w x h pixels on a shared segment attached to the server, or
    // null.
    static XImage* MakeSegmentImage(Display* display, int w, int h, XShmSegmentInfo& shm) {
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        // Only the usual true-colour layout is copied directly: 32 bits a pixel
        // with red, green, blue in the bytes the pictures use.
        if (DefaultDepth(display, screen) < 24 || visual->red_mask != 0xff0000 ||
            visual->green_mask != 0x00ff00 || visual->blue_mask != 0x0000ff)
            return nullptr;
        XImage* img = XShmCreateImage(display, visual, DefaultDepth(display, screen), ZPixmap,
                                      nullptr, &shm, w, h);
        if (!img) return nullptr;
        if (img->bits_per_pixel != 32) {
            XDestroyImage(img);
            return nullptr;
        }
        shm.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
        if (shm.shmid < 0) {
            XDestroyImage(img);
            return nullptr;
        }
        shm.shmaddr = img->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        bool attached = false;
        if (shm.shmaddr != reinterpret_cast<char*>(-1)) {
            XErrorTrap trap(display);
            attached = XShmAttach(display, &shm) && !trap.Error();
        }
        // Marked for removal at once: the system frees it when both sides let go,
        // also when this process is killed.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached) {
            if (shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
            img->data = nullptr;
            XDestroyImage(img);
            shm = {};
            return nullptr;
        }
        return img;
    }

    static void DestroySegmentImage(Display* display, XImage*& image, XShmSegmentInfo& shm) {
        if (!image) return;
        XShmDetach(display, &shm);
        XSync(display, False);
        shmdt(shm.shmaddr);
        image->data = nullptr;
        XDestroyImage(image);
        image = nullptr;
        shm = {};
    }

    void ReleaseBand() { DestroySegmentImage(bandDisplay_, band_, bandShm_); }

    // The segment is made and its pages touched off the user's path: the first
    // touch of fresh memory costs hundreds of milliseconds here, which the first
    // Start would otherwise wait for while the X server writes into it.
    void PrepareAhead() override {
        auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (!display || !XShmQueryExtension(display) || image_) return;
        const ScreenMetrics m = PrimaryScreenMetrics();
        if (m.Width <= 0 || m.Height <= 0 || !Prepare(display, m.Width, m.Height)) return;
        // The segment becomes the original picture's memory at the first
        // freeze: of the three screen-sized pictures only the other two need
        // buffers of their own. Asked before the program asks for three,
        // which then changes nothing.
        if (straightInto_ && image_->bytes_per_line == long(image_->width) * 4)
            PrepareBuffers(std::size_t(image_->bytes_per_line) * std::size_t(image_->height), 2);
        // A first read of the whole screen into the segment, on a connection
        // of its own in a thread, so that the X server's first touch of every
        // page happens now (each side of a shared segment pays its own fault
        // per page). The segment's id is the server's, usable from any
        // connection.
        const QByteArray name = DisplayString(display);
        XImage* image = image_;
        try {
            toucher_ = std::thread([this, name, image, alive = std::weak_ptr<int>(alive_)] {
                Display* own = XOpenDisplay(name.constData());
                if (!own) return;
                {
                    // A failed read only leaves the touching to the first grab.
                    XErrorTrap trap(own);
                    XShmGetImage(own, DefaultRootWindow(own), image, 0, 0, AllPlanes);
                }
                XCloseDisplay(own);
                // And our side's first touch of every page, which the copy into
                // the picture would otherwise pay for.
                const volatile char* data = image->data;
                const std::size_t bytes = std::size_t(image->bytes_per_line) * image->height;
                for (std::size_t i = 0; i < bytes; i += 4096)
                    (void)data[i];
                QMetaObject::invokeMethod(
                    qApp,
                    [this, alive] {
                        if (alive.lock()) MovePictureOntoSegment();
                    },
                    Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            // no thread: the first grab pays for the first touch instead
        }
    }

    // A freeze read in bands left the picture in memory of its own, and the
    // segment now ready holds as much again (33 MB at 4K) until the next read
    // would move the picture onto it. It moves now, its pixels with it.
    void MovePictureOntoSegment() {
        FinishTouching();
        if (!image_ || !straightInto_ || straightInto_->Empty()) return;
        auto* segment = reinterpret_cast<Pixel*>(image_->data);
        if (straightInto_->Borrows(segment) || straightInto_->Width() != image_->width ||
            straightInto_->Height() != image_->height ||
            image_->bytes_per_line != long(image_->width) * 4)
            return;
        std::memcpy(segment, straightInto_->ScanLine(0),
                    std::size_t(image_->bytes_per_line) * std::size_t(image_->height));
        const int depth = straightInto_->Depth();
        straightInto_->Borrow(segment, image_->width, image_->height);
        straightInto_->SetDepth(depth);
    }

    void FinishTouching() {
        if (toucher_.joinable()) toucher_.join();
    }

    void Release() {
        FinishTouching();
        if (!image_) return;
        // A picture still on the segment keeps its pixels in memory of its own.
        if (straightInto_ && straightInto_->Borrows(reinterpret_cast<Pixel*>(image_->data)))
            straightInto_->OwnPixels();
        DestroySegmentImage(display_, image_, shm_);
    }

    static bool SameScreen(const ScreenMetrics& a, const ScreenMetrics& b) {
        return a.Width == b.Width && a.Height == b.Height && a.LogicalLeft == b.LogicalLeft &&
               a.LogicalTop == b.LogicalTop;
    }

    std::unique_ptr<IScreenCapture> fallback_;
    ScreenMetrics lastScreen_; // of the last root size asked for
    int rootWidth_ = 0, rootHeight_ = 0;
    Display* display_ = nullptr;
    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool broken_ = false;
    bool fromFallback_ = false;
    std::thread toucher_;
    // Whether the capture still exists when the toucher's message arrives.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
    TBitmap* straightInto_ = nullptr; // the picture read straight into, if any
    // The band a read goes through before the screen-sized segment is ready,
    // and where its last read went.
    static constexpr int kBandBytes = 1 << 20;
    XImage* band_ = nullptr;
    XShmSegmentInfo bandShm_{};
    Display* bandDisplay_ = nullptr;
    bool readInBands_ = false;
    TBitmap* bandPicture_ = nullptr;
    TBitmap ownPicture_; // when no picture is read straight into
};

} // namespace

std::unique_ptr<IScreenCapture> MakeX11ShmCapture(std::unique_ptr<IScreenCapture> fallback) {
    return std::make_unique<X11ShmCapture>(std::move(fallback));
}

} // namespace markora
