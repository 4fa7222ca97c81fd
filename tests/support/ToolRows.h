#pragma once

#include "surface/Tools.h"

#include <stdexcept>

namespace markora::test {

// A tool's row by its code, so that a test names the tool it means and keeps
// meaning it when rows are added or reordered.
inline const ToolChoice& ToolByCode(ToolCodes code) {
    const ToolChoice* row = RowOf(code);
    if (!row) throw std::invalid_argument("no tool row for this code");
    return *row;
}

} // namespace markora::test
