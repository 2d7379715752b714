/*
 * Keeps the caption's state as its suffix text alone, so asking for the state compares words.
 */
#include "player/Caption.h"

#include "device/CdDevice.h"
#include "player/Player.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {
QString SuffixOf(CaptionState state)
{
    switch (state) {
    case CaptionState::Plain: return {};
    case CaptionState::Paused: return u" - Paused"_s;
    case CaptionState::Looping: return u" - Looping"_s;
    }
    // Reached only by a value outside the enumerators.
    return {};
}
} // namespace

void SetCaptionSuffix(Player& p, CaptionState state)
{
    p.CD.WakeStatusUpdates(); // the pass puts the suffix in the caption
    p.S.CaptionSuffix = SuffixOf(state);
}

bool CaptionSays(const Player& p, CaptionState state)
{
    // Null and empty strings compare equal in Qt, so an empty suffix counts as Plain.
    return p.S.CaptionSuffix == SuffixOf(state);
}

} // namespace tw
