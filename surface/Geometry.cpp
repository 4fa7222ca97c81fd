#include "surface/Geometry.h"

#include "common/Helpers.h"

namespace markora {

EraserHalfSize EraserSize(int penWidth) {
    const int rx = RoundHalfEven(static_cast<long double>(penWidth) * 60 / 13);
    // halves to even: width 3 gives RX 14 and RY round(10.5) = 10
    const int ry = RoundHalfEven(static_cast<long double>(rx) * 3 / 4);
    return {rx, ry};
}

} // namespace markora
