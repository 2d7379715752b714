#include "types/DiscId.h"

namespace tw {

namespace {
// 32-bit two's-complement addition without undefined behaviour on overflow.
qint32 Add32(qint32 a, qint32 b)
{
    return qint32(quint32(a) + quint32(b));
}
} // namespace

qint32 TrackSum(const QList<TimeMs>& trackStarts)
{
    qint32 sum = 0;
    for (TimeMs start : trackStarts)
        sum = Add32(start, sum % 100000);
    return sum;
}

QString DiscIdOf(TimeMs discLength, qint32 trackSum)
{
    return QString::number(quint32(discLength), 16).toUpper()
        + QString::number(quint32(trackSum), 16).toUpper();
}

} // namespace tw
