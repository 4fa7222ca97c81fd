#include "settings/SettingsStore.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace markora {

namespace {

constexpr int kBottomMargin = 21; // keeps the Start button's row on the screen

// A name used twice would only show as a lost value at some start. (Whether
// each row's accessors fit its type is checked by the store's tests: GCC with
// the undefined-behaviour sanitizer cannot compare function pointers in a
// constant expression.)
constexpr bool NamesAreUnique() {
    for (std::size_t i = 0; i < kStoredValues.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (std::string_view(kStoredValues[j].Name) == kStoredValues[i].Name) return false;
    return true;
}
static_assert(NamesAreUnique(), "every stored value has a name of its own");

bool Covered(const StoredValueSpec& row, const SettingsTargets& targets) {
    return !row.NeedsPrintLayout || targets.Print;
}

} // namespace

std::array<std::uint8_t, 8> DoubleToLittleEndian(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

std::optional<double> DoubleFromLittleEndian(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() != 8) return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(bytes[i]) << (8 * i);
    const double value = std::bit_cast<double>(bits);
    // NaN or infinity would reach the print dialog's fields and the page layout;
    // no close of ours writes one, so such bytes are damage.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::vector<std::string> LoadSettingsFrom(const ISettingsKey& key, const SettingsTargets& targets) {
    std::vector<std::string> ignored;
    for (const StoredValueSpec& row : kStoredValues) {
        if (!Covered(row, targets)) continue;
        const auto v = key.Read(row.Name);
        if (!v) continue;
        if (row.Type == StoredType::Double) {
            const auto d = v->kind == StoredValue::Kind::Binary ? DoubleFromLittleEndian(v->bytes)
                                                                : std::nullopt;
            if (d)
                row.SetDouble(targets, *d);
            else
                ignored.emplace_back(row.Name);
        } else if (v->kind == StoredValue::Kind::Integer) {
            // Booleans too are read as integers: any number other than 0 is true.
            row.SetInteger(targets, v->integer);
        } else {
            ignored.emplace_back(row.Name);
        }
    }
    return ignored;
}

void SaveSettingsTo(ISettingsKey& key, const SettingsTargets& targets) {
    for (const StoredValueSpec& row : kStoredValues) {
        if (!Covered(row, targets)) continue;
        if (row.Type == StoredType::Double) {
            const auto b = DoubleToLittleEndian(row.GetDouble(targets));
            key.Write(row.Name, StoredValue::Binary({b.begin(), b.end()}));
        } else {
            key.Write(row.Name, StoredValue::Integer(row.GetInteger(targets)));
        }
    }
}

WindowPosition ClampToolWindowPosition(WindowPosition stored, int screenRight, int screenBottom,
                                       int windowWidth) {
    // Negative positions stay: on a desktop with a screen left of or above the
    // primary one they are real places.
    return {std::min(stored.Left, screenRight - windowWidth),
            std::min(stored.Top, screenBottom - kBottomMargin)};
}

} // namespace markora
