#include "palette/ToolForm.h"

#include "controls/FormKit.h"
#include "output/ClipboardCommand.h"
#include "output/SaveCommand.h"
#include "palette/Glyphs.h"
#include "palette/ToolbarLayout.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/SaveDialog.h"
#include "platform/ScreenChoice.h"
#include "platform/SwayPlacement.h"
#include "platform/Ticks.h"
#include "platform/WindowFrame.h"
#include "platform/X11Stacking.h"
#include "settings/SettingsVars.h"
#include "surface/ScreenForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace markora {

namespace {

// How long after the first activation AutoOpen's freeze comes.
constexpr int kAutoOpenDelayMs = 250;

// When, after the surface was shown or activated, the tool window's place in
// the stack is checked again: a window manager may restack the window it has
// just mapped or focused after the program has heard of it, and takes longer
// on a loaded machine.
constexpr int kFrontCheckMs[] = {100, 300, 700, 1500, 3000};

// The tool window's texts besides those of the width, colour and tool rows. The
// form is made with the German ones; ApplyInterfaceTexts puts the English ones on
// at the first activation.
struct FormTexts {
    Wording Start; // the Start/Done button's hint and caption, and its menu item's
    Wording Done;
    const char* WidthMenu;
    const char* ColourMenu;
};
const FormTexts kGermanTexts{
    {"Bildschirm einfrieren und\r\nZeichenfunktion aktivieren", "Start"},
    {"Zeichenfunktionen abschalten\r\nund Bildschirm wieder herstellen", "Fertig"},
    "Strichdicke",
    "Farbe",
};
const FormTexts kEnglishTexts{
    {"Freeze screen\r\nand open toolbar", "Start"},
    {"Close toolbar and\r\nshow original screen", "Done"},
    "Size of pencil",
    "Color",
};

// What the tool window's logic asks of the drawing surface's window.
class ScreenFormWindow final : public ISurfaceWindow {
  public:
    explicit ScreenFormWindow(TScreenForm& surface) : surface_(surface) {}

    TPoint PointerPosition() override {
        // A hidden surface gets no outline: it would stay in the kept picture that
        // Save and Copy still hand out after Done.
        if (!surface_.isVisible()) return {-1, -1};
        const QPoint p = surface_.Img1()->ToPicture(surface_.Img1()->mapFromGlobal(QCursor::pos()));
        return {p.x(), p.y()};
    }
    void RepaintAll() override { surface_.RepaintAll(); }
    bool IsShown() override { return surface_.isVisible(); }

  private:
    TScreenForm& surface_;
};

bool IsPointerEvent(QEvent::Type t) {
    return t == QEvent::MouseMove || t == QEvent::Enter || t == QEvent::HoverEnter ||
           t == QEvent::HoverMove;
}

} // namespace

ToolWindowServices::ToolWindowServices() = default;
ToolWindowServices::ToolWindowServices(ToolWindowServices&&) noexcept = default;
ToolWindowServices& ToolWindowServices::operator=(ToolWindowServices&&) noexcept = default;
ToolWindowServices::~ToolWindowServices() = default;

TToolForm::TToolForm(ToolWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      services_(std::move(services)),
      settings_(services_.Settings ? *services_.Settings : Settings()) {
    if (services_.Capture) services_.Capture->ReadStraightInto(&state_.OriginalImage);
    FormCreate();
}

TToolForm::~TToolForm() = default;

void TToolForm::FormCreate() {
    setObjectName(QStringLiteral("ToolForm"));
    setWindowTitle(QStringLiteral("Markora"));
    ApplyFormLook(*this, {.Face = FormFace::MsSansSerif, .BlackText = false});
    if (!services_.SaveDialog) services_.SaveDialog = std::make_unique<QtSaveDialog>(this);
    if (!services_.Messages) services_.Messages = std::make_unique<QtMessages>(this);
    if (!services_.WaitCursor) services_.WaitCursor = std::make_unique<QtWaitCursor>();
    if (!services_.Clipboard) services_.Clipboard = std::make_unique<QtClipboard>();
    detachedSurface_ = std::make_unique<DrawingSurface>(state_);
    logic_ = std::make_unique<ToolWindowLogic>(state_, *detachedSurface_, settings_);

    firstActivation_ = true;
    startFertigBtn_ = new QPushButton(this);
    startFertigBtn_->setObjectName(QStringLiteral("StartFertigBtn"));
    startFertigBtn_->setGeometry(0, 0, kToolWindowClientWidth, kCollapsedClientHeight);
    startFertigBtn_->setFont(FormFont(11));
    connect(startFertigBtn_, &QPushButton::clicked, this, [this] { StartFertigBtnClick(); });
    // Esc presses the Start/Done button while the tool window has the focus.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] { StartFertigBtnClick(); });

    BuildToolbar();
    BuildPopupMenu();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(kAutoOpenDelayMs);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });

    CollapseToolWindow();
    PlaceTopRight();
    state_.ToolCode = ToolCodes::None;
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this](QScreen* screen) { ScreenRemoved(screen); });
    installEventFilter(this);
    setMouseTracking(true);
    // The hints are wanted most while drawing, when the surface is the active
    // window; Qt shows them over the active window only unless told otherwise.
    // A hint window never takes the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

void TToolForm::ChoiceGroup::Check(int index) const {
    Buttons[std::size_t(index)]->setChecked(true);
    MenuItems[std::size_t(index)]->setChecked(true);
}

void TToolForm::ChoiceGroup::ApplyTexts(Language language) const {
    for (std::size_t i = 0; i < Faces.size(); ++i) {
        const Wording& texts = TextsIn(language, Faces[i]->German, Faces[i]->English);
        Buttons[i]->setToolTip(QString::fromUtf8(texts.Hint));
        MenuItems[i]->setText(QString::fromUtf8(texts.Caption));
    }
}

QToolButton* TToolForm::MakeButton(const ControlFace& face, ToolbarCell cell) {
    auto* b = new QToolButton(toolBar1_);
    b->setObjectName(QLatin1String(face.Button));
    b->setAutoRaise(true); // flat, no edges
    b->setIcon(ToolIcon(face.Image));
    b->setIconSize(QSize(kGlyphSize, kGlyphSize));
    b->setFocusPolicy(Qt::NoFocus);
    const TRect r = ToolButtonRect(cell.Row, cell.Column);
    b->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    b->installEventFilter(this);
    buttons_.insert(QLatin1String(face.Button), b);
    return b;
}

QAction* TToolForm::MakeMenuItem(const char* name, const char* shortcut,
                                 std::optional<Glyph> image) {
    auto* a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    if (shortcut) a->setShortcut(QKeySequence(QLatin1String(shortcut)));
    // The shortcuts work whichever of the program's windows has the focus.
    a->setShortcutContext(Qt::ApplicationShortcut);
    if (image) a->setIcon(ToolIcon(*image));
    addAction(a); // keeps the shortcut alive while the menu is closed
    menuItems_.insert(QLatin1String(name), a);
    return a;
}

template <typename Rows>
void TToolForm::BuildGroup(ChoiceGroup& group, ToolbarGroup place, const Rows& rows,
                           void (TToolForm::*pick)(int)) {
    // The commands are plain buttons; in each other group one face is chosen.
    const bool choice = place != ToolbarGroup::Commands;
    auto* buttons = choice ? new QButtonGroup(this) : nullptr;
    auto* items = choice ? new QActionGroup(this) : nullptr;
    for (int i = 0; i < int(rows.size()); ++i) {
        const ControlFace& face = rows[std::size_t(i)].Face;
        QToolButton* b = MakeButton(face, CellOf(place, i));
        QAction* a = MakeMenuItem(face.MenuItem, face.Shortcut, face.Image);
        if (choice) {
            b->setCheckable(true);
            buttons->addButton(b);
            a->setCheckable(true);
            items->addAction(a);
        }
        const auto run = [this, pick, i] { (this->*pick)(i); };
        connect(b, &QToolButton::clicked, this, run);
        connect(a, &QAction::triggered, this, run);
        group.Faces.push_back(&face);
        group.Buttons.push_back(b);
        group.MenuItems.push_back(a);
    }
}

void TToolForm::BuildToolbar() {
    toolBar1_ = new QWidget(this);
    toolBar1_->setObjectName(QStringLiteral("ToolBar1"));
    const TRect last = ToolButtonRect(kToolbarRows - 1, 1);
    toolBar1_->setGeometry(kToolbarLeft, kToolbarTop, 2 * kToolButtonWidth, last.Bottom);
    toolBar1_->setMouseTracking(true);
    toolBar1_->installEventFilter(this);
    BuildGroup(widths_, ToolbarGroup::Widths, kWidthSteps, &TToolForm::SelectWidthStep);
    BuildGroup(colours_, ToolbarGroup::Colours, kColours, &TToolForm::SelectColour);
    BuildGroup(tools_, ToolbarGroup::Tools, kToolFaces, &TToolForm::SelectTool);
    BuildGroup(commands_, ToolbarGroup::Commands, kCommands, &TToolForm::RunCommand);
}

void TToolForm::BuildPopupMenu() {
    popupMenu1_ = new QMenu(this);
    popupMenu1_->setObjectName(QStringLiteral("PopupMenu1"));
    connect(popupMenu1_, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    startFertig1_ = MakeMenuItem("StartFertig1", "F9", std::nullopt);
    startFertig1_->setText(QStringLiteral("Fertig"));
    connect(startFertig1_, &QAction::triggered, this, [this] { StartFertigBtnClick(); });
    popupMenu1_->addAction(startFertig1_);
    popupMenu1_->addSeparator();

    widthMenu_ = popupMenu1_->addMenu(QString());
    widthMenu_->setObjectName(QStringLiteral("Strichdicke1"));
    for (QAction* a : widths_.MenuItems)
        widthMenu_->addAction(a);
    colourMenu_ = popupMenu1_->addMenu(QString());
    colourMenu_->setObjectName(QStringLiteral("Farbe1"));
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        if (i > 0 && kColours[i].Mode != kColours[i - 1].Mode) colourMenu_->addSeparator();
        colourMenu_->addAction(colours_.MenuItems[i]);
    }
    popupMenu1_->addSeparator();
    for (int place = 0; place < int(kToolFaces.size()); ++place)
        for (std::size_t i = 0; i < kToolFaces.size(); ++i)
            if (kToolFaces[i].MenuPlace == place) popupMenu1_->addAction(tools_.MenuItems[i]);
    popupMenu1_->addSeparator();
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        if (kCommands[i].LineAbove) popupMenu1_->addSeparator();
        popupMenu1_->addAction(commands_.MenuItems[i]);
    }
    ApplyTexts(Language::German);
}

void TToolForm::ApplyTexts(Language language) {
    const FormTexts& form = TextsIn(language, kGermanTexts, kEnglishTexts);
    StartTexts& start = startTexts_;
    start.Captions[0] = QString::fromUtf8(form.Start.Caption);
    start.Captions[1] = QString::fromUtf8(form.Done.Caption);
    start.Hints[0] = QString::fromUtf8(form.Start.Hint);
    start.Hints[1] = QString::fromUtf8(form.Done.Hint);
    widthMenu_->setTitle(QString::fromUtf8(form.WidthMenu));
    colourMenu_->setTitle(QString::fromUtf8(form.ColourMenu));
    for (const ChoiceGroup* group : {&widths_, &colours_, &tools_, &commands_})
        group->ApplyTexts(language);
}

void TToolForm::AttachSurface(TScreenForm* surface) {
    surface_ = surface;
    surfaceWindow_ = std::make_unique<ScreenFormWindow>(*surface);
    logic_ = std::make_unique<ToolWindowLogic>(state_, surface->Drawing(), settings_,
                                               surfaceWindow_.get());
    QList<QKeySequence> reserved;
    for (QAction* a : std::as_const(menuItems_))
        if (!a->shortcut().isEmpty()) reserved << a->shortcut();
    surface->SetReservedShortcuts(reserved);
    surface->SetPopupMenu(popupMenu1_);
    surface->PointerMode = [this] { return settings_.MauszeigerMode; };
    // Closing the surface other than by Done ends the program.
    surface->OnClosedByUser = [this] { close(); };
    // Its activation, to check that the tool window is still in front.
    surface->installEventFilter(this);
    detachedSurface_.reset();
}

void TToolForm::SetClientHeight(int h) {
    setFixedSize(kToolWindowClientWidth, h);
}

void TToolForm::UpdateStartDoneButton() {
    const int i = state_.FreezeState == FreezeStates::Frozen ? 1 : 0;
    startFertigBtn_->setText(startTexts_.Captions[i]);
    startFertigBtn_->setToolTip(startTexts_.Hints[i]);
    startFertig1_->setText(startFertigBtn_->text());
}

void TToolForm::CollapseToolWindow() {
    SetClientHeight(kCollapsedClientHeight);
    KeepPlace();
    toolBar1_->hide();
    state_.FreezeState = FreezeStates::Collapsed;
    UpdateStartDoneButton();
}

void TToolForm::ExpandToolWindow() {
    SetClientHeight(ExpandedClientHeight());
    KeepPlace();
    toolBar1_->show();
    state_.FreezeState = FreezeStates::Frozen;
    UpdateStartDoneButton();
}

void TToolForm::PlaceTopRight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    MoveFrameTo(TopRightPlace(MetricsOf(screen), OuterFrame(*this).width()));
}

void TToolForm::MoveFrameTo(TPoint corner) {
    // move() places Qt's idea of the frame; shifting the window by what the
    // outer frame lacks keeps right whatever Qt thinks the frame is.
    move(pos() + QPoint(corner.X, corner.Y) - OuterFrame(*this).topLeft());
}

void TToolForm::KeepPlace() {
    if (place_.x() < 0 || !IsSwaySession()) return;
    PlaceOnSway(windowTitle(), place_);
    // sway centres an XWayland window again when it maps it or it takes up a new
    // size, and both reach sway after this request: ask again once they have.
    for (int ms : {150, 500})
        QTimer::singleShot(ms, this, [this] { PlaceOnSway(windowTitle(), place_); });
}

QPoint TToolForm::StoredPlace() const {
    return placeBeforeFreeze_ ? *placeBeforeFreeze_ : pos();
}

bool TToolForm::FreezeScreen() {
    if (!surface_ || freezing_) return false;
    const QScopedValueRollback<bool> busy(freezing_, true);
    // Chosen at each Start from the screens as they are now: a projector plugged
    // in since the last Start counts.
    QScreen* screen =
        settings_.ScreenUnderPointer ? ScreenUnderPointer() : QGuiApplication::primaryScreen();
    const ScreenMetrics metrics = MetricsOf(screen);
    // The tool window must not be part of the picture: hide it and give the
    // windows beneath 50 ms to repaint.
    hide();
    ProcessMessages();
    DelayMs(50);
    QString error;
    IScreenCapture* capture = services_.Capture.get();
    const bool ok = capture && capture->Grab(metrics, error);
    show();
    raise();
    if (!ok) {
        // Never show a black or stale picture as if the freeze had worked.
        services_.Messages->ShowErrorBox(
            (error.isEmpty() ? QStringLiteral("Der Bildschirminhalt konnte nicht gelesen werden.")
                             : error)
                .toStdString());
        return false;
    }
    capture->CopyTo(state_.OriginalImage);
    logic_->AdoptFrozenScreen();
    frozenScreen_ = screen;
    surfaceMapPending_ = true;
    surface_->ShowCovering(metrics);
    // When the window system shows it on the screen, its window's expose says so.
    if (QWindow* handle = surface_->windowHandle(); handle && handle != surfaceHandle_) {
        surfaceHandle_ = handle;
        handle->installEventFilter(this);
    }
    KeepAboveSurface(true);
    return true;
}

void TToolForm::KeepAboveSurface(bool keep) {
    if (!surface_) return;
    if (keep) {
        BringToFront();
        KeepInFront();
        return;
    }
    ++frontChecks_;
    surfaceMapPending_ = false;
    SetTransientFor(this, nullptr);
    raise();
}

void TToolForm::BringToFront() {
    // Window managers put a focused window that covers the whole screen in a layer
    // above "stay on top" windows. A window stays above the window it belongs to,
    // so while the surface is shown the tool window is made its transient.
    SetTransientFor(this, surface_);
    raise();
}

void TToolForm::KeepInFront() {
    const unsigned series = ++frontChecks_;
    for (int ms : kFrontCheckMs)
        QTimer::singleShot(ms, this, [this, series] {
            if (series == frontChecks_) CheckInFront();
        });
    CheckInFront();
}

void TToolForm::CheckInFront() {
    if (!surface_ || !surface_->isVisible() || state_.FreezeState == FreezeStates::Finishing)
        return;
    // Only when it is below: raising it otherwise would lift it over a dialog of
    // its own where no window manager keeps dialogs above their owner.
    if (IsStackedAbove(this, surface_) == false) BringToFront();
}

void TToolForm::StartFertigBtnClick() {
    switch (state_.FreezeState) {
    case FreezeStates::Collapsed:
        if (!FreezeScreen()) return;
        raise();
        activateWindow();
        ExpandToolWindow();
        // The toolbar goes where the user looks: the top right of the screen
        // frozen under the pointer. Done brings it back.
        if (settings_.ScreenUnderPointer && frozenScreen_) {
            if (!placeBeforeFreeze_) placeBeforeFreeze_ = pos();
            MoveFrameTo(TopRightPlace(MetricsOf(frozenScreen_), OuterFrame(*this).width()));
        }
        break;
    case FreezeStates::Frozen:
        if (settings_.AutoClose) {
            close();
            return;
        }
        EndFreeze();
        break;
    case FreezeStates::Finishing:
        break;
    }
}

void TToolForm::EndFreeze() {
    state_.FreezeState = FreezeStates::Finishing;
    // Let go of the surface first: a Wayland compositor closes a window whose
    // parent goes away, and closing the tool window ends the program.
    KeepAboveSurface(false);
    if (surface_ && surface_->isVisible()) surface_->close();
    CollapseToolWindow();
    if (placeBeforeFreeze_) {
        move(*placeBeforeFreeze_);
        placeBeforeFreeze_.reset();
    }
    emit FreezeEnded();
}

void TToolForm::ScreenRemoved(QScreen* screen) {
    // The system would move the surface onto another screen, where the picture
    // belongs nowhere. The freeze ends as by Done, but never ends the program,
    // whatever AutoClose says: the picture stays for Save, Copy and Print.
    if (state_.FreezeState != FreezeStates::Frozen || screen != frozenScreen_) return;
    EndFreeze();
}

template <typename Command> void TToolForm::WithoutOutline(Command command) {
    // A shortcut pressed over the surface finds the tool outline inverted into
    // the picture; it must not end up in the file or on the clipboard. Taking it
    // off the way a pointer leaving the surface does leaves an open text box open.
    DrawingSurface& surface = logic_->Surface();
    const bool outlineShown = surface.CurSet();
    surface.RemoveOutline();
    command(surface.Picture().View());
    if (outlineShown) ShowToolFeedback();
}

void TToolForm::DruckBtnClick() {
    HideToolFeedback();
    if (services_.Host) services_.Host->ShowPrintDialog();
}

void TToolForm::SaveBtnClick() {
    WithoutOutline([this](const PixelView& picture) {
        RunSaveCommand(picture, *services_.SaveDialog, *services_.Messages, *services_.WaitCursor);
    });
}

void TToolForm::ClipBtnClick() {
    WithoutOutline([this](const PixelView& picture) {
        RunClipboardCommand(picture, *services_.Clipboard, *services_.Messages);
    });
}

void TToolForm::InfoBtnClick() {
    HideToolFeedback();
    if (services_.Host) services_.Host->ShowInfoBox();
}

bool TToolForm::FreezePending() const {
    return timer1_->isActive() || freezing_;
}

void TToolForm::Timer1Timer() {
    timer1_->stop();
    ProcessMessages();
    StartFertigBtnClick();
}

void TToolForm::ApplySettings() {
    if (surface_) surface_->ApplyPointerStyle();
    // Codes outside the tables select nothing and stay as they are.
    for (int i = 0; i < int(kWidthSteps.size()); ++i)
        if (kWidthSteps[i].Step == settings_.StiftdickeMode) SelectWidthStep(i);
    for (int i = 0; i < int(kColours.size()); ++i)
        if (kColours[i].Code == settings_.FarbMode) SelectColour(i);
    for (int i = 0; i < int(kTools.size()); ++i)
        if (kTools[i].Stored == settings_.WerkzeugMode) SelectTool(i);
}

void TToolForm::FormActivate() {
    if (!firstActivation_) return;
    firstActivation_ = false; // set first: the steps below may activate the window again
    PlaceTopRight();
    if (services_.Host) services_.Host->LoadSettings(*this);
    ApplySettings();
    place_ = pos();
    KeepPlace();
    raise();
    // GNOME and KDE give a new utility window no focus when it appears, so F9
    // would go nowhere until the user clicks it. Asking, as the program the user
    // just started, gets it the focus there; where it has it already, nothing
    // is sent.
    if (!isActiveWindow()) activateWindow();
    if (services_.Host) services_.Host->ApplyInterfaceTexts(*this);
    UpdateStartDoneButton();
    // AutoOpen's freeze waits its quarter second, as the option always has; a
    // --toggle start was asked for by a key press and waits for nothing but
    // the settings read above. Both go through the timer, so that a second
    // --toggle arriving first can still call the freeze off.
    if (!settings_.AutoOpen && !freezeAtFirstActivation_) return;
    emit FreezeComing();
    timer1_->start(settings_.AutoOpen ? kAutoOpenDelayMs : 0);
}

void TToolForm::SelectWidthStep(int index) {
    widths_.Check(index);
    logic_->SelectWidth(kWidthSteps[std::size_t(index)]);
}

void TToolForm::SelectColour(int index) {
    colours_.Check(index);
    logic_->SelectColour(kColours[std::size_t(index)]);
}

void TToolForm::SelectTool(int index) {
    tools_.Check(index);
    logic_->SelectTool(kTools[std::size_t(index)]);
}

void TToolForm::RunCommand(int index) {
    switch (kCommands[std::size_t(index)].Command) {
    case ToolCommand::Undo:
        RueckgaengigBtnClick();
        return;
    case ToolCommand::Clear:
        ClearBtnClick();
        return;
    case ToolCommand::Print:
        DruckBtnClick();
        return;
    case ToolCommand::Save:
        SaveBtnClick();
        return;
    case ToolCommand::Copy:
        ClipBtnClick();
        return;
    case ToolCommand::Info:
        InfoBtnClick();
        return;
    }
}

bool TToolForm::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) FormActivate();
    // The first show has made the system's window, and with it the frame the
    // system draws; where that is not the frame the window was placed by, it
    // is placed again before it appears, so that it never shows beyond the
    // edge first.
    if (e->type() == QEvent::Show && firstActivation_ && OuterFrame(*this) != frameGeometry())
        PlaceTopRight();
    return QWidget::event(e);
}

bool TToolForm::ReportsPointerMove(QPoint global) const {
    // Qt hands one pointer event to several widgets: an Enter goes to the window,
    // the toolbar and the button alike, and a move over a button that does not
    // track the mouse goes on to the toolbar. Only the innermost control under the
    // pointer counts, as it would if each control reported its own moves.
    const QWidget* under = childAt(mapFromGlobal(global));
    if (!under) return rect().contains(mapFromGlobal(global));
    for (std::size_t i = 0; i < kToolFaces.size(); ++i)
        if (under == tools_.Buttons[i] && kToolFaces[i].KeepsOutline) return false;
    // the gaps between the groups report no moves either
    if (under == toolBar1_) return !InSeparator(toolBar1_->mapFromGlobal(global).y());
    return true;
}

bool TToolForm::eventFilter(QObject* watched, QEvent* e) {
    // The surface's own events only say where it stands; its pointer moves are
    // its own.
    if (surfaceHandle_ && watched == surfaceHandle_) {
        if (e->type() == QEvent::Expose && surfaceMapPending_ && surfaceHandle_->isExposed()) {
            // A window manager that reads the tool window's transient hint while
            // the surface is not yet one of its windows forgets whose it is, and
            // then stacks the focused surface over it for good; by the time the
            // surface is on the screen it knows both.
            surfaceMapPending_ = false;
            BringToFront();
            KeepInFront();
        }
        return false;
    }
    if (surface_ && watched == surface_) {
        if (e->type() == QEvent::WindowActivate) KeepInFront();
        return false;
    }
    if (IsPointerEvent(e->type()) && ReportsPointerMove(QCursor::pos()))
        HideToolFeedback(); // ToolBar1MouseMove
    return QWidget::eventFilter(watched, e);
}

void TToolForm::PopupMenu1Popup() {
    HideToolFeedback();
}

void TToolForm::contextMenuEvent(QContextMenuEvent* e) {
    // The same menu as on the surface, over the button, the toolbar or a gap,
    // collapsed or expanded.
    popupMenu1_->popup(e->globalPos());
    e->accept();
}

void TToolForm::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    closing_ = true;
    if (surface_) surface_->hide();
    state_.OriginalImage.SetSize(0, 0);
    state_.UndoImage.SetSize(0, 0);
    if (services_.Host) services_.Host->SaveSettings(*this);
    e->accept();
    QCoreApplication::quit();
}

} // namespace markora
