/*
 * Stands in for a real window by keeping everything in public fields: a setter stores its
 * argument, a getter hands the field back, and a dialog call records its text and returns an
 * answer set beforehand. Fields with one value show the latest state, while lists grow with each
 * call and so keep order and repeats. No call here clears a list, so a test that cares about one
 * step must compare sizes or clear the list first. Apart from onAsk, which runs inside AskYesNo,
 * no stored callback is run here; a test invokes progressCancel itself.
 */
#pragma once
// A window for core tests: records what the core asked of the screen and answers questions
// with what the test set up.

#include "player/WindowPort.h"
#include "timeline/Layout.h"
#include "timeline/RulerView.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace tw {

class FakeWindow : public WindowPort {
public:
    QString caption = QStringLiteral("Waiting...");
    QStringList captionWrites; // every SetCaption, in order
    QString markLabel = QStringLiteral("[00] 00:00.0 - [00] 00:00.0");
    QStringList markLabelWrites; // every SetMarkLabel, in order
    bool markTimesEditOpen = false;
    QString captionBox;
    bool captionBoxFocused = false;
    bool editControlsEnabled = false;
    DefaultButton defaultButton = DefaultButton::Play;
    QRect rect;
    // Twips, like the window rects: at 15 to a pixel, 1920 by 1080 pixels come to 28800 by 16200.
    QSize screen{1920 * 15, 1080 * 15};
    bool minimised = false;
    QList<WindowLayout> layouts;
    bool shown = false;
    int processEventsCalls = 0;
    QList<RulerBackground> backgrounds;
    QList<RulerOverlay> overlays;
    // Backgrounds and overlays land in separate lists, so only this one shows how the two kinds of
    // drawing were interleaved.
    QStringList rulerDraws; // "background" and "overlay" in the order they were drawn
    bool answerYes = true;
    QStringList questions; // "title|question"
    // Runs after the question is recorded and before answerYes is read, so it can still change the
    // answer.
    std::function<void()> onAsk; // runs while a question is up
    QStringList errors;    // "title|text"
    QList<QPoint> popups;
    QPoint focusedControlPoint{321, 123};
    bool onTopChecked = false;
    bool waveformChecked = false;
    QList<bool> stayOnTopCalls;
    QString clipboard;
    QList<bool> busyCalls;
    QStringList helpOpened;
    QList<bool> labelCommandsEnabled;
    // Both start empty and are not used up by a dialog: the same answer is returned until the test
    // changes it.
    QString fileToSave; // what the file dialogs answer
    QString fileToOpen;
    QStringList fileDialogs; // "save|title|suggested" or "open|title"
    QStringList messages;    // "title|text"
    int speedChecked = 0;    // what the popup's Speed submenu was last told to check
    std::pair<int, int> loopChecked{-1, -1}; // the Loop submenu's passes and wait, as last told
    std::optional<SpeedLadder> ladderAnswer; // what Speed Trainer answers (none: cancelled)
    SpeedLadder ladderSuggested;
    int pitchChecked = 99;   // and its Pitch submenu (99: never told)
    QStringList progressOpened;         // "title|text" of every progress box
    // Empty until the first OpenProgress, and calling an empty std::function throws, so a box must
    // have been opened before a test invokes it.
    std::function<void()> progressCancel; // the last box's Cancel
    QList<int> progressValues;
    bool progressUp = false;

    QString Caption() const override { return caption; }
    void SetCaption(const QString& text) override { caption = text; captionWrites.append(text); }
    void SetMarkLabel(const QString& text) override
    {
        markLabel = text;
        markLabelWrites << text;
    }
    void OpenMarkTimesEdit() override { markTimesEditOpen = true; }
    void CloseMarkTimesEdit() override { markTimesEditOpen = false; }
    QString CaptionBoxText() const override { return captionBox; }
    void SetCaptionBoxText(const QString& text) override { captionBox = text; }
    void FocusCaptionBox() override { captionBoxFocused = true; }
    void SetEditControlsEnabled(bool enabled) override { editControlsEnabled = enabled; }
    void SetDefaultButton(DefaultButton button) override { defaultButton = button; }
    QRect WindowRect() const override { return rect; }
    void SetWindowRect(const QRect& twips) override { rect = twips; }
    // Keeps the top-left corner and goes through SetWindowRect: a rect at (300, 450) resized to
    // 6000 by 3000 is still at (300, 450).
    void SetWindowSize(const QSize& twips) override { SetWindowRect(QRect(rect.topLeft(), twips)); }
    QSize ScreenSize() const override { return screen; }
    bool IsMinimised() const override { return minimised; }
    void ApplyLayout(const WindowLayout& layout) override { layouts.append(layout); }
    void ShowWindow() override { shown = true; }
    // Only counts; no Qt events are run, so nothing queued is delivered here.
    void ProcessPendingEvents() override { ++processEventsCalls; }
    void DrawRulerBackground(const RulerBackground& b) override
    {
        backgrounds.append(b);
        rulerDraws.append(QStringLiteral("background"));
    }
    void DrawRulerOverlay(const RulerOverlay& o) override
    {
        overlays.append(o);
        rulerDraws.append(QStringLiteral("overlay"));
    }
    bool AskYesNo(const QString& title, const QString& question) override
    {
        questions.append(title + QLatin1Char('|') + question);
        // The hook is optional, and calling it while unset would throw.
        if (onAsk)
            onAsk();
        return answerYes;
    }
    void ShowError(const QString& title, const QString& text) override
    {
        errors.append(title + QLatin1Char('|') + text);
    }
    void PopupMenu(QPoint screenPx) override { popups.append(screenPx); }
    QPoint FocusedControlPoint() const override { return focusedControlPoint; }
    bool OnTopChecked() const override { return onTopChecked; }
    void SetOnTopChecked(bool checked) override { onTopChecked = checked; }
    void SetWaveformChecked(bool checked) override { waveformChecked = checked; }
    // Recorded apart from onTopChecked: neither call changes what the other one stored, so a test
    // has to check both.
    void SetStayOnTop(bool onTop) override { stayOnTopCalls.append(onTop); }
    void SetClipboardText(const QString& text) override { clipboard = text; }
    void SetBusyCursor(bool busy) override { busyCalls.append(busy); }
    void OpenHelp(const QString& path) override { helpOpened.append(path); }
    void SetLabelCommandsEnabled(bool enabled) override { labelCommandsEnabled.append(enabled); }
    QString AskFileToSave(const QString& title, const QString& suggestedName) override
    {
        fileDialogs.append(QStringLiteral("save|") + title + QLatin1Char('|') + suggestedName);
        return fileToSave;
    }
    QString AskFileToOpen(const QString& title) override
    {
        fileDialogs.append(QStringLiteral("open|") + title);
        return fileToOpen;
    }
    void ShowMessage(const QString& title, const QString& text) override
    {
        messages.append(title + QLatin1Char('|') + text);
    }
    void SetSpeedChecked(int percent) override { speedChecked = percent; }
    void SetLoopChecked(int passes, int waitMs) override { loopChecked = {passes, waitMs}; }
    std::optional<SpeedLadder> AskSpeedLadder(const SpeedLadder& suggested) override
    {
        // Overwritten on each call, so a test must look at it before the next ask.
        ladderSuggested = suggested;
        return ladderAnswer;
    }
    void SetPitchChecked(int semitones) override { pitchChecked = semitones; }
    void OpenProgress(const QString& title, const QString& text, std::function<void()> cancelled) override
    {
        progressOpened.append(title + QLatin1Char('|') + text);
        // A second box replaces the first one's callback, though both stay listed in
        // progressOpened.
        progressCancel = std::move(cancelled);
        progressUp = true;
    }
    void SetProgress(int permille) override { progressValues.append(permille); }
    // Leaves progressValues and progressCancel as they were, so both can still be used after the
    // box is gone.
    void CloseProgress() override { progressUp = false; }
    std::optional<Passage> AskPassage(const std::vector<Passage>& passages) override
    {
        passagesOffered = passages;
        return passageAnswer;
    }
    std::vector<Passage> passagesOffered;
    std::optional<Passage> passageAnswer;
};

} // namespace tw
