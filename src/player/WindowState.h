#pragma once
// The state of the main window: one instance, shared by all of the player's operations.
// Names are those of the player's own vocabulary; times are milliseconds of the disc.

#include "device/PassageOrder.h"
#include "editlist/AllPassages.h"
#include "editlist/EntryTexts.h"
#include "player/LoopPractice.h"
#include "types/DiscMetadata.h"
#include "types/TrackTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tw {

struct LabelImportJob;
struct PassageExportJob;

struct WindowState {
    bool Loaded = false;  // start-up has opened the device
    bool Closing = false; // shutdown has begun; start-up stops waiting for the device

    // The disc: TrackCount, DiscLength and TrackStart (1 .. TrackCount + 1).
    TrackTable Toc;
    QString DiscId;
    // What the disc says of itself (titles, performers, a cover), read with the table.
    DiscMetadata Meta;

    // The marked passage; changed only through SetStartMark and SetEndMark.
    TimeMs StartMark = 0;
    TimeMs EndMark = 0;
    double StartMarkX = 0; // the marks in ruler units
    double EndMarkX = 0;
    // The end mark was put where it is by a nudge: the pause at the end of the passage leaves
    // it there instead of moving it to where the pause fell. Any other change of a mark clears it.
    bool EndMarkPlaced = false;

    // The ruler: the view's edges in ms, and the horizontal scale the last DrawRuler set, in
    // ruler units. The view is zoomed exactly when RulerScaleWidth < 10000.
    double ViewStart = 0;
    double ViewEnd = 1000;
    double RulerScaleLeft = 0;
    double RulerScaleWidth = 10000;

    bool Looping = false;
    // How a loop repeats (player/LoopPractice.h): passes before it pauses (0: forever), the
    // silence before each repeat, the passes done in this loop, the status passes left of a
    // wait, and the tempo ladder with the passes done at its current speed.
    int LoopPasses = 0;
    int LoopWaitMs = 0;
    int LoopPassesDone = 0;
    int LoopWaitPassesLeft = 0;
    std::optional<SpeedLadder> Ladder;
    int LadderPassesAtSpeed = 0;
    QString CaptionSuffix; // written by SetCaptionSuffix (player/Caption.h) only

    int TrackEntryCountdown = 0; // status passes left before a typed single digit plays
    int TrackEntryNumber = 0;

    // The disc's loudness is drawn behind the ruler ([Options] Waveform), and the measurement
    // the ruler last drew (DiscLoudness::Generation), looked at every few status passes.
    bool ShowWaveform = false;
    quint64 WaveformDrawn = 0;
    int WaveformPassesLeft = 0;

    bool Expanded = false;
    bool EDLChanged = false;
    int EDLLoadedCount = 0;
    bool CaptionFocused = false;
    // The edit of the mark times is open: the keys the caption box types, it types too.
    bool MarkTimesEditing = false;

    // The disc whose list the edit list holds; empty once that disc has gone and its list has
    // been offered for saving, so that no later prompt can write over its stored entries.
    QString EDLDiscId;
    // The departed disc's list could not be saved and is still here, unsaved (see DiscLeft).
    bool EDLKeptUnsaved = false;
    // The disc the user changed for another had its list offered before it went; the pass that
    // then finds the drive empty does not offer it again.
    bool DepartureOffered = false;
    // The disc's stored entries as the settings file held them when the list was loaded or last
    // saved: a save keeps the entries another window or a hand edit stored since.
    EntryTexts EDLStoredEntries;
    // Where lists whose save failed are kept until they are saved or refused (set at start-up;
    // empty: nowhere), and the file that holds a copy of the list in the window, if any.
    QString RecoveryDir;
    QString EDLRecoveryFile;
    // A disc was read that reports no tracks; it is shown once, not again on every pass.
    bool EmptyDiscShown = false;
    // The file or drive the disc in the window was opened from (empty: the built-in disc), and
    // the file that remembers where each disc was found (set at start-up; empty: nowhere).
    QString DiscSource;
    QString DiscPlacesFile;
    // A passage of another disc, chosen from the list of every disc's passages: played once that
    // disc is read (see Passages.h). And the disc an operation asked to change to, which the
    // controller puts in once the operation has returned.
    std::optional<Passage> PendingPassage;
    QString DiscAsked;
    // An import of a label file being read on a thread of its own (see LabelFiles.h).
    std::shared_ptr<LabelImportJob> LabelImport;
    // What writes a passage as an audio file (set by whoever builds the player; without it the
    // popup menu's export says it cannot), and the export it is running (see PassageAudio.h).
    PassageWriterFn WritePassage;
    std::shared_ptr<PassageExportJob> PassageExport;
};

} // namespace tw
