#include "surface/ScreenForm.h"

#include "platform/ScreenCapture.h"
#include "platform/Session.h"
#include "platform/ThreadPriority.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <system_error>

namespace markora {

namespace {
TShiftState ShiftOf(Qt::KeyboardModifiers m) {
    return TImage::ShiftStateOf(QGuiApplication::mouseButtons(), m);
}
} // namespace

TScreenForm::TScreenForm(TToolState& tools, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), tools_(tools), drawing_(tools),
      img1_(new TImage(this)) {
    setObjectName(QStringLiteral("ScreenForm"));
    setWindowTitle(QStringLiteral("Markora"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    img1_->setObjectName(QStringLiteral("Img1"));
    img1_->SetPicture(&drawing_.Picture());
    img1_->OnMouseDown = [this](TShiftState s, int x, int y) { drawing_.Img1MouseDown(s, x, y); };
    img1_->OnMouseMove = [this](TShiftState s, int x, int y) { drawing_.Img1MouseMove(s, x, y); };
    img1_->OnMouseUp = [this](TShiftState s, int x, int y) { drawing_.Img1MouseUp(s, x, y); };
    drawing_.Picture().Canvas().OnChange = [this](const TRect& r) { img1_->InvalidateRect(r); };
    drawing_.Refresh = [this](const TRect& r) { img1_->RefreshRect(r); };

    drawing_.TextBoxChanged = [this] { SyncTextBox(); };
    drawing_.FocusTextBox = [this] {
        if (edit1_ && edit1_->isVisible()) edit1_->setFocus(Qt::OtherFocusReason);
    };
    // The box is reset each time the surface shows; measuring its font here
    // would load the text tool's font before the tool window's first paint.
}

void TScreenForm::PrepareTextBox() {
    Edit1();
    // Loads the text tool's font now rather than at the first Start; an open
    // surface keeps the box it has.
    if (!isVisible()) drawing_.ResetTextBox();
}

TTextEdit* TScreenForm::Edit1() {
    if (!edit1_) {
        edit1_ = new TTextEdit(this);
        edit1_->SetReservedShortcuts(reservedShortcuts_);
        connect(edit1_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (!syncing_) drawing_.Edit1Change(text);
        });
        // The surface sees the box's keys first, as it sees its own.
        edit1_->installEventFilter(this);
        SyncTextBox();
    }
    return edit1_;
}

void TScreenForm::SetReservedShortcuts(QList<QKeySequence> keys) {
    reservedShortcuts_ = std::move(keys);
    if (edit1_) edit1_->SetReservedShortcuts(reservedShortcuts_);
}

void TScreenForm::SyncTextBox() {
    const TextBox& box = drawing_.Edit1;
    // A box not made yet takes the state when it is made.
    if (!edit1_ && !box.Visible) return;
    Edit1();
    syncing_ = true;
    if (edit1_->text() != box.Text) edit1_->setText(box.Text);
    syncing_ = false;
    edit1_->ApplyFont(box.Font);
    const double r = img1_->DevicePixelRatio();
    edit1_->setGeometry(qRound(box.Left / r), qRound(box.Top / r),
                        std::max(1, qRound(box.ClientWidth / r)),
                        std::max(1, qRound(box.ClientHeight / r)));
    if (box.Visible != edit1_->isVisible()) {
        edit1_->setVisible(box.Visible);
        // the box closed: the keys go back to the surface
        if (!box.Visible && isVisible()) setFocus(Qt::OtherFocusReason);
    }
}

bool TScreenForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit1_) {
        if (event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            FormKeyDown(ke->key(), ShiftOf(ke->modifiers()));
            QChar key;
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) key = QChar(13);
            if (ke->key() == Qt::Key_Escape) key = QChar(27);
            if (!key.isNull() && drawing_.Edit1KeyPress(key)) return true;
        } else if (event->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(event);
            FormKeyUp(ke->key(), ShiftOf(ke->modifiers()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TScreenForm::ApplyPointerStyle() {
    const int mode = PointerMode ? PointerMode() : 1;
    img1_->setCursor(mode == 2 ? Qt::BlankCursor : Qt::ArrowCursor);
}

void TScreenForm::Cover(const ScreenMetrics& m) {
    const QRect area(m.LogicalLeft, m.LogicalTop, m.LogicalWidth, m.LogicalHeight);
    img1_->SetDevicePixelRatio(m.DevicePixelRatio);
    // Set explicitly: without a window manager, maximising gives a small window.
    setGeometry(area);
    img1_->setGeometry(0, 0, area.width(), area.height());
}

void TScreenForm::PrepareBackingStore(const ScreenMetrics& m) {
    if (isVisible() || m.LogicalWidth <= 0 || m.LogicalHeight <= 0 ||
        !KeepsWindowsMadeAhead(QGuiApplication::platformName()))
        return;
    Cover(m);
    winId();
    QBackingStore* store = backingStore();
    if (!store) return;
    store->resize(size());
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
    auto* image = static_cast<QImage*>(device);
    // Written, page by page: only a write makes the virtual machine's host back
    // a page (asking the kernel to populate the pages leaves most of that cost
    // to the first paint). The surface is hidden, so nothing paints into the
    // image meanwhile, and the next show paints all of it; the show and the
    // destructor stop the thread and wait for it, so the image outlives it.
    // The thread takes only time no one else wants: a freeze that comes
    // right away must not wait for the X server or its own reads behind it,
    // and the first paint touches whatever pages are left.
    // constBits: bits() could detach the image into a copy of its own.
    auto* data = const_cast<uchar*>(image->constBits());
    const auto bytes = static_cast<std::size_t>(image->sizeInBytes());
    FinishPreparing();
    try {
        stopPreparing_ = false;
        toucher_ = std::thread([this, data, bytes] {
            LowerToIdlePriority();
            for (std::size_t i = 0; i < bytes && !stopPreparing_.load(std::memory_order_relaxed);
                 i += 4096)
                static_cast<volatile uchar*>(data)[i] = 0;
        });
    } catch (const std::system_error&) {
        // no thread: the first paint pays for the pages instead
    }
}

void TScreenForm::FinishPreparing() {
    stopPreparing_ = true;
    if (toucher_.joinable()) toucher_.join();
}

TScreenForm::~TScreenForm() {
    FinishPreparing();
}

void TScreenForm::ShowCovering(const ScreenMetrics& m) {
    FinishPreparing();
    Cover(m);
    if (IsWaylandSession(ReadSessionEnvironment())) {
        // Wayland compositors place windows themselves, and a tiling one fits a
        // screen-sized window into its layout; only full screen covers the
        // output there, XWayland included.
        winId();
        if (QScreen* screen = QGuiApplication::primaryScreen()) windowHandle()->setScreen(screen);
        if (isVisible() && isFullScreen())
            RepaintAll();
        else
            showFullScreen();
    } else if (isVisible()) {
        RepaintAll();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TScreenForm::RepaintAll() {
    img1_->update();
}

void TScreenForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TScreenForm::FormShow() {
    ApplyPointerStyle();
    drawing_.ResetTextBox();
    img1_->resize(size());
}

void TScreenForm::closeEvent(QCloseEvent* event) {
    event->accept(); // the surface hides
    if (tools_.FreezeState != FreezeStates::Finishing && OnClosedByUser) OnClosedByUser();
}

void TScreenForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event->key(), ShiftOf(event->modifiers()));
    QWidget::keyPressEvent(event);
}

void TScreenForm::keyReleaseEvent(QKeyEvent* event) {
    FormKeyUp(event->key(), ShiftOf(event->modifiers()));
    QWidget::keyReleaseEvent(event);
}

void TScreenForm::FormKeyDown(int, TShiftState shift) {
    // Re-track the current point in place, now under the Shift constraint; the
    // left button of the last mouse event keeps a drag a drag.
    if (shift.Contains(TShiftState::ssShift))
        drawing_.TrackInPlace(shift | drawing_.LastMouseShift);
}

void TScreenForm::FormKeyUp(int key, TShiftState shift) {
    if (key != Qt::Key_Shift) return;
    const QPoint p = img1_->ToPicture(img1_->mapFromGlobal(QCursor::pos()));
    drawing_.TrackPointer(shift | drawing_.LastMouseShift, p.x(), p.y());
}

void TScreenForm::contextMenuEvent(QContextMenuEvent* event) {
    if (popupMenu_) popupMenu_->popup(event->globalPos());
}

} // namespace markora
