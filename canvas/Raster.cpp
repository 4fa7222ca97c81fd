#include "canvas/Raster.h"

#include "canvas/Bitmap.h"
#include "canvas/Canvas.h"

#include <algorithm>
#include <cmath>

namespace markora {

namespace {

// Boundaries exactly on a pixel centre count as inside; the tolerance absorbs
// floating-point noise so that symmetric figures stay symmetric.
constexpr double kEps = 1e-9;

long long CeilIn(double v) {
    return static_cast<long long>(std::ceil(v - kEps));
}
long long FloorIn(double v) {
    return static_cast<long long>(std::floor(v + kEps));
}

// Interval of u where a*u + b lies in [lo, hi]; false when empty.
bool LinearRange(double a, double b, double lo, double hi, double& uLo, double& uHi) {
    if (a == 0) {
        if (b < lo - kEps || b > hi + kEps) return false;
        uLo = -INFINITY;
        uHi = INFINITY;
        return true;
    }
    double p = (lo - b) / a, q = (hi - b) / a;
    uLo = std::min(p, q);
    uHi = std::max(p, q);
    return true;
}

// Row span of a filled ellipse with centre (cx, cy) and semi-axes (a, b), testing
// pixel centres; false when the row misses it.
bool EllipseRow(double cx, double cy, double a, double b, long long y, double& lo, double& hi) {
    if (a <= 0 || b <= 0) return false;
    double t = (static_cast<double>(y) - cy) / b;
    double s = 1.0 - t * t;
    if (s < -kEps) return false;
    double half = a * std::sqrt(std::max(0.0, s));
    lo = cx - half;
    hi = cx + half;
    return true;
}

} // namespace

void SpanSet::Add(long long y, long long x0, long long x1) {
    if (y < clip_.Top || y >= clip_.Bottom) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max<long long>(x0, clip_.Left);
    x1 = std::min<long long>(x1, clip_.Right - 1);
    if (x0 > x1) return;
    spans_.push_back({static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
    merged_ = false;
}

const std::vector<Span>& SpanSet::Merged() {
    if (merged_) return spans_;
    std::sort(spans_.begin(), spans_.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (out > 0 && spans_[out - 1].y == spans_[i].y && spans_[i].x0 <= spans_[out - 1].x1 + 1) {
            spans_[out - 1].x1 = std::max(spans_[out - 1].x1, spans_[i].x1);
        } else {
            spans_[out++] = spans_[i];
        }
    }
    spans_.resize(out);
    merged_ = true;
    return spans_;
}

TRect SpanSet::Bounds() {
    const auto& s = Merged();
    if (s.empty()) return {};
    TRect r{s.front().x0, s.front().y, s.front().x1 + 1, s.back().y + 1};
    for (const Span& sp : s) {
        r.Left = std::min(r.Left, sp.x0);
        r.Right = std::max(r.Right, sp.x1 + 1);
    }
    return r;
}

void RasterThinLine(SpanSet& out, int x0, int y0, int x1, int y1) {
    const long long dx = static_cast<long long>(x1) - x0;
    const long long dy = static_cast<long long>(y1) - y0;
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const long long n = xMajor ? adx : ady; // pixels drawn: the end point is left out
    if (n == 0) return;
    const long long major0 = xMajor ? x0 : y0;
    const int majorStep = xMajor ? sx : sy;
    const long long minor0 = xMajor ? y0 : x0;
    const int minorStep = xMajor ? sy : sx;
    const long long aMinor = xMajor ? ady : adx;
    // Only the steps whose major coordinate lies inside the clip are visited.
    const long long lo = xMajor ? out.Clip().Left : out.Clip().Top;
    const long long hi = (xMajor ? out.Clip().Right : out.Clip().Bottom) - 1;
    long long iFirst, iLast;
    if (majorStep > 0) {
        iFirst = lo - major0;
        iLast = hi - major0;
    } else {
        iFirst = major0 - hi;
        iLast = major0 - lo;
    }
    iFirst = std::max<long long>(iFirst, 0);
    iLast = std::min<long long>(iLast, n - 1);
    for (long long i = iFirst; i <= iLast; ++i) {
        // minor offset = round(i * aMinor / n), halves away from the start point
        const __int128 num = static_cast<__int128>(2) * i * aMinor + n;
        const long long off = static_cast<long long>(num / (2 * static_cast<__int128>(n)));
        const long long major = major0 + majorStep * i;
        const long long minor = minor0 + minorStep * off;
        if (xMajor)
            out.AddPixel(major, minor);
        else
            out.AddPixel(minor, major);
    }
}

void RasterWideLine(SpanSet& out, int x0, int y0, int x1, int y1, int width) {
    const double r = width / 2.0;
    const double fx0 = x0, fy0 = y0, fx1 = x1, fy1 = y1;
    const double dx = fx1 - fx0, dy = fy1 - fy0;
    const double len2 = dx * dx + dy * dy, len = std::sqrt(len2);
    long long yTop = CeilIn(std::min(fy0, fy1) - r);
    long long yBottom = FloorIn(std::max(fy0, fy1) + r);
    yTop = std::max<long long>(yTop, out.Clip().Top);
    yBottom = std::min<long long>(yBottom, out.Clip().Bottom - 1);
    for (long long y = yTop; y <= yBottom; ++y) {
        // The capsule is convex and is the union of the two end discs and the band
        // between them, so the union of their row intervals is one interval.
        double lo = INFINITY, hi = -INFINITY;
        auto disc = [&](double cx, double cy) {
            double l, h;
            if (EllipseRow(cx, cy, r, r, y, l, h)) {
                lo = std::min(lo, l);
                hi = std::max(hi, h);
            }
        };
        disc(fx0, fy0);
        disc(fx1, fy1);
        if (len2 > 0) {
            const double ry = static_cast<double>(y) - fy0;
            double aLo, aHi, bLo, bHi;
            // along the segment: 0 <= u*dx + ry*dy <= len2; across: |u*dy - ry*dx| <= r*len
            if (LinearRange(dx, ry * dy, 0, len2, aLo, aHi) &&
                LinearRange(dy, -ry * dx, -r * len, r * len, bLo, bHi)) {
                double l = std::max(aLo, bLo), h = std::min(aHi, bHi);
                if (l <= h + kEps) {
                    lo = std::min(lo, fx0 + l);
                    hi = std::max(hi, fx0 + h);
                }
            }
        }
        if (lo <= hi) out.Add(y, CeilIn(lo), FloorIn(hi));
    }
}

void RasterThinRectangle(SpanSet& out, const TRect& box) {
    if (box.IsEmpty()) return;
    const long long l = box.Left, r = static_cast<long long>(box.Right) - 1;
    const long long t = box.Top, b = static_cast<long long>(box.Bottom) - 1;
    out.Add(t, l, r);
    if (b != t) out.Add(b, l, r);
    const long long yFirst = std::max<long long>(t + 1, out.Clip().Top);
    const long long yLast = std::min<long long>(b - 1, out.Clip().Bottom - 1);
    for (long long y = yFirst; y <= yLast; ++y) {
        out.AddPixel(l, y);
        if (r != l) out.AddPixel(r, y);
    }
}

void RasterWideRectangle(SpanSet& out, const TRect& box, int width) {
    if (box.IsEmpty()) return;
    const int l = box.Left, r = box.Right - 1, t = box.Top, b = box.Bottom - 1;
    RasterWideLine(out, l, t, r, t, width);
    RasterWideLine(out, r, t, r, b, width);
    RasterWideLine(out, r, b, l, b, width);
    RasterWideLine(out, l, b, l, t, width);
}

void RasterFilledRectangle(SpanSet& out, const TRect& box) {
    if (box.IsEmpty()) return;
    const long long yFirst = std::max<long long>(box.Top, out.Clip().Top);
    const long long yLast = std::min<long long>(box.Bottom, out.Clip().Bottom) - 1;
    for (long long y = yFirst; y <= yLast; ++y)
        out.Add(y, box.Left, box.Right - 1LL);
}

namespace {

// Row spans of the filled ellipse inscribed in the box, testing pixel centres;
// every row of the box gets at least its middle pixel(s), so thin ellipses stay
// connected at their flat ends.
bool FilledEllipseRow(const TRect& box, long long y, long long& lo, long long& hi) {
    if (y < box.Top || y >= box.Bottom) return false;
    const double cx = (static_cast<double>(box.Left) + box.Right - 1) / 2.0;
    const double cy = (static_cast<double>(box.Top) + box.Bottom - 1) / 2.0;
    double l, h;
    // extents in double: a box from far left to far right overflows an int
    const double a = (static_cast<double>(box.Right) - box.Left) / 2.0;
    const double b = (static_cast<double>(box.Bottom) - box.Top) / 2.0;
    if (!EllipseRow(cx, cy, a, b, y, l, h)) l = h = cx;
    lo = std::min(CeilIn(l), static_cast<long long>(std::floor(cx)));
    hi = std::max(FloorIn(h), static_cast<long long>(std::ceil(cx)));
    return true;
}

} // namespace

void RasterFilledEllipse(SpanSet& out, const TRect& box) {
    if (box.IsEmpty()) return;
    const long long yFirst = std::max<long long>(box.Top, out.Clip().Top);
    const long long yLast = std::min<long long>(box.Bottom, out.Clip().Bottom) - 1;
    for (long long y = yFirst; y <= yLast; ++y) {
        long long lo, hi;
        if (FilledEllipseRow(box, y, lo, hi)) out.Add(y, lo, hi);
    }
}

void RasterThinEllipse(SpanSet& out, const TRect& box) {
    if (box.IsEmpty()) return;
    // The outline is the filled ellipse's pixels that have a 4-neighbour outside it.
    const long long yFirst = std::max<long long>(box.Top, out.Clip().Top);
    const long long yLast = std::min<long long>(box.Bottom, out.Clip().Bottom) - 1;
    for (long long y = yFirst; y <= yLast; ++y) {
        long long lo, hi, upLo, upHi, dnLo, dnHi;
        FilledEllipseRow(box, y, lo, hi);
        const bool up = FilledEllipseRow(box, y - 1, upLo, upHi);
        const bool dn = FilledEllipseRow(box, y + 1, dnLo, dnHi);
        if (!up || !dn) {
            out.Add(y, lo, hi);
            continue;
        }
        const long long inLo = std::max({lo + 1, upLo, dnLo});
        const long long inHi = std::min({hi - 1, upHi, dnHi});
        if (inLo > inHi) {
            out.Add(y, lo, hi);
        } else {
            out.Add(y, lo, inLo - 1);
            out.Add(y, inHi + 1, hi);
        }
    }
}

namespace {

// The pen's band around an ellipse path with semi-axes a, b > 0, described by the
// curves parallel to the path at the distance r: the outer one bounds every point
// within r of the path, the inner one (where it exists) the points inside the
// path that are farther than r from it. Scaled ellipses would not do: away from
// the axes they come closer to the path than r, so the band of an elongated
// ellipse would thin out where it turns.
class EllipseBand {
  public:
    EllipseBand(double a, double b, double r) : a_(a), b_(b), r_(r) {
        // The inner curve keeps a hole only while the path's inscribed circle is
        // wider than the pen; where the path bends more sharply than the pen is
        // wide, the curve loops, and only its part from t0 to t1 bounds the hole.
        hasHole_ = r < std::min(a, b);
        if (!hasHole_) return;
        t0_ = b * b >= r * a ? 0.0 : ParamWhereNormalIs(r * a / b);
        t1_ = a * a >= r * b ? kHalfPi : ParamWhereNormalIs(r * b / a);
        holeTop_ = Offset(t1_, -r).Y;
        innerT_ = t0_;
    }
    double OuterTop() const { return b_ + r_; }
    // Half the width of the outer curve at the height y above the centre (0 <= y <= OuterTop).
    // Rows come one after the other, so each search starts where the last one ended.
    double OuterHalf(double y) {
        outerT_ = Solve([&](double t) { return Offset(t, r_); }, 0, kHalfPi, y, outerT_);
        return Offset(outerT_, r_).X;
    }
    // Half the width of the hole at the height y, or a negative value where there is none.
    double HoleHalf(double y) {
        if (!hasHole_ || y >= holeTop_) return -1;
        innerT_ = Solve([&](double t) { return Offset(t, -r_); }, t0_, t1_, y, innerT_);
        return Offset(innerT_, -r_).X;
    }

  private:
    struct Pt {
        double X, Y, DY; // DY: the rate of Y along t
    };
    static constexpr double kHalfPi = 1.57079632679489661923;
    // Path point at the parameter t moved by d along the outward normal (b cos t, a sin t).
    Pt Offset(double t, double d) const {
        const double c = std::cos(t), s = std::sin(t);
        const double n = std::sqrt(b_ * b_ * c * c + a_ * a_ * s * s);
        const double k = d / n;
        const double dk = -k * (a_ * a_ - b_ * b_) * s * c / (n * n);
        return {c * (a_ + k * b_), s * (b_ + k * a_), c * (b_ + k * a_) + s * a_ * dk};
    }
    // The parameter in [0, pi/2] where the normal's length sqrt(b²cos²t + a²sin²t) is n.
    double ParamWhereNormalIs(double n) const {
        const double s2 = (n * n - b_ * b_) / (a_ * a_ - b_ * b_);
        return std::asin(std::sqrt(std::clamp(s2, 0.0, 1.0)));
    }
    // On [lo, hi] the curve's height rises with t; the t where it reaches y. Newton
    // steps from the guess, falling back to halving the bracket where a step would
    // leave it.
    template <typename Curve>
    static double Solve(Curve curve, double lo, double hi, double y, double guess) {
        double t = std::clamp(guess, lo, hi);
        for (int i = 0; i < 100; ++i) {
            const Pt p = curve(t);
            const double e = p.Y - y;
            if (e == 0) break;
            (e < 0 ? lo : hi) = t;
            double next = p.DY > 0 ? t - e / p.DY : lo - 1;
            if (!(next > lo && next < hi)) next = (lo + hi) / 2;
            if (std::fabs(next - t) <= 1e-15) break;
            t = next;
        }
        return t;
    }

    double a_, b_, r_;
    bool hasHole_ = false;
    double t0_ = 0, t1_ = kHalfPi, holeTop_ = 0;
    double outerT_ = 0, innerT_ = 0;
};

} // namespace

void RasterWideEllipse(SpanSet& out, const TRect& box, int width) {
    if (box.IsEmpty()) return;
    // A band of the pen's width centred on the path through the outer pixel centres.
    const double r = width / 2.0;
    const double cx = (static_cast<double>(box.Left) + box.Right - 1) / 2.0;
    const double cy = (static_cast<double>(box.Top) + box.Bottom - 1) / 2.0;
    const double a = (static_cast<double>(box.Right) - box.Left - 1) / 2.0;
    const double b = (static_cast<double>(box.Bottom) - box.Top - 1) / 2.0;
    if (a == 0 || b == 0) {
        // a path of one column or one row is a straight stroke
        RasterWideLine(out, box.Left, box.Top, box.Right - 1, box.Bottom - 1, width);
        return;
    }
    EllipseBand band(a, b, r);
    const long long yFirst = std::max<long long>(CeilIn(cy - band.OuterTop()), out.Clip().Top);
    const long long yLast =
        std::min<long long>(FloorIn(cy + band.OuterTop()), out.Clip().Bottom - 1);
    for (long long y = yFirst; y <= yLast; ++y) {
        const double dy = std::min(std::fabs(static_cast<double>(y) - cy), band.OuterTop());
        const double half = band.OuterHalf(dy);
        const long long lo = CeilIn(cx - half), hi = FloorIn(cx + half);
        const double hole = band.HoleHalf(dy);
        if (hole > 0) {
            // pixels strictly inside the hole stay untouched
            const long long inLo = static_cast<long long>(std::floor(cx - hole + kEps)) + 1;
            const long long inHi = static_cast<long long>(std::ceil(cx + hole - kEps)) - 1;
            if (inLo <= inHi) {
                out.Add(y, lo, inLo - 1);
                out.Add(y, inHi + 1, hi);
                continue;
            }
        }
        out.Add(y, lo, hi);
    }
}

TRect ApplySpans(TBitmap& target, SpanSet& spans, TPenMode mode, Pixel colour) {
    const auto& runs = spans.Merged();
    for (const Span& s : runs) {
        Pixel* row = target.ScanLine(s.y);
        Pixel* p = row + s.x0;
        Pixel* end = row + s.x1 + 1;
        switch (mode) {
        case pmCopy:
            std::fill(p, end, colour);
            break;
        case pmMask:
            for (; p != end; ++p)
                *p &= colour;
            break;
        case pmNot:
            for (; p != end; ++p)
                *p ^= 0x00ffffffu;
            break;
        }
    }
    return spans.Bounds();
}

} // namespace markora
