#pragma once
// The main window `ToneWell` and its controls at their design places: the ruler, the two picture
// strips, the etched rule and the edit-list area. It is the core's window port and turns the
// user's events into intent signals; what happens on each is the core's to decide. It owns the
// controls and connects them; its geometry in twips, its keyboard, its label-file dialogs and
// its mark label each have a class of their own, which the window passes calls on to.

#include <QPointer>
#include <QWidget>

#include "forms/gui/BusyCursor.h"
#include "forms/gui/LabelDialogs.h"
#include "forms/gui/WindowControls.h"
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
    void SetLabelCommandsEnabled(bool enabled) override;
    QString AskFileToSave(const QString& title, const QString& suggestedName) override;
    QString AskFileToOpen(const QString& title) override;
    void ShowMessage(const QString& title, const QString& text) override;
    void SetSpeedChecked(int percent) override;
    bool OnTopChecked() const override;
    void SetOnTopChecked(bool checked) override;
    void SetStayOnTop(bool onTop) override;
    void SetClipboardText(const QString& text) override;
    void SetBusyCursor(bool busy) override;
    void OpenHelp(const QString& path) override;

Q_SIGNALS:
    // Mouse presses: button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void ButtonsPressed(int button, int shift, double xTwips, double widthTwips);
    void MoreButtonsPressed(int button, int shift, double xTwips, double widthTwips);
    // x in ruler units of the scale last drawn.
    void RulerPressed(int button, int shift, double x);
    // A release over the window's own surface, not over a control; client twips.
    void FreeSurfaceMouseUp(int button, int shift, int xTwips, int yTwips);
    // The size changed, or the window came back from minimised.
    void Resized();
    // Sent before the window closes; the close always goes ahead.
    void CloseRequested();
    // Every key press, seen before the focused control gets it (which it still does).
    void KeyDown(int keyCode, int shift);
    void CaptionBoxFocusChanged(bool focused);
    void StoreClicked();
    void PlayClicked();
    void DeleteClicked();
    void ClearClicked();
    // After the entry under the pointer has been selected in the model.
    void EntryDoubleClicked();
    void MenuTOC();
    void MenuEDL();
    void MenuOnTop();
    void MenuExportLabels();
    void MenuImportLabels();
    void MenuSpeed(int percent);
    // The mouse wheel over the transport strips: notches up (positive) or down.
    void VolumeWheel(int notches);
    // A local file dropped on the window; sent once the drop itself has finished.
    void DiscDropped(const QString& path);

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
    QPointer<HelpWindow> m_help;
    int m_frameWidthPx = 483; // Shape1 and Shape2 follow the ruler's width
};

} // namespace tw
