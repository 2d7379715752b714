/*
 * Falls back to the album for a missing track performer, and tests whether any text or cover is
 * known.
 */
#include "types/DiscMetadata.h"

#include <algorithm>

namespace tw {

QString DiscMetadata::PerformerOf(int n) const
{
    const QString own = Track(n).Performer;
    return own.isEmpty() ? Performer : own;
}

bool DiscMetadata::IsEmpty() const
{
    // Tracks holding only blank entries still counts as empty.
    return Title.isEmpty() && Performer.isEmpty() && Songwriter.isEmpty() && Genre.isEmpty()
        && Date.isEmpty() && CoverPath.isEmpty()
        && std::all_of(Tracks.cbegin(), Tracks.cend(), [](const TrackText& t) { return t.IsEmpty(); });
}

} // namespace tw
