/*
 * Keeps the waveform choice in step between the settings, the device and the menu, and feeds the
 * measured loudness to the ruler. AddWaveform records which measurement was drawn; RefreshWaveform
 * compares that with the device's current one and redraws when they differ.
 */
#include "player/Waveform.h"

#include "device/CdDevice.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/WindowPort.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"
#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

bool StoredWaveform(Player& p)
{
    return p.Settings.ReadSetting(WaveformKey, u"0"_s).trimmed() == u"1"_s;
}

void ShowWaveform(Player& p, bool shown)
{
    p.S.ShowWaveform = shown;
    // Zero makes the next status pass look at the measurement at once.
    p.S.WaveformPassesLeft = 0;
    p.CD.SetLoudnessWanted(shown);
    p.Window.SetWaveformChecked(shown);
}

// A drive measures only what it plays; reading the whole disc for the waveform keeps it busy,
// so it is read only when the user says so.
void OfferWholeDiscRead(Player& p)
{
    if (p.S.Toc.TrackCount == 0)
        return;
    const DiscLoudness loudness = p.CD.Loudness();
    if (!loudness.WholeDiscOnRequest || loudness.Complete)
        return;
    if (p.Window.AskYesNo(u"CD Player"_s,
                          u"Read the whole disc now to draw its waveform? Otherwise the waveform "
                          "fills in as the disc plays."_s))
        p.CD.MeasureWholeDisc();
}

} // namespace

void RestoreWaveform(Player& p)
{
    if (StoredWaveform(p))
        ShowWaveform(p, true);
}

void ToggleWaveform(Player& p)
{
    const bool shown = !p.S.ShowWaveform;
    ShowWaveform(p, shown);
    // A choice equal to the stored one is not written again; a failed write only warns, and the
    // new choice still holds for this run.
    if (shown != StoredWaveform(p)) {
        const Result<> written = p.Settings.WriteSetting(WaveformKey, shown ? u"1"_s : u"0"_s);
        if (!written)
            Warn(u"The waveform choice was not kept: "_s + written.Why());
    }
    if (shown)
        OfferWholeDiscRead(p);
    DrawRuler(p);
}

void RefreshWaveform(Player& p)
{
    if (!p.S.ShowWaveform || p.S.Toc.TrackCount == 0)
        return;
    // After a look the count is 5, so four passes return here and the fifth looks again.
    if (--p.S.WaveformPassesLeft > 0)
        return;
    p.S.WaveformPassesLeft = WaveformLookPasses;
    if (p.CD.Loudness().Generation != p.S.WaveformDrawn)
        DrawRuler(p);
}

void AddWaveform(Player& p, RulerBackground& background)
{
    if (!p.S.ShowWaveform || p.S.Toc.TrackCount == 0)
        return;
    // Generation and peaks come from one reading; taken separately, a newer generation could be
    // recorded than was drawn, and the refresh would miss it.
    DiscLoudness loudness = p.CD.Loudness();
    p.S.WaveformDrawn = loudness.Generation;
    background.Loudness = std::move(loudness.Peaks);
    background.DiscLength = p.S.Toc.DiscLength;
}

} // namespace tw
