#pragma once
// What a loop does at the end of each pass beyond starting again: a set number of passes before
// it pauses, a wait in silence before each repeat, and a tempo ladder that raises the speed every
// few passes until the target. At their defaults (forever, no wait, no ladder) a loop is the
// endless loop it always was.

#include <optional>
#include <span>

namespace tw {

struct Player;

// A tempo ladder: from From percent to To in steps of Step, every Every passes of the loop.
struct SpeedLadder {
    int From = 70;
    int To = 100;
    int Step = 5;
    int Every = 2;
    bool operator==(const SpeedLadder&) const = default;
};

// The Loop submenu's choices: passes before the loop pauses (0: forever) and the wait before
// each repeat in ms.
std::span<const int> LoopPassChoices();
std::span<const int> LoopWaitChoices();

// A loop of a passage begins (LOOP, a looped entry played): its passes are counted from here.
void BeginLoopCount(Player& p);
// The end of a pass of the looping passage: starts the next one (after the wait), pauses after
// the last one, and climbs the ladder. Called by the end-of-passage rule.
void RepeatLoop(Player& p);
// The status pass's part: the wait before a repeat runs out.
void CountDownLoopWait(Player& p);

// The Loop submenu: how many passes (a LoopPassChoices value) and how long a wait.
void SetLoopPasses(Player& p, int passes);
void SetLoopWait(Player& p, int ms);
// "Speed Trainer…": asks for a ladder and starts it at its first speed.
void AskForSpeedLadder(Player& p);
// Starts a ladder (its first speed at once); the next passes climb it.
void StartSpeedLadder(Player& p, const SpeedLadder& ladder);
// Any speed change but the ladder's own ends the ladder.
void EndSpeedLadder(Player& p);

// The speed the ladder moves to from percent after a step (never past its target).
int NextLadderSpeed(const SpeedLadder& ladder, int percent);

} // namespace tw
