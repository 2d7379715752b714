/*
 * Joins the program's core to the window on the screen, in both directions. Qt's events and the
 * controls' own signals become event values that leave through one signal, Raised, while calls
 * from the core go on to the control, helper or dialog that does the work. Resize and window-state
 * events are put to the geometry helper, whose answer can hold back the Resize value. Construction
 * keeps an order: the controls are built before the helpers that take them, and connections are
 * made once both exist.
 */
#include "forms/gui/MainWindow.h"

#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include "forms/gui/AppIcon.h"
#include "forms/gui/ButtonStrip.h"
#include "forms/gui/DesignPalette.h"
#include "forms/gui/DesignUnits.h"
#include "forms/gui/DraggedFile.h"
#include "forms/gui/EditListBinding.h"
#include "forms/gui/EditListView.h"
#include "forms/gui/HelpWindow.h"
#include "forms/gui/KeyboardNavigation.h"
#include "forms/gui/MarkLabel.h"
#include "forms/gui/MenuTree.h"
#include "forms/gui/PassageListWindow.h"
#include "forms/gui/SpeedTrainerDialog.h"
#include "forms/gui/StripWheel.h"
#include "forms/gui/WindowAccess.h"
#include "forms/gui/WindowGeometry.h"
#include "forms/gui/WindowSurface.h"
#include "forms/gui/YesNoBox.h"
#include "input/KeyCodes.h"
#include "menu/gui/WindowOptions.h"
#include "player/Speed.h"
#include "timeline/gui/RulerWidget.h"
#include "timeline/Layout.h"
#include "timeline/RulerView.h"

using namespace Qt::StringLiterals;

namespace tw {

// CustomizeWindowHint drops the default title bar hints, so only those listed here apply; the
// maximise button is not among them.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint),
      m_labelDialogs(this)
{
    setObjectName(u"ToneWell"_s);
    setWindowTitle(u"Waiting..."_s);
    setWindowIcon(ApplicationIcon());
    setAttribute(Qt::WA_QuitOnClose);

    setFont(DesignFont());
    setPalette(DesignPalette());
    setAutoFillBackground(true);
    setAcceptDrops(true);

    m_geometry = new WindowGeometry(this);
    connect(m_geometry, &WindowGeometry::NormalPutBack, this, [this] { Q_EMIT Raised(Resize{}); });

    InstallWindowAccessibility();
    // The edit-list binding and the keyboard helper below are given these controls, and the
    // keyboard helper keeps its own copy of the struct, so it has to be filled in before they are
    // made.
    m_ui = BuildWindowControls(this);
    NameControlsForAssistiveTools(m_ui);
    m_menuTree = new MenuTree(this, SpeedSteps());
    m_binding = new EditListBinding(m_ui.list);
    m_keys = new KeyboardNavigation(this, m_ui);
    ConnectControls();
    // The design client rectangle; start-up sets the real place and the compact height.
    resize(Px(7365), Px(3180));
}

// The helpers are children, deleted only later by the base class destructor, so the
// application-wide filter has to go first. KeyboardNavigation's destructor removes it once more,
// which does no harm.
MainWindow::~MainWindow()
{
    // No key or focus change is reported while the controls are being taken down.
    qApp->removeEventFilter(m_keys);
}

void MainWindow::ConnectControls()
{
    // The rooms raise their events whole; what a control reports in its own terms becomes an
    // event here.
    auto* wheel = new StripWheel({m_ui.buttons, m_ui.moreButtons}, this);
    connect(wheel, &StripWheel::Raised, this, &MainWindow::Raised);
    connect(m_keys, &KeyboardNavigation::Raised, this, &MainWindow::Raised);
    connect(m_binding, &EditListBinding::Raised, this, &MainWindow::Raised);
    connect(m_menuTree, &MenuTree::Raised, this, &MainWindow::Raised);
    connect(m_ui.markLabel, &MarkLabel::Raised, this, &MainWindow::Raised);
    // Both strips report the same four values, so each gets an event type of its own; that is how
    // a receiver tells a press on one strip from a press on the other.
    connect(m_ui.buttons, &ButtonStrip::Pressed, this, [this](int button, int shift, double x, double width) {
        Q_EMIT Raised(TransportPress{button, shift, x, width});
    });
    connect(m_ui.moreButtons, &ButtonStrip::Pressed, this, [this](int button, int shift, double x, double width) {
        Q_EMIT Raised(MorePress{button, shift, x, width});
    });
    connect(m_ui.ruler, &RulerWidget::RulerPressed, this,
            [this](int button, int shift, double x) { Q_EMIT Raised(RulerPress{button, shift, x}); });
    const std::pair<QPushButton*, Op> listButtons[] = {{m_ui.butStore, Op::StoreEntry},
                                                       {m_ui.butPlay, Op::PlaySelectedEntry},
                                                       {m_ui.butDelete, Op::DeleteEntry},
                                                       {m_ui.butClear, Op::ClearEntries}};
    // The operation is captured by value, since the array and the loop's names are gone by the
    // time a button is clicked.
    for (const auto& [button, op] : listButtons)
        connect(button, &QPushButton::clicked, this, [this, op] { Q_EMIT Raised(Chosen{{op}}); });
}

// What only passes a call on to the control, room or box that does the work.
void MainWindow::SetEditList(EditList* list) { m_binding->SetList(list); }
DefaultButton MainWindow::CurrentDefaultButton() const { return m_keys->Default(); }
// Null until OpenHelp has first found its document, and null again if the window is deleted,
// because m_help is a QPointer.
HelpWindow* MainWindow::Help() const { return m_help; }

QString MainWindow::Caption() const { return windowTitle(); }
void MainWindow::SetCaption(const QString& text) { setWindowTitle(text); }
// The label changes in a queued call, so the new text is not on it yet when this returns.
void MainWindow::SetMarkLabel(const QString& text) { m_ui.markLabel->SetTextSoon(text); }
void MainWindow::OpenMarkTimesEdit() { m_ui.markLabel->OpenEdit(); }
void MainWindow::CloseMarkTimesEdit() { m_ui.markLabel->CloseEdit(); }
QString MainWindow::CaptionBoxText() const { return m_ui.captionBox->text(); }
void MainWindow::SetCaptionBoxText(const QString& text) { m_ui.captionBox->setText(text); }
// KeyboardNavigation does not filter out this focus reason, so moving the focus here raises a
// CaptionBoxFocus as a click would.
void MainWindow::FocusCaptionBox() { m_ui.captionBox->setFocus(Qt::OtherFocusReason); }
void MainWindow::SetEditControlsEnabled(bool enabled) { m_ui.SetEditControlsEnabled(enabled); }
// Goes through the keyboard helper rather than straight to the buttons, because its record of the
// default decides which button Enter clicks.
void MainWindow::SetDefaultButton(DefaultButton button) { m_keys->SetDefault(button); }

QRect MainWindow::WindowRect() const { return m_geometry->WindowRect(); }
void MainWindow::SetWindowRect(const QRect& twips) { m_geometry->SetWindowRect(twips); }
void MainWindow::SetWindowSize(const QSize& twips) { m_geometry->SetWindowSize(twips); }
QSize MainWindow::ScreenSize() const { return WindowGeometry::ScreenSize(); }
bool MainWindow::IsMinimised() const { return isMinimized(); }
void MainWindow::ShowWindow() { show(); }
// Waiting events are handled inside this call, so Raised can be emitted before it returns; a
// caller has to be ready for that.
void MainWindow::ProcessPendingEvents() { QCoreApplication::processEvents(); }

void MainWindow::DrawRulerBackground(const RulerBackground& bg) { m_ui.ruler->DrawBackground(bg); }
void MainWindow::DrawRulerOverlay(const RulerOverlay& overlay) { m_ui.ruler->DrawOverlay(overlay); }

void MainWindow::PopupMenu(QPoint screenPx) { m_menuTree->PopUp(screenPx); }

QPoint MainWindow::FocusedControlPoint() const
{
    // Just below the focused control's cell or entry, or below the control itself; the
    // window's corner when the focus is in no control of the window.
    QWidget* focused = QApplication::focusWidget();
    // The focus widget is the application's, so it can be null or belong to another window, such
    // as a dialog.
    if (!focused || focused->window() != this)
        return mapToGlobal(QPoint(0, 0));
    if (const auto* strip = qobject_cast<ButtonStrip*>(focused))
        return strip->mapToGlobal(strip->CellRect(strip->CurrentCell()).bottomLeft());
    if (focused == m_ui.list) {
        // An empty list has no current entry, which gives an invalid rectangle; the point then
        // falls through to below the whole list. The rectangle is in viewport coordinates, hence
        // the mapping through the viewport.
        const QRect entry = m_ui.list->visualRect(m_ui.list->currentIndex());
        if (entry.isValid())
            return m_ui.list->viewport()->mapToGlobal(entry.bottomLeft());
    }
    return focused->mapToGlobal(focused->rect().bottomLeft());
}
void MainWindow::SetLabelCommandsEnabled(bool enabled) { m_menuTree->SetDiscLinesEnabled(enabled); }
void MainWindow::SetSpeedChecked(int percent) { m_menuTree->SetSpeedChecked(percent); }
void MainWindow::SetLoopChecked(int passes, int waitMs) { m_menuTree->SetLoopChecked(passes, waitMs); }
std::optional<SpeedLadder> MainWindow::AskSpeedLadder(const SpeedLadder& suggested)
{
    // The namespace is needed: the plain name would find this member function, which takes one
    // argument. AskPassage does the same.
    return tw::AskSpeedLadder(this, suggested);
}
void MainWindow::SetPitchChecked(int semitones) { m_menuTree->SetPitchChecked(semitones); }
void MainWindow::OpenProgress(const QString& title, const QString& text, std::function<void()> cancelled)
{
    m_progress.Open(title, text, std::move(cancelled));
}
std::optional<Passage> MainWindow::AskPassage(const std::vector<Passage>& passages)
{
    return tw::AskPassage(this, passages);
}
bool MainWindow::OnTopChecked() const { return m_menuTree->Checked(Op::StayOnTop); }
void MainWindow::SetOnTopChecked(bool checked) { m_menuTree->SetChecked(Op::StayOnTop, checked); }
void MainWindow::SetWaveformChecked(bool checked) { m_menuTree->SetChecked(Op::ShowWaveform, checked); }
void MainWindow::SetStayOnTop(bool onTop) { ApplyStayOnTop(this, onTop); }
void MainWindow::SetClipboardText(const QString& text) { PlaceOnClipboard(text); }
void MainWindow::SetBusyCursor(bool busy) { m_busyCursor.Set(busy); }

QString MainWindow::AskFileToSave(const QString& title, const QString& suggestedName)
{
    return m_labelDialogs.AskFileToSave(title, suggestedName);
}

QString MainWindow::AskFileToOpen(const QString& title) { return m_labelDialogs.AskFileToOpen(title); }

// Takes the layout's twips and converts them to pixels. The strip moves sideways only and keeps
// its height in the window. The ruler's width is also kept for paintEvent, and the update is
// needed because the window paints that surface itself.
void MainWindow::ApplyLayout(const WindowLayout& layout)
{
    m_frameWidthPx = Px(layout.RulerWidth);
    m_ui.ruler->setFixedWidth(m_frameWidthPx);
    m_ui.buttons->move(Px(layout.ButtonsLeft), m_ui.buttons->y());
    update();
}

bool MainWindow::AskYesNo(const QString& title, const QString& question)
{
    YesNoBox box(title, question, this);
    // Blocks in an event loop of its own until the box is closed, so other events go on being
    // handled meanwhile. An answer other than Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::ShowError(const QString& title, const QString& text)
{
    QMessageBox::warning(this, title, text);
}

void MainWindow::ShowMessage(const QString& title, const QString& text)
{
    QMessageBox::information(this, title, text);
}

void MainWindow::OpenHelp(const QString& path)
{
    // A folder at this path is refused like a missing file, and a help window already open stays
    // as it is.
    if (!QFileInfo(path).isFile()) {
        ShowError(u"ToneWell Help"_s, u"The help document %1 could not be found."_s.arg(path));
        return;
    }
    // Made at first need and used again by later calls, as long as it has not been deleted.
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->ShowContents(path);
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    PaintWindowSurface(p, width(), m_frameWidthPx);
}

// Releases that a child control leaves unhandled come here too, with their position mapped to the
// window. The position is rounded to a whole pixel before it becomes twips.
void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT Raised(SurfaceRelease{MouseButtonCode(event->button()), ShiftState(event->modifiers()),
                                 at.x() * TwipsPerPixel, at.y() * TwipsPerPixel});
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A refused resize is neither reported nor noted as the normal geometry.
    if (!m_geometry->AcceptResize())
        return;
    // Directly connected receivers run before the next line, so a size they set is already in
    // place when the normal geometry is noted.
    Q_EMIT Raised(Resize{});
    m_geometry->NoteNormalGeometry();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_geometry->Moved();
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The type is tested first: font and palette changes made in the constructor can arrive here
    // before m_geometry exists.
    if (event->type() != QEvent::WindowStateChange || m_geometry->UndoStretch())
        return;
    const auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Only leaving the minimised state is reported here: minimised to normal raises a Resize,
    // normal to minimised does not.
    if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized())
        Q_EMIT Raised(Resize{});
}

// The close request is raised first, so directly connected receivers finish while the window still
// stands. The event is then accepted whatever they did; they have no way to refuse the close here.
void MainWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT Raised(CloseRequest{});
    if (m_help)
        m_help->close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Without a local file the proposed action is not accepted, so a drag of plain text, for
    // instance, is not taken.
    if (DraggedLocalFile(event->mimeData()))
        event->acceptProposedAction();
}

// The path is copied into the queued call, because the event and its data are gone when that call
// runs. If the window is destroyed first, Qt drops the call.
void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> path = DraggedLocalFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // What the drop leads to (a save question, a message) waits until the drop has finished:
    // the program the file came from is not kept waiting on a box here.
    QMetaObject::invokeMethod(
        this, [this, path = *path] { Q_EMIT Raised(Drop{path}); }, Qt::QueuedConnection);
}

} // namespace tw
