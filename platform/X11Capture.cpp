#include "platform/X11Capture.h"

#include "common/PixelMemory.h"
#include "platform/ScreenChoice.h"

#include <QGuiApplication>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <system_error>
#include <thread>

namespace markora {

namespace {

// X errors arrive asynchronously; while a call that may fail runs, they are
// caught here instead of ending the program.
int g_xError = 0;
int CatchXError(Display*, XErrorEvent* e) {
    g_xError = e->error_code;
    return 0;
}

class X11ShmCapture final : public IScreenCapture {
  public:
    explicit X11ShmCapture(std::unique_ptr<IScreenCapture> fallback)
        : fallback_(std::move(fallback)) {}
    ~X11ShmCapture() override { Release(); }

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
        for (int y = 0; y < image_->height; ++y) {
            // restrict: the rows never overlap, which lets the compiler copy them
            // several pixels at a time
            const Pixel* __restrict src = reinterpret_cast<const Pixel*>(image_->data + y * stride);
            Pixel* __restrict dst = target.ScanLine(y);
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | kOpaque;
        }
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
        if (!Prepare(display, r.Width(), r.Height())) return Read::Refused;
        FinishTouching(); // the server must not write while the toucher still does

        auto* old = XSetErrorHandler(CatchXError);
        g_xError = 0;
        const Bool ok = XShmGetImage(display, root, image_, r.Left, r.Top, AllPlanes);
        XSync(display, False);
        XSetErrorHandler(old);
        return ok && !g_xError ? Read::Done : Read::Refused;
    }

    // A kept image and segment of the screen's size, made anew when it changes.
    bool Prepare(Display* display, int w, int h) {
        if (image_ && display == display_ && w == image_->width && h == image_->height) return true;
        Release();
        // The pictures' buffers prepared for the primary screen fit no other.
        ReleasePreparedBuffersNotOf(std::size_t(w) * std::size_t(h) * sizeof(Pixel));
        const int screen = DefaultScreen(display);
        Visual* visual = DefaultVisual(display, screen);
        // Only the usual true-colour layout is copied directly: 32 bits a pixel
        // with red, green, blue in the bytes the pictures use.
        if (DefaultDepth(display, screen) < 24 || visual->red_mask != 0xff0000 ||
            visual->green_mask != 0x00ff00 || visual->blue_mask != 0x0000ff)
            return false;
        XImage* img = XShmCreateImage(display, visual, DefaultDepth(display, screen), ZPixmap,
                                      nullptr, &shm_, w, h);
        if (!img) return false;
        if (img->bits_per_pixel != 32) {
            XDestroyImage(img);
            return false;
        }
        shm_.shmid =
            shmget(IPC_PRIVATE, static_cast<size_t>(img->bytes_per_line) * h, IPC_CREAT | 0600);
        if (shm_.shmid < 0) {
            XDestroyImage(img);
            return false;
        }
        shm_.shmaddr = img->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        auto* old = XSetErrorHandler(CatchXError);
        g_xError = 0;
        const Bool attached =
            shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display, &shm_);
        XSync(display, False);
        XSetErrorHandler(old);
        // Marked for removal at once: the system frees it when both sides let go,
        // also when this process is killed.
        shmctl(shm_.shmid, IPC_RMID, nullptr);
        if (!attached || g_xError) {
            if (shm_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm_.shmaddr);
            img->data = nullptr;
            XDestroyImage(img);
            shm_ = {};
            return false;
        }
        image_ = img;
        display_ = display;
        return true;
    }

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
            toucher_ = std::thread([name, image] {
                Display* own = XOpenDisplay(name.constData());
                if (!own) return;
                auto* old = XSetErrorHandler(CatchXError);
                XShmGetImage(own, DefaultRootWindow(own), image, 0, 0, AllPlanes);
                XSync(own, False);
                XSetErrorHandler(old);
                XCloseDisplay(own);
                // And our side's first touch of every page, which the copy into
                // the picture would otherwise pay for.
                const volatile char* data = image->data;
                const std::size_t bytes = std::size_t(image->bytes_per_line) * image->height;
                for (std::size_t i = 0; i < bytes; i += 4096)
                    (void)data[i];
            });
        } catch (const std::system_error&) {
            // no thread: the first grab pays for the first touch instead
        }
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
        XShmDetach(display_, &shm_);
        XSync(display_, False);
        shmdt(shm_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        shm_ = {};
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
    TBitmap* straightInto_ = nullptr; // the picture read straight into, if any
};

} // namespace

std::unique_ptr<IScreenCapture> MakeX11ShmCapture(std::unique_ptr<IScreenCapture> fallback) {
    return std::make_unique<X11ShmCapture>(std::move(fallback));
}

} // namespace markora
