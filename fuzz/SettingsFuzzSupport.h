#pragma once

// What both settings fuzzers share: a key in memory, a print layout that keeps
// what it is given, and the check that a load took exactly the values of the
// right type and that saving and loading again gives the same settings.
#include "settings/SettingsStore.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace markora::fuzz {

[[noreturn]] inline void Fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "FAIL: %s %s\n", what, detail.c_str());
    std::abort();
}

inline void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) Fail(what, detail);
}

class MemoryKey final : public ISettingsKey {
  public:
    std::map<std::string, StoredValue, std::less<>> values;
    std::optional<StoredValue> Read(std::string_view name) const override {
        const auto it = values.find(name);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    void Write(std::string_view name, const StoredValue& value) override {
        values[std::string(name)] = value;
    }
};

class KeepingPrintLayout final : public IPrintLayout {
  public:
    double fields[4] = {1.5, 2.5, 18.0, 12.0};
    bool seitRatio = true;
    double Field(PrintField f) const override { return fields[int(f)]; }
    void SetField(PrintField f, double cm) override {
        Check(std::isfinite(cm), "a print field got a value that is no number");
        fields[int(f)] = cm;
    }
    bool SeitRatio() const override { return seitRatio; }
    void SetSeitRatio(bool keep) override { seitRatio = keep; }
};

struct Targets {
    SettingsVariables vars;
    KeepingPrintLayout print;
    WindowPosition window{1228, 0};
    bool withPrint = true;
    SettingsTargets Get() { return {vars, withPrint ? &print : nullptr, window}; }
};

inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool SameSettings(const Targets& a, const Targets& b) {
    // Every variable, also one added later, is compared.
    bool same = a.vars == b.vars && a.window == b.window && a.print.seitRatio == b.print.seitRatio;
    for (int i = 0; i < 4; ++i)
        same = same && SameBits(a.print.fields[i], b.print.fields[i]);
    return same;
}

// The value a stored print length stands for, decoded here by hand: 8 bytes,
// least significant first, and only a finite number counts.
inline std::optional<double> LengthOf(const StoredValue& v) {
    if (v.kind != StoredValue::Kind::Binary || v.bytes.size() != 8) return std::nullopt;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | v.bytes[static_cast<std::size_t>(i)];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Loads `key` into fresh targets and checks every row against what the key
// holds; returns the loaded targets.
inline Targets LoadAndCheck(const ISettingsKey& key, bool withPrint) {
    Targets start;
    start.withPrint = withPrint;
    Targets t = start;
    const std::vector<std::string> ignored = LoadSettingsFrom(key, t.Get());

    Targets expected = start;
    std::vector<std::string> expectedIgnored;
    for (const auto& spec : kStoredValues) {
        const std::string name = spec.Name;
        const bool printRow = name.rfind("Drucken-", 0) == 0;
        if (printRow && !withPrint) continue;
        const auto v = key.Read(name);
        if (!v) continue;
        if (spec.Type == StoredType::Double) {
            const auto d = LengthOf(*v);
            if (!d) {
                expectedIgnored.push_back(name);
                continue;
            }
            const int field = name == "Drucken-LiRand"   ? 0
                              : name == "Drucken-ObRand" ? 1
                              : name == "Drucken-Breite" ? 2
                                                         : 3;
            expected.print.fields[field] = *d;
            continue;
        }
        if (v->kind != StoredValue::Kind::Integer) {
            expectedIgnored.push_back(name);
            continue;
        }
        const int n = v->integer;
        SettingsVariables& e = expected.vars;
        if (name == "MauszeigerMode")
            e.MauszeigerMode = n;
        else if (name == "AutoOpen")
            e.AutoOpen = n != 0;
        else if (name == "AutoClose")
            e.AutoClose = n != 0;
        else if (name == "StiftdickeMode")
            e.StiftdickeMode = n;
        else if (name == "FarbMode")
            e.FarbMode = n;
        else if (name == "WerkzeugMode")
            e.WerkzeugMode = n;
        else if (name == "Drucken-SeitRatio")
            expected.print.seitRatio = n != 0;
        else if (name == "WinPos-Left")
            expected.window.Left = n;
        else if (name == "WinPos-Top")
            expected.window.Top = n;
        else if (name == "ScreenUnderPointer")
            e.ScreenUnderPointer = n != 0;
        else // a row added later: its own setter stands in; the unit tests check its target
            spec.SetInteger(expected.Get(), n);
    }
    Check(SameSettings(t, expected), "loaded settings differ from what the key holds");
    std::string got, want;
    for (const auto& s : ignored)
        got += s + ' ';
    for (const auto& s : expectedIgnored)
        want += s + ' ';
    Check(got == want, "ignored names", "got [" + got + "] want [" + want + "]");
    return t;
}

// Whatever was loaded is written back whole and reads back the same, with
// nothing ignored: a damaged file never survives a close.
inline void CheckSaveRoundTrip(Targets& loaded, ISettingsKey& fresh, bool withPrint) {
    SaveSettingsTo(fresh, loaded.Get());
    Targets again;
    again.withPrint = withPrint;
    const auto ignored = LoadSettingsFrom(fresh, again.Get());
    if (!ignored.empty()) Fail("saved settings read back with ignored values", ignored.front());
    // Settings outside the key's reach stay at the fresh start values.
    Check(SameSettings(again, loaded), "settings changed across save and load");
}

} // namespace markora::fuzz
