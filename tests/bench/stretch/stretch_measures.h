#pragma once
// The passages the time stretchers are measured on, and the measures themselves: what
// compare_stretchers prints of each output.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace stretchbench {

constexpr int Rate = 44100;
constexpr double Seconds = 10.0;

using Signal = std::vector<float>; // interleaved stereo

struct Passage {
    std::string Name;
    Signal Samples;
    std::vector<double> Onsets;                      // attack times, s
    std::vector<std::pair<double, double>> Gaps;     // silent stretches, s
};

Passage SteadyTone();
Passage PianoNotes();
Passage SpeechBursts(double seconds = Seconds);

struct Figures {
    double PeakErrorPct = NAN, PitchErrorPct = NAN, AmPct = NAN, DelayMs = NAN, DecayDevDb = NAN, RiseMs = NAN, PreDb = NAN,
           GapDb = NAN;
};

Figures Measure(const Passage& p, const Signal& out, double speed);

// How late the output is against the input played at speed, over input seconds [from, to), in
// ms of output.
double LagMs(const Signal& in, const Signal& out, double speed, double from, double to);

void WriteWav(const std::string& path, const Signal& s);

// v with the given decimals; empty for NaN.
std::string Num(double v, int decimals);

} // namespace stretchbench
