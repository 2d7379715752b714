#pragma once
// What the listener has heard of one stretch of play through the sound server, worked out from
// the server's timing reports: how far the sink has read into what this stretch wrote, less what
// the sink still holds before it is heard, carried on from each report at the stream's rate; the
// middle of the last few reports, never more than the time since the stretch began, and never
// back. Each stretch counts from where its first sample went into the stream, so nothing of an
// earlier one (the sink's read position taken back by a cork, a flush) carries over into it. Once
// the stream is drained, all that was written is heard after the sink's latency then.
//
// Times are nanoseconds on one monotonic clock the caller keeps; positions are frames.

#include <deque>

#include <QtGlobal>

namespace tw {

class HeardEstimate {
public:
    // The timing reports of a stretch weighed against each other: they come every few tens of ms
    // after a jump, every second or so in steady play.
    static constexpr size_t ReportsKept = 5;
    // A sink that reports more latency than this at the end is not waited for any longer.
    static constexpr qint64 LastSampleWaitUs = 400000;

    // One timing report of the stream, in the stream's own frames since it was made.
    struct Timing {
        qint64 WriteIndex;  // frames written into the stream (including what the report has not seen)
        qint64 ReadIndex;   // frames the sink has read from it
        qint64 SinkUs;      // what the sink holds before the listener hears it
        qint64 TransportUs; // the time the report took to come here
    };

    // A stretch begins at nowNs: nothing heard, no reports.
    void Begin(qint64 nowNs);
    // The reports and the drain seen so far no longer count (the stretch ended or begins anew).
    void Forget();
    // A report at atNs, with written frames written since Begin.
    void Report(qint64 atNs, const Timing& timing, qint64 written);
    // The server said at atNs that everything written has been played out.
    void Drained(qint64 atNs) { m_drainedAtNs = atNs; }
    // Frames heard at nowNs with written frames written since Begin.
    qint64 HeardAt(qint64 nowNs, qint64 written);
    // As last worked out.
    qint64 Heard() const { return m_heard; }
    // Frames the stream's rate has played since Begin, at nowNs.
    qint64 PlayedSinceBegin(qint64 nowNs) const;

private:
    struct Point {
        qint64 AtNs;
        qint64 Heard; // frames of the stretch the listener had heard then (negative: not yet)
    };
    std::deque<Point> m_reports; // the stretch's last reports
    qint64 m_begunNs = 0;
    qint64 m_heard = 0;
    qint64 m_sinkUs = 0;       // the sink's latency at the last report
    qint64 m_drainedAtNs = -1; // none yet
};

} // namespace tw
