// The picture on the Windows clipboard as Qt's Windows platform puts it there,
// read back through the Win32 clipboard as other programs read it: a
// device-independent bitmap (CF_DIB, CF_DIBV5) of the picture's size and
// pixels, and the device-dependent one Windows makes from it (CF_BITMAP).
#include "platform/Clipboard.h"
#include "output/ExportError.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <windows.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace markora {
namespace {

// A width that pads 24-bit rows, and a colour for every pixel of its own.
constexpr int kWidth = 7, kHeight = 5;
Pixel PixelAt(int x, int y) {
    return 0xFF000000u | Pixel(x * 36) << 16 | Pixel(y * 60) << 8 | Pixel(5 + 17 * (x + y));
}

class ClipboardDib : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The real clipboard is the Windows platform's; the offscreen one keeps
        // its data in the process.
        static int argc = 3;
        static char name[] = "test", option[] = "-platform", platform[] = "windows";
        static char* argv[] = {name, option, platform, nullptr};
        app_ = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete app_;
        app_ = nullptr;
    }
    void SetUp() override {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                pixels_[y * kWidth + x] = PixelAt(x, y);
        view_ = {pixels_, kWidth, kHeight, kWidth, 24, nullptr};
    }
    static inline QGuiApplication* app_ = nullptr;
    Pixel pixels_[kWidth * kHeight];
    PixelView view_;
};

// Another program may hold the clipboard open for a moment.
bool OpenTheClipboard() {
    for (int i = 0; i < 50; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

struct Dib {
    DWORD HeaderSize = 0;
    LONG Width = 0, Height = 0;
    WORD BitCount = 0;
    DWORD Compression = 0;
    std::vector<Pixel> Pixels; // top row first, 0xFFRRGGBB
};

// Reads a packed DIB of 24 or 32 bits: rows bottom-up for a positive height,
// three masks after a 40-byte header with BI_BITFIELDS (inside a V5 header),
// rows padded to 4 bytes.
std::optional<Dib> ReadDib(UINT format) {
    HANDLE data = GetClipboardData(format);
    if (!data) return std::nullopt;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
    if (!bytes) return std::nullopt;
    const SIZE_T size = GlobalSize(data);
    Dib dib;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    dib.HeaderSize = header->biSize;
    dib.Width = header->biWidth;
    dib.Height = header->biHeight;
    dib.BitCount = header->biBitCount;
    dib.Compression = header->biCompression;
    SIZE_T offset = header->biSize + header->biClrUsed * sizeof(RGBQUAD);
    if (header->biSize == sizeof(BITMAPINFOHEADER) && header->biCompression == BI_BITFIELDS)
        offset += 3 * sizeof(DWORD);
    const int rows = dib.Height < 0 ? -dib.Height : dib.Height;
    const SIZE_T stride = (SIZE_T(dib.Width) * dib.BitCount + 31) / 32 * 4;
    const int step = dib.BitCount / 8;
    if ((step == 3 || step == 4) && offset + stride * rows <= size) {
        for (int y = 0; y < rows; ++y) {
            const BYTE* row = bytes + offset + stride * SIZE_T(dib.Height < 0 ? y : rows - 1 - y);
            for (int x = 0; x < dib.Width; ++x) {
                const BYTE* p = row + x * step;
                dib.Pixels.push_back(0xFF000000u | Pixel(p[2]) << 16 | Pixel(p[1]) << 8 | p[0]);
            }
        }
    }
    GlobalUnlock(data);
    return dib;
}

TEST_F(ClipboardDib, PictureReadsBackAsDeviceIndependentBitmaps) {
    QtClipboard().PutPicture(view_);
    ASSERT_TRUE(OpenTheClipboard());
    const std::vector<Pixel> expected(pixels_, pixels_ + kWidth * kHeight);
    for (const UINT format : {UINT(CF_DIB), UINT(CF_DIBV5)}) {
        SCOPED_TRACE(format == CF_DIB ? "CF_DIB" : "CF_DIBV5");
        EXPECT_TRUE(IsClipboardFormatAvailable(format));
        const std::optional<Dib> dib = ReadDib(format);
        ASSERT_TRUE(dib.has_value());
        EXPECT_EQ(dib->Width, kWidth);
        EXPECT_EQ(dib->Height < 0 ? -dib->Height : dib->Height, kHeight);
        EXPECT_TRUE(dib->BitCount == 24 || dib->BitCount == 32) << dib->BitCount;
        EXPECT_TRUE(dib->Compression == BI_RGB || dib->Compression == BI_BITFIELDS)
            << dib->Compression;
        EXPECT_EQ(dib->Pixels, expected);
    }
    // What older programs read: a device-dependent bitmap of the same size.
    if (HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
        BITMAP info{};
        ASSERT_NE(GetObjectW(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmWidth, kWidth);
        EXPECT_EQ(info.bmHeight, kHeight);
    } else {
        ADD_FAILURE() << "no CF_BITMAP";
    }
    CloseClipboard();
}

// What another program leaves on the clipboard: a 32-bit DIB, one pixel per colour.
void PutOthersPicture(const std::vector<Pixel>& colours) {
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + colours.size() * 4;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(memory, nullptr);
    auto* bytes = static_cast<BYTE*>(GlobalLock(memory));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = LONG(colours.size());
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, colours.data(), colours.size() * 4);
    GlobalUnlock(memory);
    ASSERT_TRUE(OpenTheClipboard());
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_DIB, memory), nullptr);
    CloseClipboard();
}

// Another program holds the clipboard open throughout: the message, and the
// clipboard as it was.
TEST_F(ClipboardDib, HeldOpenGivesTheMessageAndLeavesTheOthersContent) {
    const std::vector<Pixel> others{0xFF123456u, 0xFFABCDEFu};
    PutOthersPicture(others);
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread holder([&] {
        if (OpenTheClipboard()) {
            SetEvent(opened);
            WaitForSingleObject(done, 30000);
            CloseClipboard();
        }
    });
    ASSERT_EQ(WaitForSingleObject(opened, 5000), WAIT_OBJECT_0);
    std::string message;
    try {
        QtClipboard().PutPicture(view_);
    } catch (const ExportError& e) {
        message = e.what();
    }
    SetEvent(done);
    holder.join();
    CloseHandle(opened);
    CloseHandle(done);
    EXPECT_EQ(message, "Zwischenablage kann nicht geöffnet werden");
    ASSERT_TRUE(OpenTheClipboard());
    const std::optional<Dib> dib = ReadDib(CF_DIB);
    CloseClipboard();
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(dib->Pixels, others);
}

} // namespace
} // namespace markora
