// Measures the candidate time stretchers for playing slower or faster with the pitch kept, on
// the same synthetic passages and at the same speeds, streamed as the reader thread would
// stream them (one read of four sectors at a time). Prints one table row per stretcher, passage
// and speed; with a folder argument it also writes every output as a WAV there, to listen to or
// look at with sox.
//
//   compare_stretchers [--wav DIR]
//
// What is measured, per row:
//   pitch    the steady tone's frequency in the output (zero crossings over its middle), as an
//            error against 440 Hz
//   am       the steady tone's level wobble: standard deviation of 10-ms RMS over mean, in %
//   rate     output frames per input frame after the first second, against 100 / speed (a
//            drift here moves the heard position away from disc time)
//   delay    where the first attack lands in the output, against its place at the speed, in ms
//            of output, beside the delay the library reports
//   cpu      processor time of the stretcher's thread per second of output, in ms
//   decay    piano-like notes: RMS deviation of the decay's dB envelope from a straight line
//            (the input's own figure is printed as the 100-% row)
//   rise     piano-like notes: median 10-90 % rise time of an attack (input: 0.5 ms), in ms
//   pre      piano-like notes: loudest 5-ms level in the 30 ms before an attack, against the
//            attack's peak, in dB (smearing of the attack backwards)
//   gaps     speech-like bursts: level in the middle of the silent gaps against the bursts, dB

#include "device/discs/TimeStretch.h"

#include <rubberband/RubberBandStretcher.h>
#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {
using RubberBand::RubberBandStretcher;

constexpr int Rate = 44100;
constexpr int Block = 4 * 588; // one read of the reader thread
constexpr double Seconds = 10.0;

using Signal = std::vector<float>; // interleaved stereo

struct Passage {
    std::string Name;
    Signal Samples;
    std::vector<double> Onsets;                      // attack times, s
    std::vector<std::pair<double, double>> Gaps;     // silent stretches, s
};

Passage SteadyTone()
{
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
    for (double at = 0.5; at < Seconds - 0.5; at += 1.0) {
        p.Onsets.push_back(at);
        const int start = int(at * Rate);
        for (int i = 0; i < Rate && start + i < n; ++i) {
            const double t = double(i) / Rate;
            double v = 0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin(2 * M_PI * 220.0 * k * t) / k;
            const double attack = std::min(1.0, t / 0.0005);
            v *= 0.3 * attack * std::exp(-t / 0.35);
            p.Samples[size_t(2 * (start + i))] = p.Samples[size_t(2 * (start + i) + 1)] = float(v);
        }
    }
    return p;
}

// Noise shaped to a speech-like band (two one-pole filters, 200 Hz - 3 kHz), in syllables of
// 100-300 ms with raised-cosine edges and gaps of 80-200 ms of silence; seeded.
Passage SpeechBursts(double seconds = Seconds)
{
    Passage p{"speech", {}, {}, {}};
    const int n = int(seconds * Rate);
    p.Samples.assign(size_t(2 * n), 0.0f);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> syllable(0.10, 0.30), gap(0.08, 0.20);
    std::normal_distribution<double> noise(0.0, 1.0);
    const double lowA = std::exp(-2 * M_PI * 3000.0 / Rate), highA = std::exp(-2 * M_PI * 200.0 / Rate);
    double t = 0.3;
    p.Gaps.emplace_back(0.0, t);
    while (t < seconds - 0.5) {
        const double len = syllable(random);
        const int start = int(t * Rate), frames = int(len * Rate);
        p.Onsets.push_back(t);
        for (int ch = 0; ch < 2; ++ch) {
            double low = 0, high = 0;
            for (int i = 0; i < frames && start + i < n; ++i) {
                low = (1 - lowA) * noise(random) + lowA * low;  // below 3 kHz
                high = (1 - highA) * low + highA * high;        // what lies below 200 Hz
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

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// One candidate, streamed: put a block in, take out what is ready.
class Stretcher {
public:
    virtual ~Stretcher() = default;
    virtual std::string Name() const = 0;
    // The output frames the library says it holds back at the start.
    virtual double ReportedDelayFrames() const = 0;
    // Frames of silence it wants before the first real input (its own advice), then dropped
    // from the output; 0 when it gives none.
    virtual int StartPad() const { return 0; }
    virtual int StartDrop() const { return 0; }
    // Frames of the input to leave out at the start.
    virtual int StartSkip() const { return 0; }
    virtual void Put(const float* samples, int frames, bool last) = 0;
    virtual void Take(Signal& out) = 0;
};

class Rubber final : public Stretcher {
public:
    Rubber(bool finer, double speed)
        : m_finer(finer),
          m_rb(Rate, 2,
               RubberBandStretcher::OptionProcessRealTime
                   | RubberBandStretcher::OptionThreadingNever
                   | (finer ? RubberBandStretcher::OptionEngineFiner
                            : RubberBandStretcher::OptionEngineFaster),
               100.0 / speed)
    {
        m_rb.setMaxProcessSize(Block);
    }
    std::string Name() const override { return m_finer ? "rubberband R3" : "rubberband R2"; }
    double ReportedDelayFrames() const override { return double(m_rb.getStartDelay()); }
    int StartPad() const override { return int(m_rb.getPreferredStartPad()); }
    int StartDrop() const override { return int(m_rb.getStartDelay()); }
    void Put(const float* samples, int frames, bool last) override
    {
        m_left.resize(size_t(frames));
        m_right.resize(size_t(frames));
        for (int i = 0; i < frames; ++i) {
            m_left[size_t(i)] = samples[2 * i];
            m_right[size_t(i)] = samples[2 * i + 1];
        }
        const float* channels[2] = {m_left.data(), m_right.data()};
        m_rb.process(channels, size_t(frames), last);
    }
    void Take(Signal& out) override
    {
        for (;;) {
            const int ready = m_rb.available();
            if (ready <= 0)
                return;
            m_left.resize(size_t(ready));
            m_right.resize(size_t(ready));
            float* channels[2] = {m_left.data(), m_right.data()};
            const size_t got = m_rb.retrieve(channels, size_t(ready));
            for (size_t i = 0; i < got; ++i) {
                out.push_back(m_left[i]);
                out.push_back(m_right[i]);
            }
        }
    }

private:
    bool m_finer;
    RubberBandStretcher m_rb;
    std::vector<float> m_left, m_right;
};

class Touch final : public Stretcher {
public:
    explicit Touch(double speed)
    {
        m_st.setSampleRate(Rate);
        m_st.setChannels(2);
        m_st.setTempo(speed / 100.0);
    }
    std::string Name() const override { return "soundtouch"; }
    double ReportedDelayFrames() const override
    {
        // Input frames it needs before its first output; the average hold-up, by its own
        // account, is that less half an output sequence.
        auto& st = const_cast<soundtouch::SoundTouch&>(m_st);
        return st.getSetting(SETTING_INITIAL_LATENCY) - st.getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE) / 2.0;
    }
    void Put(const float* samples, int frames, bool last) override
    {
        m_st.putSamples(samples, uint(frames));
        if (last)
            m_st.flush();
    }
    void Take(Signal& out) override
    {
        float buffer[2 * 4096];
        for (;;) {
            const uint got = m_st.receiveSamples(buffer, 4096);
            if (got == 0)
                return;
            out.insert(out.end(), buffer, buffer + 2 * got);
        }
    }

private:
    soundtouch::SoundTouch m_st;
};

// The program's own use of it (TimeStretch): 16-bit samples in and out, and fed from Lead
// frames before the start (silence here) or after it, so that its output keeps to disc time.
class LinedUp final : public Stretcher {
public:
    explicit LinedUp(double speed) { m_ts.Reset(int(speed)); }
    std::string Name() const override { return "soundtouch lined up"; }
    double ReportedDelayFrames() const override { return 0; }
    int StartPad() const override { return int(std::max<qint64>(0, m_ts.Lead())); }
    int StartSkip() const override { return int(std::max<qint64>(0, -m_ts.Lead())); }
    void Put(const float* samples, int frames, bool last) override
    {
        m_in.resize(size_t(2 * frames));
        for (size_t i = 0; i < m_in.size(); ++i)
            m_in[i] = qint16(std::lrint(std::clamp(samples[i] * 32768.0f, -32768.0f, 32767.0f)));
        m_ts.Put(m_in.data(), frames);
        if (last)
            m_ts.Finish();
    }
    void Take(Signal& out) override
    {
        m_out.clear();
        m_ts.Take(m_out);
        for (qint16 v : m_out)
            out.push_back(float(v) / 32768.0f);
    }

private:
    tw::TimeStretch m_ts;
    std::vector<qint16> m_in, m_out;
};

struct Run {
    Signal Out;
    double CpuSeconds = 0;
    double ReportedDelay = 0;
};

Run Stretch(Stretcher& s, const Signal& in)
{
    Run run;
    run.ReportedDelay = s.ReportedDelayFrames();
    const int frames = int(in.size() / 2);
    const int pad = s.StartPad();
    int drop = s.StartDrop();
    const double cpu0 = ThreadCpuSeconds();
    if (pad > 0) {
        const Signal zeros(size_t(2 * pad), 0.0f);
        for (int at = 0; at < pad; at += Block)
            s.Put(zeros.data() + 2 * at, std::min(Block, pad - at), false);
    }
    Signal taken;
    for (int at = s.StartSkip(); at < frames; at += Block) {
        const int n = std::min(Block, frames - at);
        s.Put(in.data() + 2 * at, n, at + n >= frames);
        taken.clear();
        s.Take(taken);
        int skip = std::min<int>(drop, int(taken.size() / 2));
        drop -= skip;
        run.Out.insert(run.Out.end(), taken.begin() + 2 * skip, taken.end());
    }
    run.CpuSeconds = ThreadCpuSeconds() - cpu0;
    return run;
}

// RMS of frames [from, to) of the left channel.
double Rms(const Signal& s, long long from, long long to)
{
    from = std::max(0LL, from);
    to = std::min<long long>(to, (long long)(s.size() / 2));
    if (to <= from)
        return 0;
    double sum = 0;
    for (long long i = from; i < to; ++i)
        sum += double(s[size_t(2 * i)]) * s[size_t(2 * i)];
    return std::sqrt(sum / double(to - from));
}

double Db(double v) { return v > 1e-6 ? 20 * std::log10(v) : -120.0; }

double ZeroCrossingHz(const Signal& s, long long from, long long to)
{
    double first = -1, last = -1;
    long long count = 0;
    for (long long i = std::max(1LL, from); i < to && i < (long long)(s.size() / 2); ++i) {
        const float a = s[size_t(2 * (i - 1))], b = s[size_t(2 * i)];
        if (a < 0 && b >= 0) {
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
    to = std::min<long long>(to, (long long)(s.size() / 2));
    const long long n = to - from;
    std::vector<double> windowed(size_t(std::max(0LL, n)));
    for (long long i = 0; i < n; ++i)
        windowed[size_t(i)] = s[size_t(2 * (from + i))] * (0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1)));
    double best = 0, bestHz = 0;
    for (double hz = around * 0.97; hz <= around * 1.03; hz += 0.01) {
        const double w = 2 * M_PI * hz / Rate;
        // A rotating phasor, renormalised now and then, instead of a sine and cosine per sample.
        double re = 0, im = 0, c = 1, sn = 0;
        const double cw = std::cos(w), sw = std::sin(w);
        for (long long i = 0; i < n; ++i) {
            re += windowed[size_t(i)] * c;
            im += windowed[size_t(i)] * sn;
            const double c2 = c * cw - sn * sw;
            sn = sn * cw + c * sw;
            c = c2;
        }
        const double power = re * re + im * im;
        if (power > best) {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}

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
    const long long hop = Rate / 1000;
    std::vector<double> env;
    for (long long i = 0; i + hop <= (long long)(s.size() / 2); i += hop)
        env.push_back(Rms(s, i, i + hop));
    return env;
}

// How late the output is against the input played at speed, over input seconds [from, to):
// the lag (in ms of output, to a tenth) at which the output's envelope best matches the
// input's envelope stretched in time.
double LagMs(const Signal& in, const Signal& out, double speed, double from, double to)
{
    const std::vector<double> a = Envelope(in), b = Envelope(out);
    const double scale = 100.0 / speed;
    const long long first = (long long)(from * 1000 * scale), last = (long long)(to * 1000 * scale);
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
    for (int lag = -200; lag <= 200; ++lag) {
        const double v = score(lag);
        if (v > top) {
            top = v;
            best = lag;
        }
    }
    const double l = score(best - 1), c = top, r = score(best + 1);
    const double denom = l - 2 * c + r;
    return best + (denom < 0 ? 0.5 * (l - r) / denom : 0.0);
}

struct Figures {
    double PeakErrorPct = NAN, PitchErrorPct = NAN, AmPct = NAN, DelayMs = NAN, DecayDevDb = NAN, RiseMs = NAN, PreDb = NAN,
           GapDb = NAN;
};

// Frame in the output where input time t should be heard, the measured delay added.
long long OutFrame(double t, double speed, double delayFrames) { return (long long)(t * Rate * 100.0 / speed + delayFrames); }

Figures Measure(const Passage& p, const Signal& out, double speed)
{
    Figures f;
    const double scale = 100.0 / speed;
    const long long outFrames = (long long)(out.size() / 2);
    double delay = 0;
    if (!p.Onsets.empty()) {
        f.DelayMs = LagMs(p.Samples, out, speed, 0.2, Seconds - 0.5);
        delay = f.DelayMs * Rate / 1000.0;
    }
    if (p.Name == "tone440") {
        const long long from = Rate, to = outFrames - Rate;
        f.PitchErrorPct = (ZeroCrossingHz(out, from, to) / 440.0 - 1.0) * 100.0;
        f.PeakErrorPct = (SpectralPeakHz(out, from, std::min(to, from + 2 * Rate), 440.0) / 440.0 - 1.0) * 100.0;
        std::vector<double> levels;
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
            for (long long i = at + (long long)(0.03 * Rate * scale); i + w <= at + (long long)(0.6 * Rate * scale); i += w) {
                xs.push_back(double(i));
                ys.push_back(Db(Rms(out, i, i + w)));
            }
            if (xs.size() > 3) {
                const double mx = std::accumulate(xs.begin(), xs.end(), 0.0) / double(xs.size());
                const double my = std::accumulate(ys.begin(), ys.end(), 0.0) / double(ys.size());
                double sxy = 0, sxx = 0;
                for (size_t k = 0; k < xs.size(); ++k) {
                    sxy += (xs[k] - mx) * (ys[k] - my);
                    sxx += (xs[k] - mx) * (xs[k] - mx);
                }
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
        for (size_t k = 1; k < p.Gaps.size(); ++k) {
            const auto [a, b] = p.Gaps[k];
            const double len = b - a;
            const long long ga = OutFrame(a + 0.2 * len, speed, delay), gb = OutFrame(b - 0.2 * len, speed, delay);
            const double g = Rms(out, ga, gb);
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
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    const uint32_t frames = uint32_t(s.size() / 2), data = frames * 4;
    auto put32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto put16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    put32(16);
    put16(1);
    put16(2);
    put32(Rate);
    put32(Rate * 4);
    put16(4);
    put16(16);
    std::fwrite("data", 1, 4, f);
    put32(data);
    for (float v : s) {
        const auto q = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        put16(uint16_t(q));
    }
    std::fclose(f);
}

std::string Num(double v, int decimals)
{
    if (std::isnan(v))
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    std::string wavDir;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc)
            wavDir = argv[++i];

    const std::vector<Passage> passages = {SteadyTone(), PianoNotes(), SpeechBursts()};
    using Make = std::function<std::unique_ptr<Stretcher>(double)>;
    const std::vector<Make> candidates = {
        [](double speed) { return std::make_unique<Rubber>(false, speed); },
        [](double speed) { return std::make_unique<Rubber>(true, speed); },
        [](double speed) { return std::make_unique<Touch>(speed); },
        [](double speed) { return std::make_unique<LinedUp>(speed); },
    };

    std::printf("| stretcher | passage | speed %% | pitch err %% (zero crossings) | pitch err %% (spectral peak) | am %% "
                "| delay ms (reported) | cpu ms/s | decay dev dB | rise ms | pre dB | gaps dB |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const Passage& p : passages) {
        const Figures input = Measure(p, p.Samples, 100.0);
        std::printf("| input | %s | 100 | %s | %s | %s | | | %s | %s | %s | %s |\n", p.Name.c_str(),
                    Num(input.PitchErrorPct, 3).c_str(), Num(input.PeakErrorPct, 3).c_str(), Num(input.AmPct, 2).c_str(),
                    Num(input.DecayDevDb, 2).c_str(), Num(input.RiseMs, 0).c_str(), Num(input.PreDb, 0).c_str(),
                    Num(input.GapDb, 0).c_str());
    }
    for (const Make& make : candidates) {
        for (const Passage& p : passages) {
            for (double speed : {50.0, 75.0, 125.0, 200.0}) {
                auto stretcher = make(speed);
                const Run run = Stretch(*stretcher, p.Samples);
                const Figures f = Measure(p, run.Out, speed);
                const double outSeconds = double(run.Out.size() / 2) / Rate;
                std::printf("| %s | %s | %.0f | %s | %s | %s | %s (%s) | %s | %s | %s | %s | %s |\n",
                            stretcher->Name().c_str(), p.Name.c_str(), speed, Num(f.PitchErrorPct, 3).c_str(),
                            Num(f.PeakErrorPct, 3).c_str(), Num(f.AmPct, 2).c_str(), Num(f.DelayMs, 1).c_str(),
                            Num(run.ReportedDelay * 1000.0 / Rate, 1).c_str(),
                            Num(run.CpuSeconds * 1000.0 / outSeconds, 2).c_str(), Num(f.DecayDevDb, 2).c_str(),
                            Num(f.RiseMs, 0).c_str(), Num(f.PreDb, 0).c_str(), Num(f.GapDb, 0).c_str());
                if (!wavDir.empty()) {
                    std::string name = stretcher->Name();
                    std::replace(name.begin(), name.end(), ' ', '-');
                    WriteWav(wavDir + "/" + name + "-" + p.Name + "-" + Num(speed, 0) + ".wav", run.Out);
                }
            }
        }
    }

    // Disc time against heard time over a long stretch: the output's delay in the first ten
    // seconds of a minute of speech bursts and in the last ten. A stretcher that does not hold
    // its ratio exactly drifts, and the position heard drifts with it.
    const double longSeconds = 60.0;
    const Passage longSpeech = SpeechBursts(longSeconds);
    std::printf("\n| stretcher | speed %% | output / (input x 100 / speed) | delay ms, first 10 s | delay ms, last 10 s "
                "| drift ms per minute of disc |\n|---|---|---|---|---|---|\n");
    for (const Make& make : candidates) {
        for (double speed : {50.0, 75.0, 125.0, 200.0}) {
            auto stretcher = make(speed);
            const Run run = Stretch(*stretcher, longSpeech.Samples);
            const double early = LagMs(longSpeech.Samples, run.Out, speed, 1.0, 11.0);
            const double late = LagMs(longSpeech.Samples, run.Out, speed, longSeconds - 11.0, longSeconds - 1.0);
            const double ratio = double(run.Out.size() / 2) / (double(longSpeech.Samples.size() / 2) * 100.0 / speed);
            std::printf("| %s | %.0f | %s | %s | %s | %s |\n", stretcher->Name().c_str(), speed, Num(ratio, 5).c_str(),
                        Num(early, 1).c_str(), Num(late, 1).c_str(),
                        Num((late - early) * speed / 100.0 * 60.0 / (longSeconds - 12.0), 1).c_str());
        }
    }
    return 0;
}
