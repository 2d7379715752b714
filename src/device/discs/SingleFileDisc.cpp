// A single audio file played as a disc of one track, from address 2 s as on any disc.

#include "device/discs/DiscSource.h"
#include "device/discs/FileDisc.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tw {

// Checks the file, lays it out as one track, adds its tags and cover, and hands it all to a
// FileDisc. Failures are returned with the path in native separators.
OpenedDisc OpenAudioFileDisc(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    Result<std::unique_ptr<AudioFile>> opened =
        AudioFile::Open(path, {}, u"not a disc image or audio file libsndfile reads"_s);
    if (!opened)
        return opened.Fault().About(shown);
    std::unique_ptr<AudioFile> file = opened.Take();
    if (file->Frames() <= 0)
        return Failure(u"%1: holds no audio"_s.arg(shown));
    // Frames become milliseconds here: 441000 frames at 44100 a second are 10000 ms. An empty
    // reason lets the file through.
    if (const QString tooLong = DiscTooLongReason(file->Frames() * 1000 / CdSampleRate); !tooLong.isEmpty())
        return Failure(u"%1: lasts %2"_s.arg(shown, tooLong));
    CuePlan plan;
    plan.Segments.append({LeadInFrames, file->Frames(), 0, 0});
    plan.Layout.TrackStarts = {LeadInFrames};
    plan.Layout.End = LeadInFrames + file->Frames();
    DiscMetadata meta;
    // The track must be in the list before FillFromTags is given Tracks[0].
    meta.Tracks.append(TrackText{});
    FillFromTags(*file, meta.Tracks[0], meta);
    meta.CoverPath = FindCoverImage(QFileInfo(path).absolutePath());
    std::vector<std::unique_ptr<AudioFile>> files;
    // file is null after this move, so its length and tags are read above.
    files.push_back(std::move(file));
    auto disc = std::make_unique<FileDisc>(std::move(files), std::move(plan));
    disc->SetMetadata(std::move(meta));
    disc->SetFiles({QFileInfo(path).absoluteFilePath()});
    return std::unique_ptr<DiscSource>(std::move(disc));
}

} // namespace tw
