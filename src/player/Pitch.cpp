#include "player/Pitch.h"

#include "device/CdDevice.h"
#include "player/Player.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
// A signed count of semitones as the user reads it: a true minus sign, a plus for up.
QString Signed(int semitones)
{
    if (semitones < 0)
        return u"\u2212"_s + QString::number(-semitones);
    if (semitones > 0)
        return u'+' + QString::number(semitones);
    return u"0"_s;
}
} // namespace

QString PitchCaptionSuffix(int semitones)
{
    if (semitones == 0)
        return {};
    return u" \u00b7 "_s + Signed(semitones) + u" st"_s;
}

QString PitchStepText(int semitones)
{
    return semitones == 0 ? u"0 st (normal)"_s : Signed(semitones) + u" st"_s;
}

bool ChangePitch(Player& p, int semitones)
{
    semitones = std::clamp(semitones, int(CdDevice::PitchMin), int(CdDevice::PitchMax));
    if (semitones == p.CD.Pitch())
        return true;
    return p.CD.SetPitch(semitones);
}

void PitchDown(Player& p)
{
    ChangePitch(p, p.CD.Pitch() - 1);
}

void PitchUp(Player& p)
{
    ChangePitch(p, p.CD.Pitch() + 1);
}

void NormalPitch(Player& p)
{
    ChangePitch(p, 0);
}

} // namespace tw
