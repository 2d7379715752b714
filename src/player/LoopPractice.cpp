#include "player/LoopPractice.h"

#include "device/CdDevice.h"
#include "player/Player.h"
#include "player/StatusPass.h"
#include "player/Transport.h"
#include "player/WindowPort.h"

#include <algorithm>

namespace tw {

namespace {

constexpr int PassChoices[] = {0, 3, 5, 10};
constexpr int WaitChoices[] = {0, 1000, 2000, 4000};

// The ladder's own step: a speed change that is not the user's, so it keeps the ladder.
void ClimbLadder(Player& p)
{
    WindowState& S = p.S;
    if (!S.Ladder)
        return;
    if (++S.LadderPassesAtSpeed < S.Ladder->Every)
        return;
    S.LadderPassesAtSpeed = 0;
    const int now = p.CD.Speed();
    const int next = NextLadderSpeed(*S.Ladder, now);
    if (next != now)
        p.CD.SetSpeed(next);
}

} // namespace

std::span<const int> LoopPassChoices()
{
    return PassChoices;
}

std::span<const int> LoopWaitChoices()
{
    return WaitChoices;
}

int NextLadderSpeed(const SpeedLadder& ladder, int percent)
{
    const int step = std::max(1, std::abs(ladder.Step));
    if (percent < ladder.To)
        return std::min(ladder.To, percent + step);
    if (percent > ladder.To)
        return std::max(ladder.To, percent - step);
    return percent;
}

void BeginLoopCount(Player& p)
{
    p.S.LoopPassesDone = 0;
    p.S.LoopWaitPassesLeft = 0;
    p.S.LadderPassesAtSpeed = 0;
}

void RepeatLoop(Player& p)
{
    WindowState& S = p.S;
    if (S.LoopWaitPassesLeft > 0)
        return; // the pass has ended already; its wait is running
    ++S.LoopPassesDone;
    if (S.LoopPasses > 0 && S.LoopPassesDone >= S.LoopPasses) {
        // The last pass: the loop ends paused at the passage's end, its marks as they were, so
        // LOOP or the entry can take it up again.
        BeginLoopCount(p);
        PauseAtPlacedEnd(p);
        return;
    }
    ClimbLadder(p);
    if (S.LoopWaitMs <= 0) {
        SeekAndPlay(p, S.StartMark);
        return;
    }
    // The wait is spent paused where the pass ended (the drive paused, not stopped); once it has
    // run out the status pass starts the next pass from the start mark.
    p.CD.Command(DeviceCommand::Pause);
    S.LoopWaitPassesLeft = std::max(1, S.LoopWaitMs / StatusPassMs);
}

void CountDownLoopWait(Player& p)
{
    WindowState& S = p.S;
    if (S.LoopWaitPassesLeft <= 0)
        return;
    // Whatever ended the loop meanwhile (PLAY, a click, a disc change) ends the wait with it.
    if (!S.Looping) {
        S.LoopWaitPassesLeft = 0;
        return;
    }
    if (--S.LoopWaitPassesLeft == 0)
        SeekAndPlay(p, S.StartMark);
}

void SetLoopPasses(Player& p, int passes)
{
    if (std::find(std::begin(PassChoices), std::end(PassChoices), passes) == std::end(PassChoices))
        return;
    p.S.LoopPasses = passes;
    p.S.LoopPassesDone = 0;
}

void SetLoopWait(Player& p, int ms)
{
    if (std::find(std::begin(WaitChoices), std::end(WaitChoices), ms) == std::end(WaitChoices))
        return;
    p.S.LoopWaitMs = ms;
}

void AskForSpeedLadder(Player& p)
{
    const std::optional<SpeedLadder> ladder = p.Window.AskSpeedLadder(p.S.Ladder.value_or(SpeedLadder{}));
    if (ladder)
        StartSpeedLadder(p, *ladder);
}

void StartSpeedLadder(Player& p, const SpeedLadder& ladder)
{
    SpeedLadder l = ladder;
    l.From = std::clamp(l.From, int(CdDevice::SpeedMin), int(CdDevice::SpeedMax));
    l.To = std::clamp(l.To, int(CdDevice::SpeedMin), int(CdDevice::SpeedMax));
    l.Step = std::clamp(std::abs(l.Step), 1, CdDevice::SpeedMax - CdDevice::SpeedMin);
    l.Every = std::max(1, l.Every);
    if (!p.CD.SetSpeed(l.From))
        return;
    p.S.Ladder = l;
    p.S.LadderPassesAtSpeed = 0;
}

void EndSpeedLadder(Player& p)
{
    p.S.Ladder.reset();
    p.S.LadderPassesAtSpeed = 0;
}

} // namespace tw
