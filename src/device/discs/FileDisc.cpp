/*
 * Plays a list of segments as one continuous disc. Read finds the segment holding the wanted
 * frame, fills from its file or with silence, and moves on to the next until the request or the
 * disc ends. FillFromTags is separate and only fills empty texts, so the first file to supply one
 * wins.
 */
#include "device/discs/FileDisc.h"

#include <algorithm>

namespace tw {

FileDisc::FileDisc(std::vector<std::unique_ptr<AudioFile>> files, CuePlan plan)
    : m_files(std::move(files)), m_segments(std::move(plan.Segments))
{
    m_layout = std::move(plan.Layout);
}

qint64 FileDisc::Read(DiscFrame at, qint16* out, qint64 frames)
{
    qint64 done = 0;
    while (done < frames && at < m_layout.End) {
        // Finds the first segment starting after at; the one before it is the candidate, so
        // segments must be sorted by DiscStart. With starts 0 and 1000, frame 1000 gives the
        // second.
        auto it = std::upper_bound(m_segments.cbegin(), m_segments.cend(), at,
                                   [](DiscFrame f, const CueSegment& s) { return f < s.DiscStart; });
        if (it == m_segments.cbegin())
            return done; // before the first segment: nothing on the disc there
        const CueSegment& s = *(it - 1);
        const DiscFrame into = at - s.DiscStart;
        if (into >= s.Frames)
            break;
        const qint64 want = std::min<qint64>(frames - done, s.Frames - into);
        qint16* dst = out + 2 * done;
        qint64 got = want;
        if (s.File < 0) {
            std::fill(dst, dst + 2 * want, qint16(0));
        } else {
            got = m_files[size_t(s.File)]->Read(s.FileOffset + into, dst, want);
            if (got < 0) {
                m_readError = m_files[size_t(s.File)]->ReadError();
                // Frames already copied are returned first; a caller reading on from there meets
                // the error again as -1 if it persists.
                return done > 0 ? done : -1;
            }
            if (got < want) { // the file ended early: the rest of the segment is silence
                std::fill(dst + 2 * got, dst + 2 * want, qint16(0));
                got = want;
            }
        }
        done += got;
        at += got;
    }
    return done;
}

void FillFromTags(const AudioFile& file, TrackText& track, DiscMetadata& disc)
{
    if (track.Title.isEmpty())
        track.Title = file.Tag(AudioTag::Title);
    if (track.Performer.isEmpty())
        track.Performer = file.Tag(AudioTag::Artist);
    if (disc.Title.isEmpty())
        disc.Title = file.Tag(AudioTag::Album);
    if (disc.Genre.isEmpty())
        disc.Genre = file.Tag(AudioTag::Genre);
    if (disc.Date.isEmpty())
        disc.Date = file.Tag(AudioTag::Date);
}

} // namespace tw
