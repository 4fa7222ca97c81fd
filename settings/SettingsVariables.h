#pragma once

namespace markora {

// The program-wide settings, read at the tool window's first activation and
// written when it closes. Start values are the first-start defaults. Plain data
// down here so that the settings dialog can edit them in place; the program's
// one instance is palette's Settings().
struct SettingsVariables {
    int MauszeigerMode = 1; // 2 hides the pointer over the surface
    bool AutoOpen = false;  // freeze right after start
    bool AutoClose = false; // Done ends the program
    int StiftdickeMode = 3; // width step
    int FarbMode = 1;       // colour code
    int WerkzeugMode = 1;   // stored tool code
    // Start freezes the screen that holds the pointer instead of the primary one.
    bool ScreenUnderPointer = false;
    bool operator==(const SettingsVariables&) const = default;
};

} // namespace markora
