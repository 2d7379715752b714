/*
 * Reads disc samples into one chunk buffer, and answers a failed read with a full chunk of
 * silence.
 */
#include "device/discs/RingProducer.h"

#include <algorithm>

#include "types/Warn.h"

using namespace Qt::StringLiterals;

namespace tw {

qint64 ChunkReader::Read(DiscSource& disc, DiscFrame at, qint64 want, LoudnessTap* tap)
{
    qint64 got = disc.Read(at, m_chunk.data(), want);
    if (got > 0 && tap)
        tap->Heard(at, m_chunk.data(), got);
    if (got <= 0) {
        if (m_warnedFor != &disc) {
            const QString why = disc.ReadError();
            Warn(u"the disc cannot be read at %1 ms%2; playing silence there"_s.arg(
                QString::number(MsOfFrame(at)), why.isEmpty() ? QString() : u" ("_s + why + u')'));
        }
        m_warnedFor = &disc;
        std::fill(m_chunk.begin(), m_chunk.end(), qint16(0));
        // Claiming the whole of want moves the caller on; with 0, Stretching would add nothing to
        // Next and ask for the same frame again.
        got = want;
    }
    return got;
}

} // namespace tw
