/*
 * Builds one tip text per track from the disc's metadata, placed at the track's start, and finds
 * the one under a ruler x.
 */
#include "timeline/TrackTips.h"

#include "timeline/Ruler.h"
#include "timeline/TimeText.h"

using namespace Qt::StringLiterals;

namespace tw {

QString TrackTipText(const DiscMetadata& meta, int track)
{
    const TrackText text = meta.Track(track);
    const QString performer = meta.PerformerOf(track);
    if (text.Title.isEmpty() && performer.isEmpty())
        return {};
    QString tip = text.Title.isEmpty() ? u"Track %1"_s.arg(track) : u"Track %1: %2"_s.arg(track).arg(text.Title);
    if (!performer.isEmpty())
        tip += u'\n' + performer;
    return tip;
}

QList<RulerTrackTip> TrackTips(const TrackTable& toc, const DiscMetadata& meta)
{
    QList<RulerTrackTip> tips;
    if (meta.IsEmpty() || toc.TrackCount == 0)
        return tips;
    // A track without text gets an empty tip too, or its predecessor's would reach over it.
    for (int i = 1; i <= toc.TrackCount; ++i)
        tips.append({RulerUnitOf(toc, toc.TrackStart(i)), TrackTipText(meta, i)});
    return tips;
}

QString TrackTipAt(const QList<RulerTrackTip>& tips, double x)
{
    if (tips.isEmpty() || x > FullRulerWidth)
        return {};
    QString text;
    // Needs tips in rising X: with starts 0 and 4000, x 3000 stops at the second and keeps the
    // first.
    for (const RulerTrackTip& tip : tips) {
        if (tip.X > x)
            break;
        text = tip.Text;
    }
    return text;
}

} // namespace tw
