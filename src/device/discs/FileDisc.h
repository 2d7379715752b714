#pragma once
// A disc made of audio files laid out by a plan: what a CUE sheet with its FILEs and a single
// audio file played as a one-track disc both become. It owns the files and reads across them,
// with silence where the plan has a gap or a file ends early.

#include <memory>
#include <vector>

#include "device/discs/AudioFile.h"
#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"
#include "types/DiscMetadata.h"

namespace tw {

class FileDisc : public DiscSource {
public:
    FileDisc(std::vector<std::unique_ptr<AudioFile>> files, CuePlan plan);

    qint64 Read(DiscFrame at, qint16* out, qint64 frames) override;
    QString ReadError() const override { return m_readError; }

private:
    std::vector<std::unique_ptr<AudioFile>> m_files;
    QString m_readError;
    QList<CueSegment> m_segments;
};

// Fills in what the file's tags say of the track and of the disc, where nothing says it yet.
void FillFromTags(const AudioFile& file, TrackText& track, DiscMetadata& disc);

} // namespace tw
