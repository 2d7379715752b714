/*
 * Moves the playing speed along a fixed table of percentages. The device alone holds the speed:
 * each step reads it there, looks up the neighbour and goes through ChangeSpeed.
 */
#include "player/Speed.h"

#include "device/CdDevice.h"
#include "player/LoopPractice.h"
#include "player/Player.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
// Must stay ascending, since both searches below are binary.
constexpr std::array<int, 15> Steps{50, 60, 70, 75, 80, 85, 90, 95, 100, 105, 110, 120, 125, 150, 200};
static_assert(Steps.front() == CdDevice::SpeedMin && Steps.back() == CdDevice::SpeedMax);
} // namespace

std::span<const int> SpeedSteps()
{
    return Steps;
}

int SlowerSpeedStep(int percent)
{
    // The first step not below percent, so the one before it is strictly slower: 100 and 97 both
    // give 95. At 50 there is none before, and 50 stays.
    const auto below = std::lower_bound(Steps.begin(), Steps.end(), percent);
    return below == Steps.begin() ? std::max(percent, Steps.front()) : *(below - 1);
}

int FasterSpeedStep(int percent)
{
    const auto above = std::upper_bound(Steps.begin(), Steps.end(), percent);
    return above == Steps.end() ? std::min(percent, Steps.back()) : *above;
}

QString SpeedCaptionSuffix(int percent)
{
    if (percent == 100)
        return {};
    return u" \u00b7 "_s + QString::number(percent) + u'%';
}

bool ChangeSpeed(Player& p, int percent)
{
    EndSpeedLadder(p);
    // Clamped before comparing: at 200, a request for 250 returns true without a device call.
    percent = std::clamp(percent, int(CdDevice::SpeedMin), int(CdDevice::SpeedMax));
    if (percent == p.CD.Speed())
        return true;
    return p.CD.SetSpeed(percent);
}

void SlowerSpeed(Player& p)
{
    ChangeSpeed(p, SlowerSpeedStep(p.CD.Speed()));
}

void FasterSpeed(Player& p)
{
    ChangeSpeed(p, FasterSpeedStep(p.CD.Speed()));
}

void NormalSpeed(Player& p)
{
    ChangeSpeed(p, 100);
}

} // namespace tw
