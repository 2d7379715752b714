#pragma once
// Playing faster or slower with the pitch kept, and transposing with the speed kept, for the
// reader thread: CD frames in, CD frames out, the output lined up with disc time. It overlaps
// short stretches of the input (WSOLA), and to transpose it resamples as well, so the frame heard
// at a given moment wanders a little about the straight line from disc time to output time (a
// few ms, up to half a stretch); Lead says how to start it so that the line runs through the
// frame it was started at. Not for 100 % untransposed: there the samples go round it untouched.

#include <memory>
#include <vector>

#include <QtGlobal>

namespace soundtouch {
class SoundTouch;
}

namespace tw {

class TimeStretch {
public:
    TimeStretch();
    ~TimeStretch();
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    // Drops everything held and plays at percent of normal speed, semitones higher (negative:
    // lower), from now on. The interval is exact: every frequency times 2^(semitones / 12).
    void Reset(int percent, int semitones = 0);
    // How many frames before the wanted start to begin feeding it (negative: after), so that
    // output frame k carries, on average, disc frame start + k * percent / 100.
    qint64 Lead() const { return m_lead; }
    // Takes frames of interleaved stereo samples.
    void Put(const qint16* samples, qint64 frames);
    // The input has ended: what it still holds comes out on the next Take, as many frames in
    // all as the input makes at the speed, sounding to the last.
    void Finish();
    // Appends to out what is ready; returns the frames appended.
    qint64 Take(std::vector<qint16>& out);

private:
    void KeepTail(qint64 frames);

    std::unique_ptr<soundtouch::SoundTouch> m_st;
    std::vector<float> m_in;
    std::vector<float> m_out;
    qint64 m_lead = 0;
    // The last of the input, to carry its sound on past the end while the rest comes out.
    std::vector<float> m_tail;
    qint64 m_putFrames = 0;   // since Reset
    qint64 m_takenFrames = 0; // since Reset
    qint64 m_endFrames = -1;  // once finished: the output's whole length
};

} // namespace tw
