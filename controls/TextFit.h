#pragma once

#include <QString>

#include <functional>

namespace markora {

// Size of a text as the platform would lay it out.
struct TextSize {
    int width = 0;
    int height = 0;
};

// Measures a text at a font size in points.
using MeasureAt = std::function<TextSize(const QString& text, int points)>;

// The largest size from startPoints down to 1 point at which a one-line caption
// is no wider than `width`; 1 point (or startPoints, if already that small) when
// none fits.
int FitCaptionPoints(int startPoints, int width, const std::function<int(int points)>& widthAt);

// Every "|" of a label caption becomes a line break; "||" gives an empty line.
QString BarsToLineBreaks(const QString& caption);

struct FittedText {
    QString text;
    int points = 0;
};

// Fits a label text into w x h: first the font shrinks one point at a time down
// to 7 points (a font of 7 points or less is never reduced), then words go from
// the end with " ..." behind what is left ("..." when nothing is left, drawn even
// if it is itself too wide).
FittedText FitLabelText(const QString& text, int w, int h, int startPoints,
                        const MeasureAt& measure);

enum class VerticalLayout { Top, Center, Bottom };

// How far a text of height textHeight moves down in a box of height boxHeight;
// never up, so a text taller than the box starts at its top.
int VerticalOffset(VerticalLayout layout, int boxHeight, int textHeight);

} // namespace markora
