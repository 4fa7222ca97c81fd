/*
 * Turns the pen width and the two points of a drag into outline sizes, font sizes, snapped end
 * points and arrow barbs. Nothing here keeps state, so equal arguments give equal results; the
 * drawing surface depends on that, because it removes an inverted outline by drawing the same one
 * again. The ratios over 13 come out whole at width 13.
 */
#include "surface/Geometry.h"

#include "common/Helpers.h"

#include <cmath>
#include <cstdlib>

namespace markora {

namespace {
constexpr long double kPi = 3.14159265358979323846264338327950288L;
}

EraserHalfSize EraserSize(int penWidth) {
    const int rx = RoundHalfEven(static_cast<long double>(penWidth) * 60 / 13);
    // halves to even: width 3 gives RX 14 and RY round(10.5) = 10
    const int ry = RoundHalfEven(static_cast<long double>(rx) * 3 / 4);
    return {rx, ry};
}

int CheckOutlineUnit(int penWidth) {
    return RoundHalfEven(static_cast<long double>(penWidth) * 4 / 13);
}

int CrossOutlineHalf(int penWidth) {
    return RoundHalfEven(static_cast<long double>(penWidth) * 10 / 13);
}

int TextSizeFor(int penWidth) {
    const int size = RoundHalfEven(static_cast<long double>(penWidth) * 24 / 13);
    // small widths get a little more, or the text would be hard to read
    return penWidth < 10 ? size + 3 : size;
}

// Tripled before the only rounding: width 3 gives 16.6 and so 17, where three times the rounded 6
// would be 18.
int GlyphSizeFor(int penWidth) {
    return RoundHalfEven(static_cast<long double>(penWidth) * 24 / 13 * 3);
}

TPoint ConstrainToLine(TPoint anchor, TPoint current) {
    const long long dx = static_cast<long long>(current.X) - anchor.X;
    const long long dy = static_cast<long long>(current.Y) - anchor.Y;
    const double adx = std::llabs(dx), ady = std::llabs(dy);
    // A vertical drag would divide by zero. A drag of no length also takes pi / 2 and reaches the
    // last return, which gives the anchor.
    const double a = dx == 0 ? static_cast<double>(kPi / 2) : std::atan(ady / adx);
    if (std::fabs(a - static_cast<double>(kPi / 4)) <= static_cast<double>(kPi / 10)) {
        // Both extents become their mean: a drag of (100, 60) lies at about 31 degrees, 14 off the
        // diagonal, so k is 80 and it becomes (80, 80).
        const long long k = RoundHalfEven((static_cast<long double>(adx) + ady) / 2);
        return {static_cast<int>(anchor.X + SignOf(dx) * k),
                static_cast<int>(anchor.Y + SignOf(dy) * k)};
    }
    if (ady > adx) return {anchor.X, current.Y};
    return {current.X, anchor.Y};
}

TPoint ConstrainToSquare(TPoint anchor, TPoint current) {
    const long long dx = static_cast<long long>(current.X) - anchor.X;
    const long long dy = static_cast<long long>(current.Y) - anchor.Y;
    // A drag of (30, -50) becomes (30, -30); with either extent 0 the result is the anchor.
    const long long k = std::min(std::llabs(dx), std::llabs(dy));
    return {static_cast<int>(anchor.X + SignOf(dx) * k),
            static_cast<int>(anchor.Y + SignOf(dy) * k)};
}

int ArrowHeadLength(int penWidth) {
    // 0.7 times the width is taken to single precision first: that is what makes
    // the lengths 25 for width 7 and 73 for width 21 (24 and 74 in plain double).
    const float w = static_cast<float>(static_cast<long double>(penWidth) * 0.7L);
    return RoundHalfEven(5.0L * w);
}

ArrowBarbs ArrowHead(int x1, int y1, int x2, int y2, int penWidth) {
    const long double L = ArrowHeadLength(penWidth);
    float theta;
    if (x2 == x1) {
        // a head without shaft (both points equal) points upwards
        theta = y2 > y1 ? static_cast<float>(kPi / 2) : static_cast<float>(3 * kPi / 2);
    } else {
        // Rounded to single precision at each step: the arctangent, then the sum
        // that turns it into the right half turn.
        theta = static_cast<float>(
            std::atan(static_cast<long double>(static_cast<long long>(y2) - y1) /
                      static_cast<long double>(static_cast<long long>(x2) - x1)));
        // The arctangent covers only -90 to 90 degrees; these sums bring theta into 0 to 360. A
        // drag of (-10, 10) gives -45, then 135.
        if (x2 < x1)
            theta = static_cast<float>(static_cast<long double>(theta) + kPi);
        else if (y2 < y1)
            theta = static_cast<float>(static_cast<long double>(theta) + 2 * kPi);
    }
    const float beta = 0.34906584f; // 20 degrees
    const float phis[2] = {static_cast<float>(static_cast<long double>(theta) - beta),
                           static_cast<float>(static_cast<long double>(theta) + beta)};
    TPoint ends[2];
    for (int barb = 0; barb < 2; ++barb) {
        // A barb ends at the tip minus L times (cos phi, sin phi), with y counting downwards. The
        // branches fold phi so that sin(psi) is the unsigned y part, and sx and sy carry the
        // signs. The first barb's phi can drop below 0 and the second's can pass 360 degrees,
        // hence the different ranges.
        const long double phi = phis[barb];
        long double psi;
        int sx, sy; // signs of dx and dy
        if (barb == 0) {
            if (phi <= 0 || phi > 3 * kPi / 2) {
                psi = -phi, sx = -1, sy = +1;
            } else if (phi <= kPi / 2) {
                psi = kPi - phi, sx = -1, sy = -1;
            } else if (phi <= kPi) {
                psi = kPi - phi, sx = +1, sy = -1;
            } else {
                psi = phi - kPi, sx = +1, sy = +1;
            }
        } else {
            if (phi <= kPi / 2 || phi > 2 * kPi) {
                psi = phi, sx = -1, sy = -1;
            } else if (phi <= kPi) {
                psi = kPi - phi, sx = +1, sy = -1;
            } else if (phi <= 3 * kPi / 2) {
                psi = phi - kPi, sx = +1, sy = +1;
            } else {
                psi = phi - kPi, sx = -1, sy = +1;
            }
        }
        const float s = static_cast<float>(L * std::sin(psi));
        const long double ss = static_cast<long double>(s) * s;
        const int ady = RoundHalfEven(s);
        // The x part follows by Pythagoras. An arrow from (0, 0) to (100, 0) at width 7 has L 25
        // and s 8.55, so its barbs end at (77, 9) and (77, -9).
        const int adx = RoundHalfEven(std::sqrt(std::max(0.0L, L * L - ss)));
        ends[barb] = {x2 + sx * adx, y2 + sy * ady};
    }
    return {ends[0], ends[1]};
}

} // namespace markora
