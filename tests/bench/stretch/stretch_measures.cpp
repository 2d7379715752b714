// The passages and the measures of compare_stretchers.

#include "stretch_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <random>

namespace stretchbench {

namespace {

// RMS of frames [from, to) of the left channel.
double Rms(const Signal& s, long long from, long long to)
{
    // Samples are interleaved left and right, so size / 2 is the frame count and 2 * i the left
    // sample. The range is cut to what exists, and a range left empty counts as silence, 0.
    from = std::max(0LL, from);
    to = std::min<long long>(to, (long long)(s.size() / 2));
    if (to <= from)
        return 0;
    double sum = 0;
    for (long long i = from; i < to; ++i)
        sum += double(s[size_t(2 * i)]) * s[size_t(2 * i)];
    return std::sqrt(sum / double(to - from));
}

// The floor joins on without a step, as 1e-6 is itself -120 dB, and it keeps a silent stretch from
// giving minus infinity.
double Db(double v) { return v > 1e-6 ? 20 * std::log10(v) : -120.0; }

// Counts upward crossings and divides the whole periods between the first and the last by the time
// they span; n crossings enclose n - 1 periods. With fewer than two crossings it returns 0, which
// Measure turns into an error of -100 %.
double ZeroCrossingHz(const Signal& s, long long from, long long to)
{
    double first = -1, last = -1;
    long long count = 0;
    for (long long i = std::max(1LL, from); i < to && i < (long long)(s.size() / 2); ++i) {
        const float a = s[size_t(2 * (i - 1))], b = s[size_t(2 * i)];
        if (a < 0 && b >= 0) {
            // Places the crossing between two frames by a straight line: a = -0.1 and b = 0.3 give
            // 0.25 of a frame after the earlier one. Without this the times would be whole frames.
            const double t = double(i - 1) + double(a) / double(a - b);
            if (first < 0)
                first = t;
            last = t;
            ++count;
        }
    }
    return count > 1 ? double(count - 1) * Rate / (last - first) : 0;
}

// The frequency of the strongest component near around, from a Hann-windowed DFT over
// [from, to), searched in 0.01-Hz steps: what the ear takes as the tone's pitch.
double SpectralPeakHz(const Signal& s, long long from, long long to, double around)
{
    // Only the end is cut to the signal. If nothing is left, the loops do no work and the result
    // is 0.
    to = std::min<long long>(to, (long long)(s.size() / 2));
    const long long n = to - from;
    std::vector<double> windowed(size_t(std::max(0LL, n)));
    for (long long i = 0; i < n; ++i)
        windowed[size_t(i)] = s[size_t(2 * (from + i))] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
    double best = 0, bestHz = 0;
    // For 440 Hz this tries 426.8 to 453.2 Hz, some 2640 candidates, each a full pass over the
    // window. A peak outside these 3 % cannot be found.
    for (double hz = around * 0.97; hz <= around * 1.03; hz += 0.01) {
        const double w = 2 * M_PI * hz / Rate;
        // A rotating phasor, renormalised now and then, instead of a sine and cosine per sample.
        double re = 0, im = 0, c = 1, sn = 0;
        const double cw = std::cos(w), sw = std::sin(w);
        for (long long i = 0; i < n; ++i) {
            re += windowed[size_t(i)] * c;
            im += windowed[size_t(i)] * sn;
            // Turns the phasor by w with the angle-sum formulas. c2 holds the new cosine back
            // because the line for sn still needs the old one.
            const double c2 = c * cw - sn * sw;
            sn = sn * cw + c * sw;
            c = c2;
        }
        // Adding both squares makes the result independent of the phase at which the tone enters
        // the window.
        const double power = re * re + im * im;
        if (power > best) {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

// Takes its own copy, so sorting leaves the caller's list as it was. An even count gives the upper
// middle value, 3 for {1, 2, 3, 4}; an empty list gives NAN, which Num prints as an empty cell.
double Median(std::vector<double> v)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The left channel's RMS in 1-ms steps.
std::vector<double> Envelope(const Signal& s)
{
    // Integer division, so a step can be slightly under 1 ms: at 44,100 frames a second it would
    // be 44 frames. An incomplete step at the end is dropped.
    const long long hop = Rate / 1000;
    std::vector<double> env;
    for (long long i = 0; i + hop <= (long long)(s.size() / 2); i += hop)
        env.push_back(Rms(s, i, i + hop));
    return env;
}

// Frame in the output where input time t should be heard, the measured delay added.
long long OutFrame(double t, double speed, double delayFrames) { return (long long)(t * Rate * 100.0 / speed + delayFrames); }

} // namespace

Passage SteadyTone()
{
    // Measure picks its branch by this exact name. Onsets stays empty, so no delay is measured for
    // the tone.
    Passage p{"tone440", {}, {}, {}};
    const int n = int(Seconds * Rate);
    p.Samples.resize(size_t(2 * n));
    for (int i = 0; i < n; ++i) {
        const float v = float(0.5 * std::sin(2 * M_PI * 440.0 * i / Rate));
        p.Samples[size_t(2 * i)] = p.Samples[size_t(2 * i + 1)] = v;
    }
    return p;
}

// Notes of 220 Hz and its harmonics (falling as 1/k), a 0.5-ms attack and an exponential decay
// (time constant 0.35 s), one a second, starting at 0.5 s.
Passage PianoNotes()
{
    Passage p{"piano", {}, {}, {}};
    const int n = int(Seconds * Rate);
    p.Samples.assign(size_t(2 * n), 0.0f);
    // A note sounds for at most one second, just until the next begins, so notes never overlap. By
    // then the decay is down to exp(-1 / 0.35), about 6 %.
    for (double at = 0.5; at < Seconds - 0.5; at += 1.0) {
        p.Onsets.push_back(at);
        const int start = int(at * Rate);
        for (int i = 0; i < Rate && start + i < n; ++i) {
            const double t = double(i) / Rate;
            double v = 0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin(2 * M_PI * 220.0 * k * t) / k;
            const double attack = std::min(1.0, t / 0.0005);
            // The six harmonics can add up to at most 2.45, so the factor 0.3 keeps the peak under
            // 0.74 and clear of clipping.
            v *= 0.3 * attack * std::exp(-t / 0.35);
            p.Samples[size_t(2 * (start + i))] = p.Samples[size_t(2 * (start + i) + 1)] = float(v);
        }
    }
    return p;
}

// Noise shaped to a speech-like band (two one-pole filters, 200 Hz - 3 kHz), in syllables of
// 100-300 ms with raised-cosine edges and gaps of 80-200 ms of silence; seeded.
Passage SpeechBursts(double seconds)
{
    Passage p{"speech", {}, {}, {}};
    const int n = int(seconds * Rate);
    p.Samples.assign(size_t(2 * n), 0.0f);
    // The fixed seed gives every stretcher in a run the same bursts. Adding or reordering draws
    // below changes the whole passage.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> syllable(0.10, 0.30), gap(0.08, 0.20);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double lowA = std::exp(-2 * M_PI * 3000.0 / Rate), highA = std::exp(-2 * M_PI * 200.0 / Rate);
    double t = 0.3;
    // The silence at the start is gap 0, so the burst before gap k starts where gap k - 1 ends.
    // Measure relies on this.
    p.Gaps.emplace_back(0.0, t);
    // A syllable of at most 0.3 s and a gap of at most 0.2 s still fit into the last half second,
    // so every gap ends inside the passage.
    while (t < seconds - 0.5) {
        const double len = syllable(random);
        const int start = int(t * Rate), frames = int(len * Rate);
        p.Onsets.push_back(t);
        // Each channel draws its own noise and starts its filters from zero, so left and right
        // differ in content but share their edges.
        for (int ch = 0; ch < 2; ++ch) {
            double low = 0, high = 0;
            for (int i = 0; i < frames && start + i < n; ++i) {
                low = (1 - lowA) * noise(random) + lowA * low;  // below 3 kHz
                high = (1 - highA) * low + highA * high;        // what lies below 200 Hz
                // Rises from 0 to 1 over the first 10 ms and falls back over the last 10 ms. 5 ms
                // in, edge is 0.5 and the cosine shape also 0.5.
                const double edge = std::min({1.0, double(i) / (0.01 * Rate), double(frames - i) / (0.01 * Rate)});
                const double shape = 0.5 - 0.5 * std::cos(M_PI * edge);
                p.Samples[size_t(2 * (start + i) + ch)] = float(1.5 * (low - high) * shape);
            }
        }
        t += len;
        const double g = gap(random);
        p.Gaps.emplace_back(t, t + g);
        t += g;
    }
    return p;
}

// How late the output is against the input played at speed, over input seconds [from, to):
// the lag (in ms of output, to a tenth) at which the output's envelope best matches the
// input's envelope stretched in time.
double LagMs(const Signal& in, const Signal& out, double speed, double from, double to)
{
    const std::vector<double> a = Envelope(in), b = Envelope(out);
    const double scale = 100.0 / speed;
    // Counted in output steps of about 1 ms: at speed 50, input seconds 1 to 11 become steps 2000
    // to 22000.
    const long long first = (long long)(from * 1000 * scale), last = (long long)(to * 1000 * scale);
    // Normalised correlation of the two envelopes at one lag. Output step j + lag is held against
    // input step j / scale, so j = 2000 at speed 50 reads input step 1000. The energies are summed
    // over the same pairs as the product, so neither loudness nor pairs skipped at the ends favour
    // a lag.
    auto score = [&](int lag) {
        double sum = 0, sa = 0, sb = 0;
        for (long long j = first; j < last; ++j) {
            const long long k = j + lag;
            const auto i = size_t(double(j) / scale);
            if (k < 0 || k >= (long long)b.size() || i >= a.size())
                continue;
            sum += a[i] * b[size_t(k)];
            sa += a[i] * a[i];
            sb += b[size_t(k)] * b[size_t(k)];
        }
        return sa > 0 && sb > 0 ? sum / std::sqrt(sa * sb) : 0.0;
    };
    int best = 0;
    double top = -1;
    // Lags beyond 200 ms either way cannot be found. On a tie the earliest lag stays, so a silent
    // output, scoring 0 throughout, gives -200.
    for (int lag = -200; lag <= 200; ++lag) {
        const double v = score(lag);
        if (v > top) {
            top = v;
            best = lag;
        }
    }
    // Puts a parabola through the best score and its neighbours to get below one step. Scores
    // 0.90, 0.98, 0.94 give denom -0.12 and a shift of +0.17 towards the higher neighbour. Without
    // a true peak, denom is not negative and the whole step is kept.
    const double l = score(best - 1), c = top, r = score(best + 1);
    const double denom = l - 2 * c + r;
    return best + (denom < 0 ? 0.5 * (l - r) / denom : 0.0);
}

// Fills just the figures that suit the passage, chosen by its name; the rest keep the defaults of
// Figures. Passing the passage's own samples at speed 100 gives the input's figures for
// comparison.
Figures Measure(const Passage& p, const Signal& out, double speed)
{
    Figures f;
    const double scale = 100.0 / speed;
    const long long outFrames = (long long)(out.size() / 2);
    double delay = 0;
    if (!p.Onsets.empty()) {
        // The delay is measured first because OutFrame adds it to every place looked up below;
        // otherwise a late output would count as smeared. The range assumes a passage of the
        // standard length, Seconds.
        f.DelayMs = LagMs(p.Samples, out, speed, 0.2, Seconds - 0.5);
        delay = f.DelayMs * Rate / 1000.0;
    }
    if (p.Name == "tone440") {
        // Leaves out the first and last second of output, where starting and draining the
        // stretcher would disturb a steady tone.
        const long long from = Rate, to = outFrames - Rate;
        f.PitchErrorPct = (ZeroCrossingHz(out, from, to) / 440.0 - 1.0) * 100.0;
        f.PeakErrorPct = (SpectralPeakHz(out, from, std::min(to, from + 2 * Rate), 440.0) / 440.0 - 1.0) * 100.0;
        std::vector<double> levels;
        // A 10-ms window holds 4.4 periods of 440 Hz, not a whole number, so even the untouched
        // input shows a small wobble.
        for (long long i = from; i + Rate / 100 <= to; i += Rate / 100)
            levels.push_back(Rms(out, i, i + Rate / 100));
        const double mean = std::accumulate(levels.begin(), levels.end(), 0.0) / double(levels.size());
        double var = 0;
        for (double l : levels)
            var += (l - mean) * (l - mean);
        f.AmPct = std::sqrt(var / double(levels.size())) / mean * 100.0;
    }
    if (p.Name == "piano") {
        std::vector<double> devs, rises, pres;
        for (double onset : p.Onsets) {
            const long long at = OutFrame(onset, speed, delay);
            // The decay, from 30 ms after the attack to 0.6 s of input later, in 20-ms windows.
            const long long w = Rate / 50;
            std::vector<double> xs, ys;
            // The bounds stretch with the speed but the window does not: at speed 200 the range is
            // 15 to 300 ms of output and holds 14 windows, at speed 50 four times the span.
            for (long long i = at + (long long)(0.03 * Rate * scale); i + w <= at + (long long)(0.6 * Rate * scale); i += w) {
                xs.push_back(double(i));
                ys.push_back(Db(Rms(out, i, i + w)));
            }
            // A line through two points fits exactly and would report no deviation, so at least
            // four windows are required; otherwise the note adds nothing to devs.
            if (xs.size() > 3) {
                const double mx = std::accumulate(xs.begin(), xs.end(), 0.0) / double(xs.size());
                const double my = std::accumulate(ys.begin(), ys.end(), 0.0) / double(ys.size());
                double sxy = 0, sxx = 0;
                for (size_t k = 0; k < xs.size(); ++k) {
                    sxy += (xs[k] - mx) * (ys[k] - my);
                    sxx += (xs[k] - mx) * (xs[k] - mx);
                }
                // Least-squares line through the levels. An exponential decay is straight in dB,
                // about -25 dB per second for this time constant, so what remains around the line
                // is unevenness in the decay.
                const double slope = sxy / sxx;
                double dev = 0;
                for (size_t k = 0; k < xs.size(); ++k) {
                    const double r = ys[k] - (my + slope * (xs[k] - mx));
                    dev += r * r;
                }
                devs.push_back(std::sqrt(dev / double(xs.size())));
            }
            // The attack: 1-ms peak envelope over 40 ms around the expected place.
            const long long ms = Rate / 1000;
            std::vector<double> env;
            // The envelope has 70 entries and the expected attack sits at index 30. Places before
            // the start or past the end of the output count as 0.
            const long long from = at - 30 * ms;
            for (long long i = from; i < at + 40 * ms; i += ms) {
                double peak = 0;
                for (long long j = std::max(0LL, i); j < i + ms && j < outFrames; ++j)
                    peak = std::max(peak, double(std::fabs(out[size_t(2 * j)])));
                env.push_back(peak);
            }
            const double top = *std::max_element(env.begin(), env.end());
            if (top <= 0)
                continue;
            // First entries to reach 10 % and 90 % of the peak. Both are always found, since the
            // peak is itself an entry, and r90 is never before r10. Times are whole steps, so an
            // attack inside a single step gives 0.
            int r10 = -1, r90 = -1;
            for (int k = 0; k < int(env.size()); ++k) {
                if (r10 < 0 && env[size_t(k)] >= 0.1 * top)
                    r10 = k;
                if (r90 < 0 && env[size_t(k)] >= 0.9 * top)
                    r90 = k;
            }
            rises.push_back(double(r90 - r10));
            // Before the attack: the loudest 5 ms in the 30 ms before where it began.
            double before = 0;
            // The entry just before r10 is left out, as the attack may already be starting there.
            // With r10 = 30 the windows cover entries 0 to 28; with r10 under 6 there is no window
            // and the level drops to the -120 dB floor.
            for (int k = std::max(0, r10 - 30); k + 5 <= r10 - 1; ++k)
                before = std::max(before, *std::max_element(env.begin() + k, env.begin() + k + 5));
            pres.push_back(Db(before) - Db(top));
        }
        f.DecayDevDb = Median(devs);
        f.RiseMs = Median(rises);
        f.PreDb = Median(pres);
    }
    if (p.Name == "speech") {
        double gapSum = 0, burstSum = 0;
        long long gapN = 0, burstN = 0;
        // Starts at 1 because gap 0 has no burst before it.
        for (size_t k = 1; k < p.Gaps.size(); ++k) {
            const auto [a, b] = p.Gaps[k];
            const double len = b - a;
            // Drops a fifth at each end, so a 100-ms gap is measured from 20 to 80 ms and the
            // neighbouring bursts' edges stay out.
            const long long ga = OutFrame(a + 0.2 * len, speed, delay), gb = OutFrame(b - 0.2 * len, speed, delay);
            const double g = Rms(out, ga, gb);
            // Squaring the RMS and weighting it by length gives energy, so the total is the level
            // over all gaps together and short gaps do not count as much as long ones.
            gapSum += g * g * double(gb - ga);
            gapN += gb - ga;
            // The burst before it, its middle half.
            const double start = p.Gaps[k - 1].second;
            const long long ba = OutFrame(start + 0.25 * (a - start), speed, delay),
                            bb = OutFrame(a - 0.25 * (a - start), speed, delay);
            const double v = Rms(out, ba, bb);
            burstSum += v * v * double(bb - ba);
            burstN += bb - ba;
        }
        f.GapDb = Db(std::sqrt(gapSum / double(std::max(1LL, gapN)))) - Db(std::sqrt(burstSum / double(std::max(1LL, burstN))));
    }
    return f;
}

void WriteWav(const std::string& path, const Signal& s)
{
    // If the file cannot be opened, nothing is written and the caller gets no sign of it.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    const uint32_t frames = uint32_t(s.size() / 2), data = frames * 4;
    // Writes the bytes as they lie in memory, which matches WAV's little-endian order on a
    // little-endian machine.
    auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus the
    // samples.
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    // Format 1 is plain PCM; then two channels, the rate, bytes per second, 4 bytes per frame and
    // 16 bits per sample. These must agree with the 16-bit pairs written below.
    put16(1);
    put16(2);
    put32(Rate);
    put32(Rate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(data);
    for (float v : s) {
        // Clamped before scaling, so an output peak above 1 clips at 32767 instead of wrapping
        // round to a negative value.
        const auto q = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        put16(uint16_t(q));
    }
    std::fclose(f);
}

std::string Num(double v, int decimals)
{
    // NAN marks a figure that could not be measured, and it leaves its table cell blank.
    if (std::isnan(v))
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace stretchbench
