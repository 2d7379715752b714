#pragma once
// The main window `ToneWell` and its controls at their design places: the ruler, the two picture
// strips, the etched rule and the edit-list area. It is the core's window port and turns the
// user's events into intent signals; what happens on each is the core's to decide.

#include <optional>

#include <QFont>
#include <QHash>
#include <QMargins>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include "player/WindowPort.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace tw {

class ButtonStrip;
class EditList;
class EditListView;
class HelpWindow;
class MenuTree;
class RulerWidget;

// The colours the window and all its controls are drawn in, whatever the desktop's theme.
QPalette DesignPalette();

class MainWindow : public QWidget, public WindowPort {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The list `EDL` shows; the model is the one store and holds the selection.
    void SetEditList(EditList* list);

    DefaultButton CurrentDefaultButton() const { return m_defaultButton; }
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    bool PreviewKey(QWidget* receiver, QKeyEvent* event);
    void FitMarkLabel();
    QMargins FrameMargins() const;
    void ApplyWindowRect(const QRect& twips);
    QSize ClientSizeFor(const QSize& twips) const;
    // Sizes the client area and fixes its height there: the user changes only the width, and no
    // window manager offers maximise for a window that cannot grow in height.
    void ResizeClient(const QSize& client);
    QRect OuterTwips() const;
    // Maximised or full screen: a state the window does not offer, forced by a window manager.
    bool IsStretched() const;
    // Stretched, or the window manager's answers to an undone maximise still coming in.
    bool Unsettled() const;
    void NoteNormalGeometry();
    void PutBackNormalGeometry();
    // The frame's top and bottom in twips: as reported, but never less than the layout's allowance.
    int VerticalFrameTwips() const;
    void ReapplyWhenFrameChanged();

    RulerWidget* m_ruler = nullptr;
    ButtonStrip* m_moreButtons = nullptr;
    ButtonStrip* m_buttons = nullptr;
    int m_wheelRest = 0; // wheel movement short of a notch
    QLabel* m_markLabel = nullptr;
    QLineEdit* m_captionBox = nullptr;
    EditListView* m_list = nullptr;
    QPushButton* m_butStore = nullptr;
    QPushButton* m_butPlay = nullptr;
    QPushButton* m_butDelete = nullptr;
    QPushButton* m_butClear = nullptr;
    MenuTree* m_menuTree = nullptr;
    // Where the label-file dialogs start: the folder of the last label file, else home.
    QString LabelFolder() const;
    QString m_labelFolder;
    QPointer<HelpWindow> m_help;
    QPointer<EditList> m_editList;

    // The mark label's next text, shown once the event loop is back (see SetMarkLabel).
    QString m_markText;
    bool m_markTextPending = false;
    // The mark label's fitted font per text, for the window font and room it was fitted in.
    QHash<QString, QFont> m_fittedFonts;
    QFont m_fitFont;
    double m_fitRoom = -1;

    DefaultButton m_defaultButton = DefaultButton::Play;
    int m_frameWidthPx = 483; // Shape1 and Shape2 follow the ruler's width
    bool m_syncingSelection = false;
    bool m_busy = false;
    // The outer rectangle last asked for, and the frame it was worked out with: a window
    // manager reports its frame only once the window is decorated, and the rectangle is then
    // worked out again so the stored outer size does not grow by the frame on every run.
    std::optional<QRect> m_requestedTwips;
    QMargins m_frameUsed;
    // The outer rectangle last seen in the normal state: what a forced maximise is undone to,
    // and what the window reports while one lasts, so that none is ever laid out or stored.
    std::optional<QRect> m_normalTwips;
    QTimer* m_settle = nullptr;
};

} // namespace tw
