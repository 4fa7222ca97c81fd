#pragma once

#include "canvas/Canvas.h"

#include <QKeySequence>
#include <QLineEdit>
#include <QList>

namespace markora {

// Edit1: the borderless silver box the text is typed into. The program's own
// shortcuts win over the edit control's (Ctrl+C copies the picture, Ctrl+Backspace
// undoes), as they do everywhere else on the surface.
class TTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTextEdit(QWidget* parent = nullptr);

    void SetReservedShortcuts(QList<QKeySequence> keys) { reserved_ = std::move(keys); }
    void ApplyFont(const TFont& font);

    // Where QLineEdit puts its first character inside a frameless box whose height
    // is the font's: its fixed horizontal margin, no vertical offset.
    static constexpr int kInnerLeft = 2;
    static constexpr int kInnerTop = 0;

protected:
    bool event(QEvent* e) override;

private:
    QList<QKeySequence> reserved_;
};

} // namespace markora
