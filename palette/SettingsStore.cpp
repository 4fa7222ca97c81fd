/*
 * Carries the settings between named stored values and the program's variables, the print layout
 * and the window position. Loading and saving both walk kStoredValues by row and turn the row
 * number into a StoredSetting, whose case picks the variable, so the table and the enum must keep
 * the same order. Lengths travel as 8 bytes through the two little-endian converters. Loading does
 * not limit the window position; the caller passes it to ClampToolWindowPosition afterwards.
 */
#include "palette/SettingsStore.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace markora {

namespace {

constexpr int kBottomMargin = 21; // keeps the Start button's row on the screen

// Valid only for the four lengths LiRand to Hoehe, which must stay adjacent and in PrintField's
// order: Breite is 8 and LiRand 6 in StoredSetting, which gives 2, PrintField::Breite.
PrintField FieldOf(StoredSetting s) {
    return static_cast<PrintField>(int(s) - int(StoredSetting::LiRand));
}

} // namespace

// Shifts the value instead of copying its memory, so the host's byte order plays no part: 1.0 has
// the bits 0x3FF0000000000000 and gives six zero bytes, then 0xF0 and 0x3F.
std::array<std::uint8_t, 8> DoubleToLittleEndian(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    return bytes;
}

std::optional<double> DoubleFromLittleEndian(const std::vector<std::uint8_t>& bytes) {
    // The loop below reads exactly eight elements, so the length is checked first.
    if (bytes.size() != 8) return std::nullopt;
    std::uint64_t bits = 0;
    // Each byte is widened to 64 bits before the shift; as an int it could not be shifted by 32 or
    // more.
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(bytes[i]) << (8 * i);
    const double value = std::bit_cast<double>(bits);
    // NaN or infinity would reach the print dialog's fields and the page layout;
    // no close of ours writes one, so such bytes are damage.
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

// Each value stands alone: an absent one is passed over silently, an unusable one adds its name to
// the result, and loading goes on with the next row in both cases.
std::vector<std::string> LoadSettingsFrom(const ISettingsKey& key, const SettingsTargets& targets) {
    std::vector<std::string> ignored;
    SettingsVariables& vars = targets.Vars;
    // The Booleans are read as integers, so that any number other than 0 counts
    // as true, as a hand-edited file might have it.
    auto readInteger = [&](const char* name, auto apply) {
        const auto v = key.Read(name);
        if (!v) return;
        // Without this test a byte string would be applied as 0, the integer its StoredValue
        // carries.
        if (v->kind != StoredValue::Kind::Integer) {
            ignored.emplace_back(name);
            return;
        }
        apply(v->integer);
    };
    auto readDouble = [&](const char* name, auto apply) {
        const auto v = key.Read(name);
        if (!v) return;
        // A wrong kind, a wrong length and a number that is not finite all end as an empty d, and
        // so are reported alike.
        const auto d =
            v->kind == StoredValue::Kind::Binary ? DoubleFromLittleEndian(v->bytes) : std::nullopt;
        if (!d) {
            ignored.emplace_back(name);
            return;
        }
        apply(*d);
    };

    for (std::size_t row = 0; row < kStoredValues.size(); ++row) {
        const char* name = kStoredValues[row].Name;
        using S = StoredSetting;
        const auto setting = static_cast<S>(row);
        // There is no default case, so a compiler that checks enum switches can point out a new
        // setting that is not handled here.
        switch (setting) {
        case S::MauszeigerMode:
            readInteger(name, [&](int v) { vars.MauszeigerMode = v; });
            break;
        case S::AutoOpen:
            readInteger(name, [&](int v) { vars.AutoOpen = v != 0; });
            break;
        case S::AutoClose:
            readInteger(name, [&](int v) { vars.AutoClose = v != 0; });
            break;
        case S::StiftdickeMode:
            readInteger(name, [&](int v) { vars.StiftdickeMode = v; });
            break;
        case S::FarbMode:
            readInteger(name, [&](int v) { vars.FarbMode = v; });
            break;
        case S::WerkzeugMode:
            readInteger(name, [&](int v) { vars.WerkzeugMode = v; });
            break;
        case S::LiRand:
        case S::ObRand:
        case S::Breite:
        case S::Hoehe:
            // Without a print layout the value is not even read, so it is not reported as ignored
            // either.
            if (targets.Print)
                readDouble(name, [&](double v) { targets.Print->SetField(FieldOf(setting), v); });
            break;
        case S::SeitRatio:
            if (targets.Print)
                readInteger(name, [&](int v) { targets.Print->SetSeitRatio(v != 0); });
            break;
        case S::WinPosLeft:
            readInteger(name, [&](int v) { targets.Window.Left = v; });
            break;
        case S::WinPosTop:
            readInteger(name, [&](int v) { targets.Window.Top = v; });
            break;
        case S::ScreenUnderPointer:
            readInteger(name, [&](int v) { vars.ScreenUnderPointer = v != 0; });
            break;
        }
    }
    return ignored;
}

void SaveSettingsTo(ISettingsKey& key, const SettingsTargets& targets) {
    const SettingsVariables& vars = targets.Vars;
    auto integer = [&](const char* name, std::int32_t v) {
        key.Write(name, StoredValue::Integer(v));
    };
    // Written as 1 or 0, which the load's test against 0 turns back into the same Boolean.
    auto boolean = [&](const char* name, bool v) { integer(name, v ? 1 : 0); };
    for (std::size_t row = 0; row < kStoredValues.size(); ++row) {
        const char* name = kStoredValues[row].Name;
        using S = StoredSetting;
        const auto setting = static_cast<S>(row);
        switch (setting) {
        case S::MauszeigerMode:
            integer(name, vars.MauszeigerMode);
            break;
        case S::AutoOpen:
            boolean(name, vars.AutoOpen);
            break;
        case S::AutoClose:
            boolean(name, vars.AutoClose);
            break;
        case S::StiftdickeMode:
            integer(name, vars.StiftdickeMode);
            break;
        case S::FarbMode:
            integer(name, vars.FarbMode);
            break;
        case S::WerkzeugMode:
            integer(name, vars.WerkzeugMode);
            break;
        case S::LiRand:
        case S::ObRand:
        case S::Breite:
        case S::Hoehe:
            // Without a print layout nothing is written under these names.
            if (targets.Print) {
                const auto b = DoubleToLittleEndian(targets.Print->Field(FieldOf(setting)));
                key.Write(name, StoredValue::Binary({b.begin(), b.end()}));
            }
            break;
        case S::SeitRatio:
            if (targets.Print) boolean(name, targets.Print->SeitRatio());
            break;
        case S::WinPosLeft:
            integer(name, targets.Window.Left);
            break;
        case S::WinPosTop:
            integer(name, targets.Window.Top);
            break;
        case S::ScreenUnderPointer:
            boolean(name, vars.ScreenUnderPointer);
            break;
        }
    }
}

// On a screen ending at 1920 and 1080, a window 300 wide stored at 1800, 1070 moves to 1620, 1059.
// Left and top are limited separately, and a window wider than a screen that starts at 0 gets a
// negative left.
WindowPosition ClampToolWindowPosition(WindowPosition stored, int screenRight, int screenBottom,
                                       int windowWidth) {
    // Negative positions stay: on a desktop with a screen left of or above the
    // primary one they are real places.
    return {std::min(stored.Left, screenRight - windowWidth),
            std::min(stored.Top, screenBottom - kBottomMargin)};
}

} // namespace markora
