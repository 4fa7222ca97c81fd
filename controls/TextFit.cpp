/*
 * Fits captions by trial: a caller's function measures the text, and the loops shrink the font or
 * drop words until it fits or nothing is left to reduce. No font is touched here, so the results
 * are only as good as the measuring.
 */
#include "controls/TextFit.h"

#include <algorithm>

namespace markora {

int FitCaptionPoints(int startPoints, int width, const std::function<int(int points)>& widthAt) {
    int points = startPoints;
    while (widthAt(points) > width && points > 1)
        --points;
    return points;
}

QString BarsToLineBreaks(const QString& caption) {
    QString text = caption;
    text.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return text;
}

namespace {

// Blanks and control characters count alike at both ends, line breaks included.
QString TrimBlanksAndControls(const QString& s) {
    qsizetype first = 0, last = s.size();
    while (first < last && s.at(first).unicode() <= 32)
        ++first;
    while (last > first && s.at(last - 1).unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}

// One side too large is enough.
bool TooBig(const TextSize& size, int w, int h) {
    return size.width > w || size.height > h;
}

} // namespace

FittedText FitLabelText(const QString& text, int w, int h, int startPoints,
                        const MeasureAt& measure) {
    FittedText fit{text, startPoints};
    TextSize box = measure(fit.text, fit.points);
    while (TooBig(box, w, h) && fit.points > 7) {
        --fit.points;
        box = measure(fit.text, fit.points);
    }

    QString suffix;
    while (TooBig(box, w, h) && !fit.text.isEmpty()) {
        // Trimmed first, so that blanks at the end don't count as a word.
        fit.text = TrimBlanksAndControls(fit.text);
        // Only a space parts words: "one\ntwo" goes as a whole.
        const qsizetype space = fit.text.lastIndexOf(QLatin1Char(' '));
        fit.text = space < 0 ? QString() : fit.text.left(space);
        suffix = fit.text.isEmpty() ? QStringLiteral("...") : QStringLiteral(" ...");
        // Measured with the dots, as they take up room too.
        box = measure(fit.text + suffix, fit.points);
    }
    fit.text += suffix;
    return fit;
}

int VerticalOffset(VerticalLayout layout, int boxHeight, int textHeight) {
    switch (layout) {
    case VerticalLayout::Bottom:
        return std::max(0, boxHeight - textHeight);
    case VerticalLayout::Center:
        // A negative difference is raised to 0.
        return std::max(0, (boxHeight - textHeight) / 2);
    case VerticalLayout::Top:
        break;
    }
    return 0;
}

} // namespace markora
