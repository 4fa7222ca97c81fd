#pragma once

#include "palette/SelectionTables.h"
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

// The smallest positive code that no row of a table stores, as a settings file
// of another version or edited by hand may hold it; a row added to the table
// moves it on.
template <typename Rows, typename Code> int UnusedCode(const Rows& rows, Code codeOf) {
    for (int code = 1;; ++code) {
        bool taken = false;
        for (const auto& row : rows)
            taken = taken || codeOf(row) == code;
        if (!taken) return code;
    }
}
inline int UnusedToolCode() {
    return UnusedCode(kTools, [](const ToolChoice& t) { return t.Stored; });
}
inline int UnusedWidthStep() {
    return UnusedCode(kWidthSteps, [](const WidthStep& w) { return w.Step; });
}
inline int UnusedColourCode() {
    return UnusedCode(kColours, [](const ColourChoice& c) { return c.Code; });
}

} // namespace markora::test
