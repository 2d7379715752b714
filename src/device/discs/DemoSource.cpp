// The demo disc: four short tracks of arpeggiated chord progressions, synthesised on demand
// from the sample position alone, so the disc costs no storage and reads the same every time.

#include "device/discs/DiscSource.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tw {

namespace {

struct DemoTrack {
    int Sectors;                   // length, 75 to the second
    double KeyHz;                  // the tonic
    double NoteSeconds;            // one arpeggio step
    std::array<int, 4> Chords;     // scale degrees of the four chords, one to a bar
};

// The table of contents of the demo disc; changing it changes the disc's identifier.
constexpr std::array<DemoTrack, 4> Tracks = {{
    {28 * 75, 220.00, 0.18, {0, 4, 5, 3}},
    {34 * 75, 261.63, 0.22, {0, 5, 3, 4}},
    {24 * 75, 174.61, 0.16, {5, 3, 0, 4}},
    {31 * 75, 293.66, 0.25, {0, 3, 4, 0}},
}};

constexpr std::array<int, 7> Major = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 6> Pattern = {0, 1, 2, 3, 2, 1}; // chord tones up and down
constexpr int StepsPerBar = 12;

double Semitones(int degree)
{
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return Major[size_t(degree - octave * 7)] + 12.0 * octave;
}

double Hz(double key, double semitones) { return key * std::pow(2.0, semitones / 12.0); }

double Tone(double hz, double t)
{
    constexpr double twoPi = 2 * std::numbers::pi;
    return std::sin(twoPi * hz * t) + 0.3 * std::sin(twoPi * 2 * hz * t)
        + 0.08 * std::sin(twoPi * 3 * hz * t);
}

// One sample pair of track k at t seconds into it.
void Synthesise(const DemoTrack& k, double t, double length, double& left, double& right)
{
    const double step = k.NoteSeconds;
    const long now = long(t / step);
    double l = 0, r = 0;
    for (long n = std::max(0L, now - 4); n <= now; ++n) {
        const double tau = t - n * step;
        const int bar = int(n / StepsPerBar) % 4;
        const int chord = k.Chords[size_t(bar)];
        const int tone = Pattern[size_t(n % long(Pattern.size()))];
        const int degree = chord + (tone == 3 ? 7 : 2 * tone);
        const double env = std::min(1.0, tau / 0.006) * std::exp(-tau * 4.0);
        const double v = 0.16 * env * Tone(Hz(k.KeyHz, Semitones(degree)), tau);
        const double pan = 0.5 + 0.35 * std::sin(n * 0.7);
        l += v * (1 - pan);
        r += v * pan;
    }
    // The bass holds each chord's root for the bar.
    const double barSeconds = step * StepsPerBar;
    const long bar = long(t / barSeconds);
    const double tauBar = t - bar * barSeconds;
    const double bassEnv = std::min(1.0, tauBar / 0.02) * std::exp(-tauBar * 0.9);
    const double bass = 0.22 * bassEnv
        * std::sin(2 * std::numbers::pi * Hz(k.KeyHz / 2, Semitones(k.Chords[size_t(bar % 4)])) * tauBar);
    l += bass;
    r += bass;
    // Fade in, and fade out into a second and a half of quiet before the next track.
    const double tail = length - 1.5 - t;
    const double fade = std::clamp(std::min(t / 0.3, tail / 1.2), 0.0, 1.0);
    left = l * fade;
    right = r * fade;
}

class DemoDisc : public DiscSource {
public:
    DemoDisc()
    {
        DiscFrame at = LeadInFrames;
        for (const DemoTrack& k : Tracks) {
            m_layout.TrackStarts.append(at);
            at += k.Sectors * FramesPerSector;
        }
        m_layout.End = at;
    }

    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override
    {
        qint64 done = 0;
        for (; done < frames && at < m_layout.End; ++done, ++at) {
            int k = int(m_layout.TrackStarts.size()) - 1;
            while (k > 0 && m_layout.TrackStarts[k] > at)
                --k;
            const DemoTrack& track = Tracks[size_t(k)];
            const double t = double(at - m_layout.TrackStarts[k]) / CdSampleRate;
            double l = 0, r = 0;
            Synthesise(track, t, double(track.Sectors) / 75, l, r);
            out[2 * done] = qint16(std::lround(std::clamp(l, -1.0, 1.0) * 32000));
            out[2 * done + 1] = qint16(std::lround(std::clamp(r, -1.0, 1.0) * 32000));
        }
        return done;
    }
};

} // namespace

std::unique_ptr<DiscSource> MakeDemoDisc()
{
    return std::make_unique<DemoDisc>();
}

} // namespace tw
