#pragma once
// The player's named operations: what a key, a popup-menu line, a list button, the mouse wheel
// or a desktop media controller asks for. An operation never knows which input asked for it;
// player/Bindings.h says which input names which operation.

namespace tw {

struct Player;

enum class Op {
    // The transport strip's, also asked for by keys and the desktop.
    PlayFromCurrent, PauseOrResume, SkipBack, SkipForward,
    // The desktop's own: PAUSE only while playing; PAUSE while playing, PLAY otherwise; stop at
    // the start of track Number; play from Number ms to the disc's end.
    PauseWhilePlaying, PlayOrPause, StopAtTrackStart, PlayFrom,
    // The desktop's loop: the current track, the whole disc, or none (the loop ends, play goes on).
    LoopTrack, LoopDisc, EndLoop,
    // The list buttons.
    StoreEntry, PlaySelectedEntry, DeleteEntry, ClearEntries,
    // The hot keys F<Number>, and a typed track digit Number.
    HotKeyPlay, HotKeyStore, TrackDigit,
    // Speed: a step either way, normal, or Number percent.
    SlowerSpeed, FasterSpeed, NormalSpeed, Speed,
    // Pitch: a semitone either way, normal, or Number semitones (negative: down).
    PitchDown, PitchUp, NormalPitch, Pitch,
    // Volume: a step either way, Number steps (the wheel's notches), or Number percent.
    VolumeDown, VolumeUp, VolumeSteps, Volume,
    // The popup menu's.
    CopyToc, CopyEdl, StayOnTop, ExportLabels, ImportLabels,
    // The popup menu's: the marked passage, or the selected entry, written as an audio file.
    ExportPassageAudio,
    // The window of every disc's passages, from which one is played.
    AllPassages,
    // A mark moved by Number tenths of a second (negative: earlier).
    NudgeStart, NudgeEnd,
    // The popup menu's waveform line: the disc's loudness behind the ruler, on or off.
    ShowWaveform,
    // The Loop submenu: Number passes before a loop pauses (0: forever), Number ms of silence
    // before each repeat; the Speed submenu's tempo ladder.
    LoopPasses, LoopWait, SpeedTrainer,
    // The ruler from the keyboard: play from Number ms later (negative: earlier) than the
    // position, from the disc's start, or from the last track's start.
    SeekBy, SeekToDiscStart, SeekToLastTrack,
    // JUMP as pressed with button Number (1 left: 3 s back, 2 right: 6 s, 4 middle: 12 s).
    JumpBack,
    // The popup menu, opened by the control that has the keyboard focus.
    PopupAtFocus,
};

// An operation with its number, for those that take one (a track, a key, ms, percent, steps,
// semitones).
struct Operation {
    Op Name;
    int Number = 0;
    bool operator==(const Operation&) const = default;
};

// Runs the operation. What reaches the device may throw DeviceError (see RunStep).
void Run(Player& p, Operation operation);

} // namespace tw
