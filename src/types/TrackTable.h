#pragma once
// What is known of the disc in the drive: its length and where each track begins.
// Filled by ReadTOC; read by the time texts, the ruler and the clipboard copy.

#include <QString>
#include <QtGlobal>

#include <array>

namespace tw {

// A time value: milliseconds from the start of the disc, in the drive's own addressing.
using TimeMs = qint32;

// The longest disc the program opens: 200 hours. A time value holds about 596 hours, so the sum
// or difference of any two times on a disc (a view, a mark and a track start, a jump) stays far
// inside it; every back end refuses a longer layout before a single time is narrowed, and the
// table of contents refuses one a device reports all the same.
inline constexpr int MaxDiscHours = 200;
inline constexpr qint64 MaxDiscMs = qint64(MaxDiscHours) * 3600000;

// Why a layout of totalMs is refused ("612 hours, more than the 200 hours a disc may last"), or
// empty when it fits.
QString DiscTooLongReason(qint64 totalMs);

// Rounds a fractional time to the nearest millisecond, an exact half to the even neighbour,
// saturating at the limits of a time value.
TimeMs RoundTime(double ms);

struct TrackTable {
    static constexpr int MaxTracks = 99;

    int TrackCount = 0;       // 0 = no disc known
    TimeMs DiscLength = 1000; // never 0: the divisor of every time-to-ruler conversion

    // Start of track i for 1 <= i <= TrackCount; entry TrackCount + 1 holds DiscLength.
    // An index outside the table is clamped into it, so no caller can read past its ends.
    TimeMs TrackStart(int i) const { return m_start[ClampIndex(i)]; }
    void SetTrackStart(int i, TimeMs t) { m_start[ClampIndex(i)] = t; }

    static int ClampIndex(int i) { return i < 1 ? 1 : (i > MaxTracks + 1 ? MaxTracks + 1 : i); }

private:
    std::array<TimeMs, MaxTracks + 2> m_start{};
};

// The track that contains t: 1 .. TrackCount (1 when no disc is known). A time equal to a
// track's start belongs to the track before; a time past the end belongs to the last track.
int TrackOf(const TrackTable& toc, double t);

// The track that is playing at t: as TrackOf, but a time equal to a track's start belongs to
// that track, where play of it begins (what a media controller is told; the caption keeps
// TrackOf).
int TrackPlayingAt(const TrackTable& toc, double t);

} // namespace tw
