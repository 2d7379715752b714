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
#include "stretch_measures.h"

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

using namespace stretchbench;

namespace {
using RubberBand::RubberBandStretcher;
constexpr int Block = 4 * 588; // one read of the reader thread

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
