#pragma once
// What the ruler says of the track under the mouse: its number, title and performer, as far as
// the disc names them. Pure text over the table and the disc's metadata.

#include "timeline/RulerView.h"
#include "types/DiscMetadata.h"
#include "types/TrackTable.h"

#include <QList>
#include <QString>

namespace tw {

// "Track 3: Title" with the performer on a second line ("Track 3" when the disc names no
// title). Empty when the disc says nothing of the track nor of the album's performer: a disc
// without text shows no tip.
QString TrackTipText(const DiscMetadata& meta, int track);

// One tip per track, at the track's start in ruler units; empty without metadata.
QList<RulerTrackTip> TrackTips(const TrackTable& toc, const DiscMetadata& meta);

// The tip over ruler x: that of the last track starting at or before x (a track's start is its
// own), empty before the first track and past the end of the disc.
QString TrackTipAt(const QList<RulerTrackTip>& tips, double x);

} // namespace tw
