/*
 * Turns one operation value, a name with a number, into a call of the player function that carries
 * it out. The device's status updates are woken first, whichever operation follows. The number
 * goes unchecked to the operations that take one, so limits are kept by the functions called, and
 * the other operations ignore it.
 */
#include "player/Operation.h"

#include "device/CdDevice.h"
#include "player/Clipboard.h"
#include "player/Editing.h"
#include "player/Keys.h"
#include "player/LabelFiles.h"
#include "player/Nudging.h"
#include "player/PassageAudio.h"
#include "player/Passages.h"
#include "player/LoopPractice.h"
#include "player/Pitch.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/Popup.h"
#include "player/Seeking.h"
#include "player/Speed.h"
#include "player/Transport.h"
#include "player/Volume.h"
#include "player/Waveform.h"

using namespace Qt::StringLiterals;

namespace tw {

void Run(Player& p, Operation operation)
{
    // Menus, keys and the desktop's requests: the next pass shows what the operation did.
    p.CD.WakeStatusUpdates();
    // Its meaning depends on the operation: a signed count of steps for NudgeStart, where -3 moves
    // the start mark 300 ms earlier, but a wait in milliseconds for LoopWait.
    const int n = operation.Number;
    // There is no default, so a name without a case here would wake the status updates and do
    // nothing else.
    switch (operation.Name) {
    case Op::PlayFromCurrent: PlayFromCurrent(p); break;
    case Op::PauseOrResume: PauseOrResume(p); break;
    case Op::SkipBack: SkipBack(p); break;
    case Op::SkipForward: SkipForward(p); break;
    // The mode is tested so that a request to pause does nothing unless the disc is playing.
    case Op::PauseWhilePlaying:
        if (p.CD.Mode() == ModePlaying)
            PausePlayback(p);
        break;
    // Any mode but playing, stopped as well as paused, takes the PlayFromCurrent branch.
    case Op::PlayOrPause:
        if (p.CD.Mode() == ModePlaying)
            PauseOrResume(p);
        else
            PlayFromCurrent(p);
        break;
    case Op::StopAtTrackStart: StopAtTrackStart(p, n); break;
    case Op::PlayFrom: PlayFrom(p, n); break;
    case Op::LoopTrack: LoopTrack(p); break;
    case Op::LoopDisc: LoopDisc(p); break;
    case Op::EndLoop: EndLoop(p); break;
    case Op::StoreEntry: StoreEntry(p); break;
    case Op::PlaySelectedEntry: PlaySelectedEntry(p); break;
    case Op::DeleteEntry: DeleteEntry(p); break;
    case Op::ClearEntries: ClearEntries(p); break;
    // The number becomes the key's name: 5 gives "F5". Playing and storing must build it alike to
    // mean the same key.
    case Op::HotKeyPlay: HotKeyPlay(p, u"F"_s + QString::number(n)); break;
    case Op::HotKeyStore: HotKeyStore(p, u"F"_s + QString::number(n)); break;
    case Op::TrackDigit: EnterTrackDigit(p, n); break;
    case Op::SlowerSpeed: SlowerSpeed(p); break;
    case Op::FasterSpeed: FasterSpeed(p); break;
    case Op::NormalSpeed: NormalSpeed(p); break;
    case Op::Speed: ChangeSpeed(p, n); break;
    case Op::PitchDown: PitchDown(p); break;
    case Op::PitchUp: PitchUp(p); break;
    case Op::NormalPitch: NormalPitch(p); break;
    case Op::Pitch: ChangePitch(p, n); break;
    case Op::VolumeDown: StepVolume(p, -1); break;
    case Op::VolumeUp: StepVolume(p, +1); break;
    case Op::VolumeSteps: StepVolume(p, n); break;
    case Op::Volume: ChangeVolume(p, n); break;
    case Op::CopyToc: CopyTOC(p); break;
    case Op::CopyEdl: CopyEDL(p); break;
    case Op::StayOnTop: ToggleStayOnTop(p); break;
    case Op::ExportLabels: ExportEditList(p); break;
    case Op::ImportLabels: ImportEditList(p); break;
    case Op::ExportPassageAudio: ExportPassageAudio(p); break;
    case Op::AllPassages: ChoosePassage(p); break;
    // Both nudges clamp the mark to the disc and the other mark, so a large count stops at the
    // limit.
    case Op::NudgeStart: NudgeStartMark(p, n); break;
    case Op::NudgeEnd: NudgeEndMark(p, n); break;
    case Op::ShowWaveform: ToggleWaveform(p); break;
    // Only 0, 3, 5 or 10 is taken; another number leaves the setting as it was.
    case Op::LoopPasses: SetLoopPasses(p, n); break;
    case Op::LoopWait: SetLoopWait(p, n); break;
    case Op::SpeedTrainer: AskForSpeedLadder(p); break;
    case Op::SeekBy: SeekBy(p, n); break;
    case Op::SeekToDiscStart: SeekToDiscStart(p); break;
    case Op::SeekToLastTrack: SeekToLastTrack(p); break;
    case Op::JumpBack: JumpBack(p, n); break;
    case Op::PopupAtFocus: PopupAtFocus(p); break;
    }
}

} // namespace tw
