#include "forms/gui/MainWindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QValidator>
#include <QWheelEvent>
#include <QWindow>

#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "forms/gui/AppIcon.h"
#include "forms/gui/ButtonStrip.h"
#include "forms/gui/EditListView.h"
#include "forms/gui/HelpWindow.h"
#include "forms/gui/MenuTree.h"
#include "forms/gui/YesNoBox.h"
#include "player/Speed.h"
#include "input/KeyCodes.h"
#include "menu/gui/WindowOptions.h"
#include "timeline/gui/RulerWidget.h"
#include "timeline/Layout.h"
#include "timeline/RulerView.h"
#include "types/Twips.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

int Px(int twips)
{
    return qRound(double(twips) / TwipsPerPixel);
}

QRect PxRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

// The window's heights are those of its outer frame, as stored; the client area is the outer
// height less the frame the window manager reports. A frame thinner than this allowance (the
// title bar and borders the layout was drawn with), or none at all (offscreen, or before the
// window manager has decorated the window), would show the edit-list area below the etched
// rule of the compact layout; the allowance is taken instead, so compact always ends at the
// rule and expanded always shows the whole edit-list area.
constexpr int FrameAllowanceTwips = CompactHeight - 1020;

const QColor WindowGrey(0xC0, 0xC0, 0xC0);
const QColor DarkGrey(0x80, 0x80, 0x80);
const QColor EtchLight(0xE0, 0xE0, 0xE0);

// A one-pixel rectangle outline without fill, in whole pixels so it stays crisp when scaled.
void Outline(QPainter& p, const QRect& r, const QColor& colour)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), colour);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), colour);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, const QRect& at)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(at);
    button->setEnabled(false);
    return button;
}

} // namespace

// The design's colours, every role of them: the grey of the window and of the picture strips,
// black text, white ground for the ruler, the caption box and the list, the dark blue of a
// selection. A desktop theme's colours are never mixed in: a dark theme's light text would
// stand on the grey, and its dark ground behind the ruler's black. The help window, the boxes
// and the popup menu are windows of their own and follow the theme whole.
QPalette DesignPalette()
{
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    QPalette p;
    const struct {
        QPalette::ColorRole role;
        QColor colour;
    } roles[] = {
        {QPalette::Window, WindowGrey},       {QPalette::WindowText, black},
        {QPalette::Button, WindowGrey},       {QPalette::ButtonText, black},
        {QPalette::Base, white},              {QPalette::AlternateBase, white},
        {QPalette::Text, black},              {QPalette::BrightText, white},
        {QPalette::Light, white},             {QPalette::Midlight, EtchLight},
        {QPalette::Mid, QColor(0xA0, 0xA0, 0xA0)}, {QPalette::Dark, DarkGrey},
        {QPalette::Shadow, black},            {QPalette::Highlight, QColor(0x00, 0x00, 0x80)},
        {QPalette::HighlightedText, white},   {QPalette::PlaceholderText, DarkGrey},
        {QPalette::Link, QColor(0x00, 0x00, 0xFF)}, {QPalette::LinkVisited, QColor(0x80, 0x00, 0x80)},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1)}, {QPalette::ToolTipText, black},
    };
    for (const auto& r : roles)
        p.setColor(r.role, r.colour);
    // Disabled controls show grey text, as the design's do.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, DarkGrey);
    p.setColor(QPalette::Disabled, QPalette::Highlight, DarkGrey);
    return p;
}

namespace {

// The caption box's text is the caption Store stores. A line break typed or pasted becomes a
// space as it enters, as the settings file would write it; a text that would outgrow what an
// entry can keep (an entry must fit in what a settings read gives back, or its caption would be
// cut at the next load) loses the end of what was just put in, on a character boundary, so no
// emoji or accented letter is ever cut in half. QLineEdit's own length limit cuts between the
// halves of a surrogate pair, so the limit is kept here instead.
class CaptionValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        input = tw::OneLineCaption(input);
        const qsizetype limit = tw::MaxCaptionLength();
        if (input.size() > limit) {
            // What was just inserted ends at the cursor; a text set as a whole has the cursor at
            // its end.
            const qsizetype excess = input.size() - limit;
            const qsizetype end = std::clamp<qsizetype>(pos, excess, input.size());
            const qsizetype start = tw::CaptionCutBefore(input, end - excess);
            input.remove(start, end - start);
            pos = int(start);
        }
        return Acceptable;
    }
};

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(u"ToneWell"_s);
    setWindowTitle(u"Waiting..."_s);
    setWindowIcon(ApplicationIcon());
    setAttribute(Qt::WA_QuitOnClose);

    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(8.25);
    setFont(font);

    setPalette(DesignPalette());
    setAutoFillBackground(true);
    setAcceptDrops(true);

    // How long the window manager's answers to an undone maximise are let pass.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(250);
    connect(m_settle, &QTimer::timeout, this, &MainWindow::PutBackNormalGeometry);

    BuildControls();
    // The design client rectangle; start-up sets the real place and the compact height.
    resize(Px(7365), Px(3180));

    // Key preview and the caption box's focus: one filter on the application, so a key is seen
    // before whichever control has the focus.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    if (m_busy)
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::BuildControls()
{
    m_ruler = new RulerWidget(this);
    m_ruler->setObjectName(u"Ruler"_s);
    m_ruler->setGeometry(PxRect(60, 90, 7245, 270));
    connect(m_ruler, &RulerWidget::RulerPressed, this, &MainWindow::RulerPressed);

    m_moreButtons = new ButtonStrip(ButtonStrip::Kind::More, this);
    m_moreButtons->setObjectName(u"MoreButtons"_s);
    m_moreButtons->move(Px(60), Px(435));
    connect(m_moreButtons, &ButtonStrip::Pressed, this, &MainWindow::MoreButtonsPressed);

    m_buttons = new ButtonStrip(ButtonStrip::Kind::Transport, this);
    m_buttons->setObjectName(u"Buttons"_s);
    m_buttons->move(Px(3750), Px(435));
    connect(m_buttons, &ButtonStrip::Pressed, this, &MainWindow::ButtonsPressed);

    m_markLabel = new QLabel(u"[00] 00:00.0 - [00] 00:00.0"_s, this);
    m_markLabel->setObjectName(u"EDLTimes"_s);
    m_markLabel->setGeometry(PxRect(105, 1170, 2040, 285));
    m_markLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_markLabel->setAutoFillBackground(true);
    FitMarkLabel();

    m_captionBox = new QLineEdit(this);
    m_captionBox->setObjectName(u"EDLCaption"_s);
    m_captionBox->setGeometry(PxRect(2145, 1125, 2535, 285));
    m_captionBox->setFrame(false); // Shape3 and Shape4 draw its sunken frame
    // The box holds what Store will store: one line, no longer than an entry can keep.
    m_captionBox->setValidator(new CaptionValidator(m_captionBox));
    m_captionBox->setEnabled(false);

    m_list = new EditListView(this);
    m_list->setObjectName(u"EDL"_s);
    m_list->setGeometry(PxRect(60, 1500, 4620, 1590));
    m_list->setFrameShape(QFrame::NoFrame); // Shape5 and Shape6 draw its sunken frame
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_list->setEnabled(false);
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (m_editList)
            m_editList->Select(index.row());
        Q_EMIT EntryDoubleClicked();
    });

    m_butStore = MakeButton(this, u"butStore"_s, u"&Store"_s, PxRect(4755, 1110, 750, 315));
    m_butPlay = MakeButton(this, u"butPlay"_s, u"&Play"_s, PxRect(4755, 1500, 750, 855));
    m_butDelete = MakeButton(this, u"butDelete"_s, u"&Delete"_s, PxRect(4755, 2415, 750, 315));
    m_butClear = MakeButton(this, u"butClear"_s, u"&Clear"_s, PxRect(4755, 2790, 750, 315));
    m_butPlay->setDefault(true);
    connect(m_butStore, &QPushButton::clicked, this, &MainWindow::StoreClicked);
    connect(m_butPlay, &QPushButton::clicked, this, &MainWindow::PlayClicked);
    connect(m_butDelete, &QPushButton::clicked, this, &MainWindow::DeleteClicked);
    connect(m_butClear, &QPushButton::clicked, this, &MainWindow::ClearClicked);

    // The strips come after the ruler, left to right as they stand; the design's order goes on
    // from there.
    setTabOrder(m_ruler, m_moreButtons);
    setTabOrder(m_moreButtons, m_buttons);
    setTabOrder(m_buttons, m_captionBox);
    setTabOrder(m_captionBox, m_list);
    setTabOrder(m_list, m_butStore);
    setTabOrder(m_butStore, m_butPlay);
    setTabOrder(m_butPlay, m_butDelete);
    setTabOrder(m_butDelete, m_butClear);

    // Every control takes the mouse itself, as controls do: a release over one, whichever
    // button, never reaches the free surface that opens the popup menu.
    for (QWidget* control : findChildren<QWidget*>())
        control->setAttribute(Qt::WA_NoMousePropagation);

    m_menuTree = new MenuTree(this, SpeedSteps());
    connect(m_menuTree, &MenuTree::TOCChosen, this, &MainWindow::MenuTOC);
    connect(m_menuTree, &MenuTree::EDLChosen, this, &MainWindow::MenuEDL);
    connect(m_menuTree, &MenuTree::OnTopChosen, this, &MainWindow::MenuOnTop);
    connect(m_menuTree, &MenuTree::ExportLabelsChosen, this, &MainWindow::MenuExportLabels);
    connect(m_menuTree, &MenuTree::ImportLabelsChosen, this, &MainWindow::MenuImportLabels);
    connect(m_menuTree, &MenuTree::SpeedChosen, this, &MainWindow::MenuSpeed);
}

void MainWindow::SetEditList(EditList* list)
{
    if (m_editList)
        disconnect(m_editList, nullptr, this, nullptr);
    m_editList = list;
    m_list->setModel(list);
    if (!list)
        return;
    // The model holds the selection; the view follows it and reports the user's choice to it.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncingSelection || !m_editList)
            return;
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        m_editList->Select(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(list, &EditList::SelectionChanged, this, [this](int index) {
        m_syncingSelection = true;
        if (index < 0) {
            // No current row either, so the view shows no focus frame on an unselected entry.
            m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        } else {
            const QModelIndex at = m_editList->index(index);
            m_list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
            m_list->scrollTo(at);
        }
        m_syncingSelection = false;
    });
}

HelpWindow* MainWindow::Help() const
{
    return m_help;
}

QString MainWindow::Caption() const
{
    return windowTitle();
}

void MainWindow::SetCaption(const QString& text)
{
    setWindowTitle(text);
}

void MainWindow::SetMarkLabel(const QString& text)
{
    // Reading the table of contents sets the label up to three times (both marks, then the
    // table's own text), and without a disc every status pass reads it: the label takes the
    // last text once the event loop is back, and a text it already shows changes nothing, so
    // such a pass neither repaints nor refits it.
    m_markText = text;
    if (m_markTextPending)
        return;
    m_markTextPending = true;
    QMetaObject::invokeMethod(this, [this] {
        m_markTextPending = false;
        if (m_markText == m_markLabel->text())
            return;
        m_markLabel->setText(m_markText);
        FitMarkLabel();
    }, Qt::QueuedConnection);
}

void MainWindow::FitMarkLabel()
{
    // The label was laid out for a narrow bitmap font; a wider desktop font is narrowed just
    // enough that both marks stay readable in the design width.
    // Font matching may switch to a condensed face on the way, so the width is measured at each
    // step rather than worked out from one measurement. That takes up to fifty font matches, so
    // the fit is kept per text for the window's font and the label's width.
    const QString text = m_markLabel->text();
    const double room = m_markLabel->width() - 1;
    if (m_fitFont != font() || m_fitRoom != room) {
        m_fittedFonts.clear();
        m_fitFont = font();
        m_fitRoom = room;
    }
    auto fitted = m_fittedFonts.constFind(text);
    if (fitted == m_fittedFonts.cend()) {
        QFont narrow = font();
        for (int stretch = 100; stretch > 50; --stretch) {
            narrow.setStretch(stretch);
            if (QFontMetricsF(narrow).horizontalAdvance(text) <= room)
                break;
        }
        // Mark texts are few on one disc; a long session is not let to grow the table far.
        if (m_fittedFonts.size() >= 256)
            m_fittedFonts.clear();
        fitted = m_fittedFonts.insert(text, narrow);
    }
    m_markLabel->setFont(*fitted);
}

QString MainWindow::CaptionBoxText() const
{
    return m_captionBox->text();
}

void MainWindow::SetCaptionBoxText(const QString& text)
{
    m_captionBox->setText(text);
}

void MainWindow::FocusCaptionBox()
{
    m_captionBox->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SetEditControlsEnabled(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(m_captionBox), static_cast<QWidget*>(m_list),
                             static_cast<QWidget*>(m_butStore), static_cast<QWidget*>(m_butPlay),
                             static_cast<QWidget*>(m_butDelete), static_cast<QWidget*>(m_butClear)})
        control->setEnabled(enabled);
}

void MainWindow::SetDefaultButton(DefaultButton button)
{
    m_defaultButton = button;
    m_butPlay->setDefault(button == DefaultButton::Play);
    m_butStore->setDefault(button == DefaultButton::Store);
}

QMargins MainWindow::FrameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(),
            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
}

int MainWindow::VerticalFrameTwips() const
{
    const QMargins frame = FrameMargins();
    const int reported = (frame.top() + frame.bottom()) * TwipsPerPixel;
    return std::max(reported, FrameAllowanceTwips);
}

QRect MainWindow::OuterTwips() const
{
    const QRect outer = frameGeometry();
    return {outer.x() * TwipsPerPixel, outer.y() * TwipsPerPixel, outer.width() * TwipsPerPixel,
            height() * TwipsPerPixel + VerticalFrameTwips()};
}

QRect MainWindow::WindowRect() const
{
    if (Unsettled() && m_normalTwips)
        return *m_normalTwips;
    return OuterTwips();
}

bool MainWindow::IsStretched() const
{
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

bool MainWindow::Unsettled() const
{
    return IsStretched() || m_settle->isActive();
}

void MainWindow::PutBackNormalGeometry()
{
    if (IsStretched())
        return; // still held maximised: the next state change tries again
    if (m_normalTwips)
        SetWindowRect(*m_normalTwips);
    Q_EMIT Resized();
}

void MainWindow::NoteNormalGeometry()
{
    if (isVisible() && !Unsettled() && !isMinimized())
        m_normalTwips = OuterTwips();
}

void MainWindow::SetWindowRect(const QRect& twips)
{
    m_requestedTwips = twips;
    ApplyWindowRect(twips);
}

void MainWindow::SetWindowSize(const QSize& twips)
{
    // While the frame is still unknown the stored position is the one to keep; after that, the
    // window is wherever it now stands (the user may have moved it).
    const QPoint at = m_requestedTwips && FrameMargins() != m_frameUsed
        ? m_requestedTwips->topLeft()
        : QPoint(frameGeometry().x() * TwipsPerPixel, frameGeometry().y() * TwipsPerPixel);
    m_requestedTwips = QRect(at, twips);
    m_frameUsed = FrameMargins();
    ResizeClient(ClientSizeFor(twips));
}

void MainWindow::ResizeClient(const QSize& client)
{
    const int frameWidthPx = m_frameUsed.left() + m_frameUsed.right();
    const QSize minimum(std::max(1, Px(MinimumWidth) - frameWidthPx), client.height());
    const QSize maximum(QWIDGETSIZE_MAX, client.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (maximumSize() != maximum)
        setMaximumSize(maximum);
    if (size() != client)
        resize(client);
}

QSize MainWindow::ClientSizeFor(const QSize& twips) const
{
    const int frameWidthPx = m_frameUsed.left() + m_frameUsed.right();
    return {std::max(1, Px(twips.width()) - frameWidthPx),
            std::max(1, Px(twips.height() - VerticalFrameTwips()))};
}

void MainWindow::ApplyWindowRect(const QRect& twips)
{
    m_frameUsed = FrameMargins();
    const QSize client = ClientSizeFor(twips.size());
    // move() places the outer frame of a window, resize() sizes its client area.
    move(Px(twips.x()), Px(twips.y()));
    ResizeClient(client);
}

QSize MainWindow::ScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() * TwipsPerPixel : QSize();
}

bool MainWindow::IsMinimised() const
{
    return isMinimized();
}

void MainWindow::ApplyLayout(const WindowLayout& layout)
{
    m_frameWidthPx = Px(layout.RulerWidth);
    m_ruler->setFixedWidth(m_frameWidthPx);
    m_buttons->move(Px(layout.ButtonsLeft), m_buttons->y());
    update();
}

void MainWindow::ShowWindow()
{
    show();
}

void MainWindow::ProcessPendingEvents()
{
    QCoreApplication::processEvents();
}

void MainWindow::DrawRulerBackground(const RulerBackground& background)
{
    m_ruler->DrawBackground(background);
}

void MainWindow::DrawRulerOverlay(const RulerOverlay& overlay)
{
    m_ruler->DrawOverlay(overlay);
}

bool MainWindow::AskYesNo(const QString& title, const QString& question)
{
    YesNoBox box(title, question, this);
    return box.exec() == QMessageBox::Yes;
}

void MainWindow::ShowError(const QString& title, const QString& text)
{
    QMessageBox::warning(this, title, text);
}

void MainWindow::PopupMenu(QPoint screenPx)
{
    m_menuTree->PopUp(screenPx);
}

void MainWindow::SetLabelCommandsEnabled(bool enabled)
{
    m_menuTree->SetLabelCommandsEnabled(enabled);
}

void MainWindow::SetSpeedChecked(int percent)
{
    m_menuTree->SetSpeedChecked(percent);
}

namespace {
const QString LabelFileFilter = u"Label files (*.txt);;All files (*)"_s;
} // namespace

QString MainWindow::LabelFolder() const
{
    return m_labelFolder.isEmpty() ? QDir::homePath() : m_labelFolder;
}

QString MainWindow::AskFileToSave(const QString& title, const QString& suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(this, title, QDir(LabelFolder()).filePath(suggestedName),
                                                      LabelFileFilter);
    if (!path.isEmpty())
        m_labelFolder = QFileInfo(path).absolutePath();
    return path;
}

QString MainWindow::AskFileToOpen(const QString& title)
{
    const QString path = QFileDialog::getOpenFileName(this, title, LabelFolder(), LabelFileFilter);
    if (!path.isEmpty())
        m_labelFolder = QFileInfo(path).absolutePath();
    return path;
}

void MainWindow::ShowMessage(const QString& title, const QString& text)
{
    QMessageBox::information(this, title, text);
}

bool MainWindow::OnTopChecked() const
{
    return m_menuTree->OnTopChecked();
}

void MainWindow::SetOnTopChecked(bool checked)
{
    m_menuTree->SetOnTopChecked(checked);
}

void MainWindow::SetStayOnTop(bool onTop)
{
    ApplyStayOnTop(this, onTop);
}

void MainWindow::SetClipboardText(const QString& text)
{
    PlaceOnClipboard(text);
}

void MainWindow::SetBusyCursor(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void MainWindow::OpenHelp(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        ShowError(u"ToneWell Help"_s, u"The help document %1 could not be found."_s.arg(path));
        return;
    }
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->ShowContents(path);
}

bool MainWindow::PreviewKey(QWidget* receiver, QKeyEvent* event)
{
    // A key that the focused control passes on is delivered again to its parents; only the
    // first delivery, to the focused control (or to the window when nothing has the focus),
    // counts as the key press.
    QWidget* focused = QApplication::focusWidget();
    if (receiver != focused && !(focused == nullptr && receiver == this))
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Q_EMIT KeyDown(VirtualKeyCode(event->key(), modifiers), ShiftState(modifiers));

    // Space plays and pauses, as in any player, wherever it is not the focused control's own:
    // the caption box types it, a push button and a strip cell are pressed by it.
    if (event->key() == Qt::Key_Space && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))
        && focused != m_captionBox && !qobject_cast<QAbstractButton*>(focused)
        && !qobject_cast<ButtonStrip*>(focused)) {
        if (!event->isAutoRepeat())
            m_buttons->PressCell(ButtonStrip::PauseCell, ShiftState(modifiers));
        return true;
    }

    // Enter belongs to the window's default button; QPushButton only honours that in dialogs.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    QPushButton* button = m_defaultButton == DefaultButton::Store ? m_butStore : m_butPlay;
    if (!button->isEnabled())
        return false;
    button->click();
    return true;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return PreviewKey(widget, static_cast<QKeyEvent*>(event));
        break;
    }
    case QEvent::Wheel:
        if (watched == m_buttons || watched == m_moreButtons) {
            // A notch is 120; a fine-grained wheel or touchpad sends parts of one, which add up.
            m_wheelRest += static_cast<QWheelEvent*>(event)->angleDelta().y();
            const int notches = m_wheelRest / 120;
            m_wheelRest -= notches * 120;
            if (notches != 0)
                Q_EMIT VolumeWheel(notches);
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == m_captionBox) {
            // Switching to another window or opening the popup menu moves no focus inside
            // this window; only a real change of the focus is reported.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                Q_EMIT CaptionBoxFocusChanged(event->type() == QEvent::FocusIn);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The etched rule, both halves far wider than any window.
    p.fillRect(QRect(0, Px(990), width(), 1), DarkGrey);
    p.fillRect(QRect(0, Px(1005), width(), 1), EtchLight);
    // Sunken frames: dark grey one pixel above and left of each framed control, white one
    // pixel below and right of it.
    Outline(p, QRect(Px(45), Px(75), m_frameWidthPx, Px(285)), DarkGrey);     // Shape1
    Outline(p, QRect(Px(75), Px(105), m_frameWidthPx, Px(270)), Qt::white);   // Shape2
    Outline(p, PxRect(2130, 1110, 2550, 300), DarkGrey);                      // Shape3
    Outline(p, PxRect(2145, 1125, 2550, 300), Qt::white);                     // Shape4
    Outline(p, PxRect(45, 1485, 4620, 1605), DarkGrey);                       // Shape5
    Outline(p, PxRect(60, 1500, 4635, 1605), Qt::white);                      // Shape6
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Q_EMIT FreeSurfaceMouseUp(MouseButtonCode(event->button()), ShiftState(event->modifiers()),
                              at.x() * TwipsPerPixel, at.y() * TwipsPerPixel);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A forced maximise is being undone (changeEvent): its sizes are nothing to lay out for.
    if (Unsettled()) {
        if (m_settle->isActive())
            m_settle->start();
        return;
    }
    ReapplyWhenFrameChanged();
    Q_EMIT Resized();
    NoteNormalGeometry();
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (Unsettled()) {
        if (m_settle->isActive())
            m_settle->start();
        return;
    }
    ReapplyWhenFrameChanged();
    // Once the frame is known, the window is where the user put it: a frame that changes later
    // (a maximise undone) re-applies the rectangle here, not where start-up put the window.
    if (m_requestedTwips && FrameMargins() == m_frameUsed)
        m_requestedTwips->moveTopLeft(OuterTwips().topLeft());
    NoteNormalGeometry();
}

// The window manager reports its frame only once it has decorated the window; the requested
// rectangle is then applied again with the frame now known.
void MainWindow::ReapplyWhenFrameChanged()
{
    if (m_requestedTwips && FrameMargins() != m_frameUsed)
        ApplyWindowRect(*m_requestedTwips);
}

void MainWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // The window offers no maximise; a window manager that maximises it all the same
        // would fight the fixed heights, so the window goes back to its normal state and to
        // the place and size it had. The window manager's own answers (the maximised size,
        // then its idea of the restored one) arrive after that, in no fixed order: they are
        // let pass until they stop, and the rectangle is then put back once.
        if (IsStretched()) {
            m_settle->start();
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
            return;
        }
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        if (change->oldState().testFlag(Qt::WindowMinimized) && !isMinimized())
            Q_EMIT Resized();
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    Q_EMIT CloseRequested();
    if (m_help)
        m_help->close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.first().isLocalFile())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    // What the drop leads to (a save question, a message) waits until the drop has finished:
    // the program the file came from is not kept waiting on a box here.
    const QString path = urls.first().toLocalFile();
    QMetaObject::invokeMethod(
        this, [this, path] { Q_EMIT DiscDropped(path); }, Qt::QueuedConnection);
}

} // namespace tw
