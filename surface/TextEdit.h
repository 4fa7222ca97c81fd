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

    // QLineEdit keeps this many pixels free left and right of its text, inside
    // any text margins; the box takes them away again (negative text margins), so
    // that a box exactly as wide as its text plus "xx" shows the text from its
    // left edge, where the text is drawn into the picture when committed.
    static constexpr int kLineEditMargin = 2;

  protected:
    bool event(QEvent* e) override;

  private:
    QList<QKeySequence> reserved_;
};

} // namespace markora
