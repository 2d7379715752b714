#pragma once
// The main window `ToneWell` and its controls at their design places: the ruler, the two picture
// strips, the etched rule and the edit-list area. It is the core's window port and raises the
// user's events as values of one kind; what happens on each is the core's to decide. It owns
// the controls and connects them; its geometry in twips, its keyboard, its popup menu, its
// label-file dialogs and its mark label each have a class of their own, which the window
// passes calls on to.

#include <QPointer>
#include <QWidget>

#include "forms/gui/BusyCursor.h"
#include "forms/gui/LabelDialogs.h"
#include "forms/gui/ProgressBox.h"
#include "forms/gui/WindowControls.h"
#include "player/UserEvent.h"
#include "player/WindowPort.h"

namespace tw {

class EditList;
class EditListBinding;
class HelpWindow;
class KeyboardNavigation;
class MenuTree;
class WindowGeometry;

class MainWindow : public QWidget, public WindowPort {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The list `EDL` shows; the model is the one store and holds the selection.
    void SetEditList(EditList* list);

    DefaultButton CurrentDefaultButton() const;
    MenuTree* Menus() const { return m_menuTree; }
    HelpWindow* Help() const;

    // WindowPort
    QString Caption() const override;
    void SetCaption(const QString& text) override;
    void SetMarkLabel(const QString& text) override;
    void OpenMarkTimesEdit() override;
    void CloseMarkTimesEdit() override;
    QString CaptionBoxText() const override;
    void SetCaptionBoxText(const QString& text) override;
    void FocusCaptionBox() override;
    void SetEditControlsEnabled(bool enabled) override;
    void SetDefaultButton(DefaultButton button) override;
    QRect WindowRect() const override;
    void SetWindowRect(const QRect& twips) override;
    void SetWindowSize(const QSize& twips) override;
    QSize ScreenSize() const override;
    bool IsMinimised() const override;
    void ApplyLayout(const WindowLayout& layout) override;
    void ShowWindow() override;
    void ProcessPendingEvents() override;
    void DrawRulerBackground(const RulerBackground& background) override;
    void DrawRulerOverlay(const RulerOverlay& overlay) override;
    bool AskYesNo(const QString& title, const QString& question) override;
    void ShowError(const QString& title, const QString& text) override;
    void PopupMenu(QPoint screenPx) override;
    QPoint FocusedControlPoint() const override;
    void SetLabelCommandsEnabled(bool enabled) override;
    QString AskFileToSave(const QString& title, const QString& suggestedName) override;
    QString AskFileToOpen(const QString& title) override;
    void ShowMessage(const QString& title, const QString& text) override;
    void SetSpeedChecked(int percent) override;
    void SetLoopChecked(int passes, int waitMs) override;
    std::optional<SpeedLadder> AskSpeedLadder(const SpeedLadder& suggested) override;
    void SetPitchChecked(int semitones) override;
    void OpenProgress(const QString& title, const QString& text, std::function<void()> cancelled) override;
    void SetProgress(int permille) override { m_progress.Set(permille); }
    void CloseProgress() override { m_progress.Close(); }
    std::optional<Passage> AskPassage(const std::vector<Passage>& passages) override;
    bool OnTopChecked() const override;
    void SetOnTopChecked(bool checked) override;
    void SetWaveformChecked(bool checked) override;
    void SetStayOnTop(bool onTop) override;
    void SetClipboardText(const QString& text) override;
    void SetBusyCursor(bool busy) override;
    void OpenHelp(const QString& path) override;

Q_SIGNALS:
    // Everything the user does to the window, one value per event (player/UserEvent.h).
    void Raised(const tw::UserEvent& event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ConnectControls();

    WindowControls m_ui; // the controls, at their design places
    MenuTree* m_menuTree = nullptr;
    WindowGeometry* m_geometry = nullptr;
    KeyboardNavigation* m_keys = nullptr;
    EditListBinding* m_binding = nullptr;
    LabelDialogs m_labelDialogs;
    BusyCursor m_busyCursor;
    ProgressBox m_progress{this};
    QPointer<HelpWindow> m_help;
    int m_frameWidthPx = 483; // Shape1 and Shape2 follow the ruler's width
};

} // namespace tw
