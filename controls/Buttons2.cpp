#include "controls/Buttons2.h"

#include "controls/SystemColors.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShortcut>

namespace markora {

namespace {
std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

void TBitBtn2::SetHelpHandler(std::function<void(int)> handler) {
    HelpHandler() = std::move(handler);
}

TBitBtn2::TBitBtn2(QWidget* owner) : QPushButton(owner) {
    renderer_.OnBitmapChange = [this] { update(); };
    // Enter is handled here and by the dialog's default button alone; an
    // auto-default button would also take over the default role while focused.
    setAutoDefault(false);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    escape_->setEnabled(false);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible()) click();
    });
    connect(this, &QAbstractButton::clicked, this, &TBitBtn2::Click);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TBitBtn2::~TBitBtn2() {
    inTeardown_ = true;
    // The base destructor gives the focus away, which would call back into a
    // button that is already half gone.
    disconnect(qApp, nullptr, this, nullptr);
}

void TBitBtn2::SetCancel(bool v) {
    cancel_ = v;
    escape_->setEnabled(v);
}

void TBitBtn2::SetDefault(bool v) {
    setDefault(v);
    // Who shows the active look may change with the default role.
    FocusChanged(QApplication::focusWidget());
}

TBitBtnKind TBitBtn2::Kind() {
    if (kind_ != bkCustom) {
        const TKindRole& role = KindRole(kind_);
        if (isDefault() != role.isDefault || cancel_ != role.isCancel ||
            modalResult_ != role.modalResult || glyphReplaced_)
            kind_ = bkCustom;
    }
    return kind_;
}

void TBitBtn2::SetKind(TBitBtnKind v) {
    if (v == kind_) return;
    if (v != bkCustom) {
        const TKindRole& role = KindRole(v);
        SetDefault(role.isDefault);
        SetCancel(role.isCancel);
        modalResult_ = role.modalResult;
        renderer_.SetSourceBitmap(&StockGlyph(v));
        SetNumGlyphs(2);
        glyphReplaced_ = false;
    }
    kind_ = v;
    update();
}

void TBitBtn2::SetGlyph(const QImage& glyph) {
    renderer_.SetSourceBitmap(&glyph);
    glyphReplaced_ = true;
    update();
}

void TBitBtn2::SetNumGlyphs(int n) {
    if (n > 4) n = 4;
    if (n != renderer_.CellCount()) {
        renderer_.SetCellCount(n);
        update();
    }
}

void TBitBtn2::SetMargin(int v) {
    if (v == margin_ || v < -1) return;
    margin_ = v;
    update();
}

void TBitBtn2::SetStyle(TButtonStyle v) {
    if (v == style_) return;
    style_ = v;
    update();
}

void TBitBtn2::SetStyle3D(int v) {
    if (v == style3D_) return;
    style3D_ = v;
    update();
}

void TBitBtn2::SetShadow(int v) {
    if (v == shadow_) return;
    shadow_ = v;
    update();
}

void TBitBtn2::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    GiveGlyphAgain();
    update();
}

void TBitBtn2::SetChecked(bool v) {
    if (v == renderer_.Checked()) return;
    renderer_.SetChecked(v);
    update();
}

void TBitBtn2::SetSelColor(TColor c) {
    if (c == renderer_.SelColor()) return;
    renderer_.SetSelColor(c);
    update();
}

void TBitBtn2::SetColor(TColor c) {
    color_ = c;
    update();
}

void TBitBtn2::SetFontColor(TColor c) {
    if (c == fontColor_) return;
    fontColor_ = c;
    update();
}

void TBitBtn2::GiveGlyphAgain() {
    // The images drop and are built again, at the new size or keying, on the next
    // paint. The renderer keeps the only copy, so it gets a copy of its own.
    const QImage glyph = renderer_.SourceBitmap();
    renderer_.SetSourceBitmap(&glyph);
    glyphReplaced_ = true;
}

void TBitBtn2::SetButtonStyle(bool active) {
    if (active == activeLook_) return;
    activeLook_ = active;
    repaint();
}

void TBitBtn2::FocusChanged(QWidget* now) {
    // Focus moving to another window (or to none, while the program is in the
    // background) leaves this window's active button as it is.
    if (!now || now->window() != window()) return;
    // The focused push button is the active one; while the focus is elsewhere,
    // the default button is.
    if (qobject_cast<QPushButton*>(now))
        SetButtonStyle(now == this);
    else
        SetButtonStyle(isDefault());
}

void TBitBtn2::Click() {
    if (kind_ == bkHelp) {
        for (QWidget* w = this; w; w = w->parentWidget()) {
            const int context = w->property("HelpContext").toInt();
            if (context != 0) {
                if (HelpHandler()) HelpHandler()(context);
                return;
            }
        }
    } else if (kind_ == bkClose) {
        if (QWidget* form = window(); form != this) {
            form->close();
            return;
        }
    }
    BaseClick();
}

void TBitBtn2::BaseClick() {
    QPointer<QDialog> dialog = qobject_cast<QDialog*>(window());
    if (dialog && modalResult_ != 0) dialog->setResult(modalResult_);
    const int result = modalResult_;
    emit OnClick(); // may delete this button; only locals are used below
    // The dialog closes after the handler, as a modal form's result would close it.
    if (result != 0 && dialog && dialog->isModal() && dialog->isVisible() &&
        dialog->result() == result)
        dialog->done(result);
}

void TBitBtn2::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const auto held =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (held == Qt::NoModifier) {
            Click();
            event->accept();
        } else {
            // Shift, Ctrl or Alt with Enter clicks nothing, neither this button
            // nor the dialog's default.
            event->accept();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

void TBitBtn2::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) update();
}

void TBitBtn2::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    // Sizes given before the button is first shown count as its creation size.
    if (handleCreated_ && event->size() != glyphSize_) {
        glyphSize_ = event->size();
        GiveGlyphAgain();
        update();
    }
}

void TBitBtn2::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    if (!handleCreated_) {
        // The face of the first state is ready before the first paint.
        handleCreated_ = true;
        glyphSize_ = size();
        renderer_.ImageForState(isEnabled() ? fcUp : fcDisabled, width() - 3, height() - 3,
                                transparent_);
    }
}

void TBitBtn2::paintEvent(QPaintEvent*) {
    if (inTeardown_) return;
    // The face is composed off screen: the focus frame inverts pixels, which only
    // a raster image does exactly on every platform.
    const qreal dpr = devicePixelRatioF();
    QImage face((QSizeF(size()) * dpr).toSize(), QImage::Format_RGB32);
    face.setDevicePixelRatio(dpr);
    {
        QPainter canvas(&face);
        TBitBtnPaint look;
        look.width = width();
        look.height = height();
        look.enabled = isEnabled();
        look.isDown = isDown();
        look.hasFocus = hasFocus();
        look.activeLook = activeLook_;
        look.faceColor = ResolveColor(color_, palette());
        look.font = font();
        look.fontColor = ResolveColor(fontColor_, palette());
        look.caption = text();
        look.margin = margin_;
        look.shadow = shadow_;
        look.transparent = transparent_;
        look.style3D = style3D_;
        PaintBitBtn(canvas, renderer_, look, palette());
    }
    QPainter(this).drawImage(0, 0, face);
}

} // namespace markora
