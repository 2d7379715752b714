#include "types/TrackTable.h"

#include <cmath>
#include <limits>

namespace tw {

TimeMs RoundTime(double ms)
{
    if (std::isnan(ms))
        return 0;
    // nearbyint rounds in the current mode, which is round-half-to-even unless changed.
    const double r = std::nearbyint(ms);
    if (r >= double(std::numeric_limits<TimeMs>::max()))
        return std::numeric_limits<TimeMs>::max();
    if (r <= double(std::numeric_limits<TimeMs>::min()))
        return std::numeric_limits<TimeMs>::min();
    return TimeMs(r);
}

QString DiscTooLongReason(qint64 totalMs)
{
    if (totalMs <= MaxDiscMs)
        return QString();
    // Whole hours, rounded up, so a disc just past the limit never reads "200 hours long".
    const qint64 hours = (totalMs + 3599999) / 3600000;
    return QStringLiteral("%1 hours, more than the %2 hours a disc may last").arg(hours).arg(MaxDiscHours);
}

int TrackOf(const TrackTable& toc, double t)
{
    int i = 1;
    while (i < toc.TrackCount && toc.TrackStart(i + 1) < t)
        ++i;
    return i;
}

int TrackPlayingAt(const TrackTable& toc, double t)
{
    int i = 1;
    while (i < toc.TrackCount && toc.TrackStart(i + 1) <= t)
        ++i;
    return i;
}

} // namespace tw
