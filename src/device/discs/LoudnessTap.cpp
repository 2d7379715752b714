#include "device/discs/LoudnessTap.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

using namespace Qt::StringLiterals;

namespace tw {

namespace {
// One read of a whole-disc measurement: about a second of sound, so that the file or drive is
// read in long sequential runs and a stop is seen within a few milliseconds of work.
constexpr qint64 BlockSectors = 64;
// How often what was measured is handed to the UI thread while it goes on.
constexpr auto HandOverEvery = std::chrono::milliseconds(200);
} // namespace

quint64 MeasuredPeaks::Reset(qint64 sectors)
{
    std::lock_guard lock(m_mutex);
    if (!m_peaks.isEmpty() || m_sectors != sectors)
        ++m_generation;
    m_peaks.clear();
    m_sectors = std::max<qint64>(0, sectors);
    m_measured = 0;
    return ++m_disc;
}

void MeasuredPeaks::Put(quint64 disc, qint64 first, const quint8* peaks, qint64 count)
{
    std::lock_guard lock(m_mutex);
    if (disc != m_disc || first < 0)
        return;
    count = std::min(count, m_sectors - first);
    if (count <= 0)
        return;
    bool changed = false;
    if (m_peaks.size() < first + count) {
        m_peaks.resize(first + count, char(PeakNotMeasured));
        changed = true;
    }
    // Compared first, so that a sector measured again to the same value (an image measured
    // while it plays) neither copies the shared bytes nor makes anyone draw again.
    if (!changed && std::memcmp(m_peaks.constData() + first, peaks, size_t(count)) == 0)
        return;
    char* to = m_peaks.data() + first;
    for (qint64 i = 0; i < count; ++i) {
        if (quint8(to[i]) == PeakNotMeasured)
            ++m_measured;
        to[i] = char(peaks[i]);
    }
    ++m_generation;
}

void MeasuredPeaks::PutAll(quint64 disc, const QByteArray& peaks)
{
    std::lock_guard lock(m_mutex);
    if (disc != m_disc || peaks.size() != m_sectors || m_peaks == peaks)
        return;
    m_peaks = peaks;
    m_measured = m_sectors;
    ++m_generation;
}

DiscLoudness MeasuredPeaks::Snapshot() const
{
    std::lock_guard lock(m_mutex);
    DiscLoudness l;
    l.Peaks = m_peaks;
    l.Generation = m_generation;
    l.Complete = m_sectors > 0 && m_measured == m_sectors;
    return l;
}

QByteArray MeasuredPeaks::Complete() const
{
    std::lock_guard lock(m_mutex);
    return m_sectors > 0 && m_measured == m_sectors ? m_peaks : QByteArray();
}

void LoudnessTap::Heard(DiscFrame at, const qint16* samples, qint64 frames)
{
    const DiscFrame end = std::min(at + frames, m_end);
    if (frames <= 0 || at < 0 || at >= end)
        return;
    qint64 sector = at / FramesPerSector;
    DiscFrame from = at;
    std::vector<quint8> peaks;
    peaks.reserve(size_t(frames / FramesPerSector + 2));
    qint64 first = -1; // the first sector measured whole; those after it follow without a gap
    m_partSector = (m_partSector == sector && m_partNext == from) ? m_partSector : -1;
    while (from < end) {
        const DiscFrame sectorStart = sector * FramesPerSector;
        const DiscFrame sectorEnd = std::min(sectorStart + FramesPerSector, m_end);
        const DiscFrame to = std::min(end, sectorEnd);
        quint8 peak = PeakOfFrames(samples + 2 * (from - at), to - from);
        // Seen from its first frame on: in this read, or the last one began it.
        bool fromStart = from == sectorStart;
        if (!fromStart && m_partSector == sector) {
            peak = std::max(peak, m_partPeak);
            fromStart = true;
        }
        m_partSector = -1;
        if (to < sectorEnd) {
            // The read ends inside the sector: the next one may bring the rest.
            if (fromStart) {
                m_partSector = sector;
                m_partNext = to;
                m_partPeak = peak;
            }
            break;
        }
        if (fromStart) {
            if (first < 0)
                first = sector;
            peaks.push_back(peak);
        }
        from = to;
        ++sector;
    }
    if (!peaks.empty())
        m_peaks->Put(m_disc, first, peaks.data(), qint64(peaks.size()));
}

Result<MeasuredRun> MeasureSequentially(DiscSource& disc, MeasuredPeaks& peaks, quint64 discNumber,
                                        const std::atomic<bool>& stop, QByteArray& all)
{
    const DiscFrame discEnd = disc.Layout().End;
    const qint64 sectors = (discEnd + FramesPerSector - 1) / FramesPerSector;
    std::vector<qint16> block(size_t(BlockSectors * FramesPerSector * CdChannels));
    MeasuredRun run;
    qint64 handedOver = all.size();
    auto lastHandOver = std::chrono::steady_clock::now();
    const auto handOver = [&] {
        peaks.Put(discNumber, handedOver, reinterpret_cast<const quint8*>(all.constData()) + handedOver,
                  all.size() - handedOver);
        handedOver = all.size();
        lastHandOver = std::chrono::steady_clock::now();
    };
    all.reserve(sectors);
    while (all.size() < sectors) {
        if (stop.load(std::memory_order_relaxed)) {
            run.Stopped = true;
            break;
        }
        const DiscFrame at = all.size() * FramesPerSector;
        const qint64 want = std::min(BlockSectors * FramesPerSector, discEnd - at);
        qint64 got = 0;
        while (got < want) {
            const qint64 n = disc.Read(at + got, block.data() + 2 * got, want - got);
            if (n < 0) {
                handOver();
                const QString why = disc.ReadError();
                return Failure(u"cannot be read at %1 ms%2"_s.arg(
                    QString::number(MsOfFrame(at + got)), why.isEmpty() ? QString() : u" ("_s + why + u')'));
            }
            if (n == 0) {
                // Nothing on the disc there (the lead before the first track, a file shorter
                // than its sheet says): silence, as play hears it, to the next sector's start.
                const DiscFrame here = at + got;
                const qint64 gap = std::min(want - got, FramesPerSector - here % FramesPerSector);
                std::fill_n(block.begin() + 2 * got, 2 * gap, qint16(0));
                got += gap;
                continue;
            }
            got += n;
        }
        for (qint64 f = 0; f < got; f += FramesPerSector)
            all.append(char(PeakOfFrames(block.data() + 2 * f, std::min(FramesPerSector, got - f))));
        run.SectorsRead += (got + FramesPerSector - 1) / FramesPerSector;
        if (std::chrono::steady_clock::now() - lastHandOver >= HandOverEvery)
            handOver();
    }
    handOver();
    return run;
}

} // namespace tw
