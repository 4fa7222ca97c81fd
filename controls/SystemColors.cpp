/*
 * Turns a colour word into a QColor, directly from its RGB parts or, for a negative word, through
 * a switch from system colour index to palette role. Several indexes share a role, so system
 * colours that differ by number can come out equal.
 */
#include "controls/SystemColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace markora {

QColor ResolveColor(TColor c, const QPalette& pal) {
    if (c >= 0) return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
    // clWindowFrame, 0x80000006, leaves 6 here and so becomes WindowText.
    switch (c & 0xff) {
    case 1:
    case 4:
    case 30:
        return pal.color(QPalette::Window);
    case 2:
    case 13:
    case 27:
    case 28:
    case 29:
        return pal.color(QPalette::Highlight);
    case 3:
    case 12:
        return pal.color(QPalette::Mid);
    case 5:
        return pal.color(QPalette::Base);
    case 6:
    case 7:
    case 8:
    case 19:
        return pal.color(QPalette::WindowText);
    case 9:
    case 14:
        return pal.color(QPalette::HighlightedText);
    case 0:
    case 10:
    case 11:
    case 15:
        return pal.color(QPalette::Button);
    case 16:
        return pal.color(QPalette::Dark);
    case 17:
        // Names the Disabled group; the other roles come from the palette's current group.
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return pal.color(QPalette::ButtonText);
    case 20:
        return pal.color(QPalette::Light);
    case 21:
        return pal.color(QPalette::Shadow);
    case 22:
        return pal.color(QPalette::Midlight);
    case 23:
        return pal.color(QPalette::ToolTipText);
    case 24:
        return pal.color(QPalette::ToolTipBase);
    case 26:
        return pal.color(QPalette::Link);
    default:
        // Index 25 and those above 30 end here.
        return QColor(Qt::black);
    }
}

QColor ResolveColor(TColor c) {
    return ResolveColor(c, QGuiApplication::palette());
}

} // namespace markora
