// The desktop portal's picture file as the capture decodes it: arbitrary bytes
// under an allocation limit. Each input gives a picture or a message, never
// both, and no picture larger than the limit. Qt's decoders are not
// instrumented, so coverage guides only through our side of the reading.
#include "platform/PortalPicture.h"

#include <QCoreApplication>
#include <QImageReader>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace markora;

namespace {

QCoreApplication* app = nullptr;
int qtLimit = 0; // Qt's allocation limit before any input

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

void TearDown() {
    delete app;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    app = new QCoreApplication(*argc, *argv);
    // The image plugins are found and loaded once, before the first input, so
    // that their lasting memory is not taken for a leak of one input.
    (void)QImageReader::supportedImageFormats();
    qtLimit = QImageReader::allocationLimit();
    std::atexit(TearDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte picks the limit, 1 to 16 MB, so that small headers reach it.
    const qint64 limit = qint64(1 + data[0] % 16) << 20;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString error;
    const QImage picture = DecodePortalPicture(bytes, limit, QStringLiteral("fuzz.png"), error);
    Check(picture.isNull() != error.isEmpty(), "a picture and a message, or neither");
    if (!picture.isNull()) {
        Check(picture.width() > 0 && picture.height() > 0, "an empty picture");
        Check(picture.sizeInBytes() <= limit, "a picture beyond the limit");
    }
    Check(QImageReader::allocationLimit() == qtLimit, "Qt's own limit not put back");
    return 0;
}
