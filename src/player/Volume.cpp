/*
 * Reads, steps and stores the volume in whole percent, converting to the device's fraction of 1
 * only where it calls the device.
 */
#include "player/Volume.h"

#include "device/CdDevice.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace tw {

int VolumePercent(const Player& p)
{
    return int(std::lround(p.CD.Volume() * 100.0));
}

bool ChangeVolume(Player& p, int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == VolumePercent(p))
        return true;
    return p.CD.SetVolume(percent / 100.0);
}

void StepVolume(Player& p, int steps)
{
    // From a level between two steps, the first step goes to the nearer step in its direction.
    const int now = VolumePercent(p);
    // Clamping first keeps the remainders below from going negative. From 52, one step up gives
    // 57, cut to 55; one step down gives 47, raised to 50.
    int target = std::clamp(now + steps * VolumeStepPercent, 0, 100);
    if (steps > 0)
        target -= (target % VolumeStepPercent);
    else if (steps < 0 && target % VolumeStepPercent != 0)
        target += VolumeStepPercent - (target % VolumeStepPercent);
    ChangeVolume(p, target);
}

int StoredVolumePercent(Player& p)
{
    bool ok = false;
    const int value = p.Settings.ReadSetting(VolumeKey, u"100"_s).trimmed().toInt(&ok);
    // Text that is no number counts as 100, while a number out of range goes to the nearer limit:
    // -5 reads as 0.
    return ok ? std::clamp(value, 0, 100) : 100;
}

void RestoreVolume(Player& p)
{
    const int stored = StoredVolumePercent(p);
    if (stored != 100)
        ChangeVolume(p, stored);
}

void WriteVolumeIfChanged(Player& p, int percent)
{
    if (percent != StoredVolumePercent(p))
        (void)p.Settings.WriteSetting(VolumeKey, QString::number(percent)); // at shutdown, in its batch
}

} // namespace tw
