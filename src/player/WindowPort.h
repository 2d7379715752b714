#pragma once
// The one way from the core to the screen: the few things the player's behaviour does to its
// window. The main window implements it; core tests use a fake that records the calls. None
// of the calls fails: the operations wrap only what reaches the device in RunStep.
// All geometry is in twips (15 to the pixel at 96 dpi) of the window's outer frame.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "editlist/AllPassages.h"
#include "player/LoopPractice.h"

namespace tw {

struct RulerBackground;
struct RulerOverlay;
struct WindowLayout;

enum class DefaultButton { Play, Store };

class WindowPort {
public:
    virtual ~WindowPort() = default;

    // The caption doubles as the status line.
    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& text) = 0;
    // The mark-times label EDLTimes.
    virtual void SetMarkLabel(const QString& text) = 0;
    // The edit over the mark label in which the user types both marks' times: opened holding
    // the label's text, all of it selected, with the focus; closed once the typed times are set.
    virtual void OpenMarkTimesEdit() = 0;
    virtual void CloseMarkTimesEdit() = 0;

    // The caption box EDLCaption.
    virtual QString CaptionBoxText() const = 0;
    virtual void SetCaptionBoxText(const QString& text) = 0;
    virtual void FocusCaptionBox() = 0;
    // EDLCaption, EDL, butStore, butPlay, butDelete and butClear together.
    virtual void SetEditControlsEnabled(bool enabled) = 0;
    virtual void SetDefaultButton(DefaultButton button) = 0;

    // The window's outer rectangle in screen twips, and the whole screen's size in twips.
    virtual QRect WindowRect() const = 0;
    virtual void SetWindowRect(const QRect& twips) = 0;
    // Changes the outer size only; the window stays where the window system has it.
    virtual void SetWindowSize(const QSize& twips) = 0;
    virtual QSize ScreenSize() const = 0;
    virtual bool IsMinimised() const = 0;
    // Places the width-dependent controls: ruler, its frames and the transport strip.
    virtual void ApplyLayout(const WindowLayout& layout) = 0;
    virtual void ShowWindow() = 0;
    // Lets pending window events run once (start-up yields while it opens the device).
    virtual void ProcessPendingEvents() = 0;

    // The ruler: a new background layer, and the overlay drawn over it.
    virtual void DrawRulerBackground(const RulerBackground& background) = 0;
    virtual void DrawRulerOverlay(const RulerOverlay& overlay) = 0;

    // A modal question with Yes and No and the question icon; true for Yes.
    virtual bool AskYesNo(const QString& title, const QString& question) = 0;
    // A modal message that something the user asked for failed.
    virtual void ShowError(const QString& title, const QString& text) = 0;

    // The popup menu with its corner at a screen point in pixels; returns when it closes.
    virtual void PopupMenu(QPoint screenPx) = 0;
    // Where a menu asked for from the keyboard opens: by the control that has the focus (by its
    // current cell or entry, where it has one), as a screen point in pixels.
    virtual QPoint FocusedControlPoint() const = 0;
    virtual bool OnTopChecked() const = 0;
    virtual void SetOnTopChecked(bool checked) = 0;
    virtual void SetStayOnTop(bool onTop) = 0;
    // The check mark of the popup menu's waveform line.
    virtual void SetWaveformChecked(bool checked) = 0;

    // Replaces the clipboard's whole content with plain text.
    virtual void SetClipboardText(const QString& text) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Shows the help document at its contents.
    virtual void OpenHelp(const QString& path) = 0;

    // The popup menu's label-file commands, which need a disc.
    virtual void SetLabelCommandsEnabled(bool enabled) = 0;
    // The desktop's file dialog: a file to write (an existing one only once the user agreed to
    // replace it) or one to read; empty when the user cancelled.
    // The save dialog offers files of the suggested name's kind (label files, or audio files for
    // a .flac or .wav name).
    virtual QString AskFileToSave(const QString& title, const QString& suggestedName) = 0;
    virtual QString AskFileToOpen(const QString& title) = 0;
    // A modal message that tells the user something, not a failure.
    virtual void ShowMessage(const QString& title, const QString& text) = 0;
    // The popup menu's Speed submenu: the step checked (none when percent is not a step).
    virtual void SetSpeedChecked(int percent) = 0;
    // The Loop submenu's marks: the passes chosen (0: forever) and the wait in ms.
    virtual void SetLoopChecked(int passes, int waitMs) = 0;
    // "Speed Trainer…": the ladder the user set, starting from suggested; none when cancelled.
    virtual std::optional<SpeedLadder> AskSpeedLadder(const SpeedLadder& suggested) = 0;
    // The popup menu's Pitch submenu: the step checked, in semitones.
    virtual void SetPitchChecked(int semitones) = 0;

    // A box that shows how far long work has come, 0 .. 1000, while the window keeps answering;
    // the window may wait a moment before it shows it, so that short work shows none. Cancel in
    // it runs cancelled once and takes the box down (the work is then the caller's to stop, and
    // CloseProgress still follows). One box at a time.
    virtual void OpenProgress(const QString& title, const QString& text, std::function<void()> cancelled) = 0;
    virtual void SetProgress(int permille) = 0;
    virtual void CloseProgress() = 0;
    // "All Passages…": the window of every disc's passages, modal; the passage the user chose to
    // play, none when the window was closed without a choice.
    virtual std::optional<Passage> AskPassage(const std::vector<Passage>& passages) = 0;
};

} // namespace tw
