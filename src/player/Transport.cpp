/*
 * Turns presses on the two picture strips, typed digits and calls from elsewhere into playback
 * operations. They share the device, the start and end marks, the loop flag and the caption
 * suffix, all reached through Player. The device keeps a target position, so a move is SetTo
 * followed by Seek, and playing on from there needs a Play after it. The status pass later ends or
 * repeats the marked passage, so the marks set here decide how far play runs.
 */
#include "player/Transport.h"

#include "device/CdDevice.h"
#include "player/Caption.h"
#include "player/Layout.h"
#include "player/Looping.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/WindowPort.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The values are matched against CellAt's result, so their order must be that of the strip from
// left to right.
enum TransportCell { CellPlay, CellJump, CellLoop, CellPause, CellSkipBack, CellSkipForward, CellEject };
enum MoreCell { CellHelp, CellZoom, CellEdit };

// The position is read after the command, so that the start mark follows the skip instead of
// staying where the disc stood before it.
void Skip(Player& p, DeviceCommand command)
{
    p.CD.Command(command);
    SetStartMark(p, p.CD.Position());
    SetEndMark(p, p.S.Toc.DiscLength);
    p.S.Looping = false;
    SetCaptionSuffix(p, CaptionState::Plain);
}

} // namespace

int CellAt(int cells, double x, double width)
{
    if (width <= 0)
        return -1;
    // Rounds down rather than casting: x just left of the strip may give -0.5, which a cast would
    // turn into cell 0. With 7 cells and width 700, x = 250 gives 2.5, so cell 2; x = 700 gives 7,
    // outside.
    const double cell = std::floor(cells * x / width);
    return (cell >= 0 && cell < cells) ? int(cell) : -1;
}

void ButtonsMouseDown(Player& p, int button, int shift, double x, double width)
{
    // A resting status pass would not notice the end of a passage started here.
    p.CD.WakeStatusUpdates();
    Q_UNUSED(shift);
    switch (CellAt(TransportCells, x, width)) {
    case CellPlay: PlayFromCurrent(p); break;
    case CellJump: JumpBack(p, button); break;
    case CellLoop: StartLooping(p); break;
    case CellPause: PauseOrResume(p); break;
    case CellSkipBack: SkipBack(p); break;
    case CellSkipForward: SkipForward(p); break;
    case CellEject: Eject(p); break;
    default: break;
    }
}

void MoreButtonsMouseDown(Player& p, int button, int shift, double x, double width)
{
    p.CD.WakeStatusUpdates();
    Q_UNUSED(button);
    Q_UNUSED(shift);
    switch (CellAt(MoreCells, x, width)) {
    case CellHelp: p.Window.OpenHelp(HelpDocumentPath(p.ProgramDir)); break;
    case CellZoom: ToggleZoom(p); break;
    case CellEdit: ToggleExpanded(p); break;
    default: break;
    }
}

void PlayFromCurrent(Player& p)
{
    double t = p.CD.Position();
    // Only at the disc's end is a seek sent; anywhere else Play simply goes on from the current
    // position.
    if (t >= p.S.Toc.DiscLength) {
        t = p.S.Toc.TrackStart(1);
        p.CD.SetTo(t);
        p.CD.Command(DeviceCommand::Seek);
    }
    SetStartMark(p, t);
    SetEndMark(p, p.S.Toc.DiscLength);
    p.S.Looping = false;
    p.CD.Command(DeviceCommand::Play);
    SetCaptionSuffix(p, CaptionState::Plain);
}

void JumpBack(Player& p, int button)
{
    double t = p.CD.Position();
    if (t > p.S.Toc.DiscLength)
        t = p.S.Toc.DiscLength;
    // Left goes back 3 s, right 6 s, middle 12 s. The end mark and the loop flag are not set here,
    // unlike in PlayFrom.
    t -= 3000.0 * button;
    if (t < p.S.Toc.TrackStart(1))
        t = p.S.Toc.TrackStart(1);
    SetStartMark(p, t);
    SeekAndPlay(p, t);
}

void PauseOrResume(Player& p)
{
    if (p.CD.Mode() == ModePlaying) {
        PausePlayback(p);
        return;
    }
    // PausePlayback put the end mark at the pause point; left there, the passage would be over as
    // soon as play resumed.
    SetEndMark(p, p.S.Toc.DiscLength);
    p.CD.Command(DeviceCommand::Play);
    SetCaptionSuffix(p, CaptionState::Plain);
}

void SkipBack(Player& p)
{
    Skip(p, DeviceCommand::Prev);
}

void SkipForward(Player& p)
{
    Skip(p, DeviceCommand::Next);
}

void Eject(Player& p)
{
    p.CD.Command(DeviceCommand::Eject);
}

void PlayFrom(Player& p, double t)
{
    if (t < p.S.Toc.TrackStart(1))
        t = p.S.Toc.TrackStart(1);
    SetStartMark(p, t);
    SetEndMark(p, p.S.Toc.DiscLength);
    p.S.Looping = false;
    SeekAndPlay(p, t);
    SetCaptionSuffix(p, CaptionState::Plain);
}

void SeekAndPlay(Player& p, double t)
{
    p.CD.SetTo(t);
    p.CD.Command(DeviceCommand::Seek);
    p.CD.Command(DeviceCommand::Play);
}

void StopAtTrackStart(Player& p, int track)
{
    const TimeMs start = p.S.Toc.TrackStart(track);
    if (p.CD.Mode() == ModePlaying)
        p.CD.Command(DeviceCommand::Pause);
    // A seek with no Play after it leaves the drive standing, stopped, at the track's start:
    // the marks span from there to the end of the disc, as on a disc just read.
    p.CD.SetTo(start);
    p.CD.Command(DeviceCommand::Seek);
    SetStartMark(p, start);
    SetEndMark(p, p.S.Toc.DiscLength);
    p.S.Looping = false;
    SetCaptionSuffix(p, CaptionState::Plain);
}

void PausePlayback(Player& p)
{
    SetEndMark(p, p.CD.Position());
    PauseAtPlacedEnd(p);
}

void PauseAtPlacedEnd(Player& p)
{
    p.S.Looping = false;
    p.CD.Command(DeviceCommand::Pause);
    SetCaptionSuffix(p, CaptionState::Paused);
}

void EnterTrackDigit(Player& p, int digit)
{
    p.CD.WakeStatusUpdates(); // the passes count the typed number down
    WindowState& S = p.S;
    const int tracks = S.Toc.TrackCount;
    if (S.TrackEntryCountdown == 0) {
        // With 12 tracks, 2 plays at once because 20 is more than 12, while 1 waits for a second
        // digit. 0 waits too, so 0 then 5 plays track 5.
        if (digit * 10 > tracks) {
            // No two-digit track number can begin with this digit.
            if (digit >= 1 && digit <= tracks)
                PlayFrom(p, S.Toc.TrackStart(digit));
        } else {
            S.TrackEntryCountdown = 5;
            S.TrackEntryNumber = digit;
        }
        return;
    }
    // Cleared before the range check, so a number such as 13 of 12 tracks is dropped and the next
    // digit starts afresh.
    S.TrackEntryCountdown = 0;
    S.TrackEntryNumber = S.TrackEntryNumber * 10 + digit;
    if (S.TrackEntryNumber >= 1 && S.TrackEntryNumber <= tracks)
        PlayFrom(p, S.Toc.TrackStart(S.TrackEntryNumber));
}

QString HelpDocumentPath(const QString& programDir)
{
    const QDir dir(programDir);
    const QString beside = dir.filePath(u"tonewell.html"_s);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = dir.filePath(u"../share/tonewell/tonewell.html"_s);
    if (QFileInfo::exists(installed))
        return QDir::cleanPath(installed);
    // With neither file present the caller still gets a path, the one beside the program.
    return beside;
}

} // namespace tw
