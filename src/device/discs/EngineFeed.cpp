#include "device/discs/EngineFeed.h"

#include <algorithm>

#include "device/discs/ReadAhead.h"

namespace tw {

qint64 EngineFeed::Pull(qint16* out, qint64 frames)
{
    DiscFrame first = 0;
    const qint64 n = m_reader.Take(out, frames, first);
    if (n > 0 && m_tap)
        m_tap(first, out, n);
    return n;
}

void EngineFeed::PullUpTo(qint64 frame)
{
    qint16 scratch[2 * 1024];
    for (;;) {
        const qint64 head = m_reader.HeadIndex();
        if (head >= frame)
            return;
        if (Pull(scratch, std::min<qint64>(1024, frame - head)) == 0) {
            // The reader is behind the clock. A little is caught up on the next pull; when it
            // falls far behind it starts again where the clock is.
            if (m_discIn && !m_reader.Exhausted() && frame - head > CdSampleRate / 2)
                m_reader.SkipTo(frame);
            return;
        }
    }
}

qint64 EngineFeed::OutputFrame() const
{
    return m_reader.HeadIndex();
}

bool EngineFeed::Drained() const
{
    return m_reader.Exhausted();
}

void EngineFeed::WakeOutputWith(int fd)
{
    m_reader.SetWakeFd(fd);
}

void EngineFeed::StopWaking(int fd)
{
    m_reader.ClearWakeFd(fd);
}

} // namespace tw
