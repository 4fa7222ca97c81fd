#pragma once

#include <QImage>

namespace markora {

// Ready-made roles of a bitmap button.
enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

// What a kind sets on its button.
struct TKindRole {
    const char* picture; // name of the stock picture, "" for bkCustom
    int modalResult;
    bool isDefault;
    bool isCancel;
};
const TKindRole& KindRole(TBitBtnKind kind);

// The stock picture of a kind, made on first use and shared by all buttons until
// the program ends: a 16-colour strip of two 18 x 18 cells (19 high for bkAll),
// the picture and its disabled look, on an olive background that is the key
// colour. bkCustom has none (an empty image).
const QImage& StockGlyph(TBitBtnKind kind);

} // namespace markora
