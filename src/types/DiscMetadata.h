#pragma once
// What a disc says about itself beside its layout: the album's and each track's text, from the
// disc's CD-Text, the CUE sheet or the tags of its audio files, and a cover image found beside
// it. Kept with the track table while the disc is in; never stored, and no part of the disc's id.

#include <QList>
#include <QString>

namespace tw {

struct TrackText {
    QString Title;
    QString Performer;
    QString Songwriter;
    bool IsEmpty() const { return Title.isEmpty() && Performer.isEmpty() && Songwriter.isEmpty(); }
    bool operator==(const TrackText&) const = default;
};

struct DiscMetadata {
    QString Title;     // the album
    QString Performer; // the album's performer
    QString Songwriter;
    QString Genre;
    QString Date;
    QString CoverPath;       // an image file beside the disc, absolute; empty when none
    QList<TrackText> Tracks; // track 1 at index 0; may be shorter than the disc

    // The text of track n (1-based); empty for a track the disc says nothing of.
    TrackText Track(int n) const { return n >= 1 && n <= Tracks.size() ? Tracks[n - 1] : TrackText{}; }
    // The track's performer, or the album's when the track names none.
    QString PerformerOf(int n) const;
    bool IsEmpty() const;
    bool operator==(const DiscMetadata&) const = default;
};

} // namespace tw
