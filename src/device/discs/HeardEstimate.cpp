#include "device/discs/HeardEstimate.h"

#include <algorithm>
#include <array>

#include "device/discs/DiscSource.h"

namespace tw {

namespace {

qint64 FramesOfUs(qint64 us)
{
    return us * CdSampleRate / 1000000;
}

} // namespace

void HeardEstimate::Begin(qint64 nowNs)
{
    m_begunNs = nowNs;
    m_heard = 0;
    Forget();
}

void HeardEstimate::Forget()
{
    m_reports.clear();
    m_drainedAtNs = -1;
}

qint64 HeardEstimate::PlayedSinceBegin(qint64 nowNs) const
{
    return FramesOfUs((nowNs - m_begunNs) / 1000);
}

void HeardEstimate::Report(qint64 atNs, const Timing& timing, qint64 written)
{
    // Everything written since Begin lies just before the write index.
    const qint64 start = timing.WriteIndex - written;
    const qint64 read = timing.ReadIndex - start;
    // The report was current about half its way back here; the sink still holds SinkUs of what
    // it has read before the listener hears it.
    const qint64 heard = read - FramesOfUs(timing.SinkUs) + FramesOfUs(timing.TransportUs / 2);
    m_reports.push_back({atNs, std::min(heard, std::clamp<qint64>(read, 0, written))});
    if (m_reports.size() > ReportsKept)
        m_reports.pop_front();
    m_sinkUs = timing.SinkUs;
}

qint64 HeardEstimate::HeardAt(qint64 nowNs, qint64 written)
{
    if (m_drainedAtNs >= 0) {
        if ((nowNs - m_drainedAtNs) / 1000 >= std::min(m_sinkUs, LastSampleWaitUs))
            m_heard = written;
    } else if (!m_reports.empty()) {
        // Each report, carried on at the stream's rate to now, says where the listener is. A
        // sink may report its latency and its read position a block apart now and then (a null
        // sink does), too little or too much by a block: the middle of the last few is taken.
        std::array<qint64, ReportsKept> said{};
        size_t n = 0;
        for (const Point& r : m_reports)
            said[n++] = r.Heard + FramesOfUs((nowNs - r.AtNs) / 1000);
        std::sort(said.begin(), said.begin() + n);
        // And no more can have been heard of the stretch than has been played since it began.
        const qint64 heard = std::min(said[(n - 1) / 2], PlayedSinceBegin(nowNs));
        m_heard = std::clamp(heard, m_heard, written);
    }
    return m_heard;
}

} // namespace tw
