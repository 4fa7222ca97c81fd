// The settings loader on arbitrary typed values: what a damaged or hand-edited
// file can offer under each name once the file layer has typed it.
#include "SettingsFuzzSupport.h"

#include <cstdint>
#include <string_view>

using namespace markora;
using namespace markora::fuzz;

namespace {

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    std::uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    std::uint32_t Word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i)
            w = (w << 8) | Byte();
        return w;
    }

  private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const std::uint8_t flags = in.Byte();
    const bool withPrint = (flags & 1) == 0;

    MemoryKey key;
    for (const auto& spec : kStoredValues) {
        const std::uint8_t kind = in.Byte();
        switch (kind % 5) {
        case 0:
            break; // absent
        case 1:
            key.values[spec.Name] = StoredValue::Integer(static_cast<std::int32_t>(in.Word()));
            break;
        case 2: { // eight bytes: a double, or NaN and infinities from the bit pattern
            std::vector<std::uint8_t> b(8);
            for (auto& x : b)
                x = in.Byte();
            key.values[spec.Name] = StoredValue::Binary(std::move(b));
            break;
        }
        case 3: {
            std::vector<std::uint8_t> b(kind / 5 % 17);
            for (auto& x : b)
                x = in.Byte();
            key.values[spec.Name] = StoredValue::Binary(std::move(b));
            break;
        }
        case 4:
            key.values[spec.Name] = StoredValue::Other();
            break;
        }
    }
    // Names the program does not know stay out of every result.
    if (flags & 2) key.values["Drucken-Rand"] = StoredValue::Integer(7);
    if (flags & 4) key.values["mauszeigermode"] = StoredValue::Integer(2);

    Targets loaded = LoadAndCheck(key, withPrint);
    MemoryKey fresh;
    CheckSaveRoundTrip(loaded, fresh, withPrint);
    std::size_t printValues = 0;
    for (const auto& spec : kStoredValues)
        printValues += std::string_view(spec.Name).substr(0, 8) == "Drucken-";
    Check(fresh.values.size() ==
              (withPrint ? kStoredValues.size() : kStoredValues.size() - printValues),
          "saved value count");

    // A stored position is pulled back only towards the screen's right and
    // bottom edges, by a realistic screen.
    const int screenRight = 640 + static_cast<int>(in.Word() % 7000);
    const int screenBottom = 480 + static_cast<int>(in.Word() % 5000);
    const int windowWidth = 52 + in.Byte() % 200;
    const WindowPosition stored = loaded.window;
    const WindowPosition placed =
        ClampToolWindowPosition(stored, screenRight, screenBottom, windowWidth);
    Check(placed.Left <= stored.Left && placed.Top <= stored.Top, "clamp moved away");
    Check(placed.Left + windowWidth <= screenRight, "clamp left the window past the right edge");
    Check(placed.Top <= screenBottom - 21, "clamp left the window at the bottom");
    if (stored.Left + static_cast<long long>(windowWidth) <= screenRight)
        Check(placed.Left == stored.Left, "clamp moved a position that fits");
    if (stored.Top <= screenBottom - 21)
        Check(placed.Top == stored.Top, "clamp moved a position that fits");
    return 0;
}
