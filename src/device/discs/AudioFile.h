#pragma once
// One audio file read as CD audio: 44.1 kHz, 16-bit, stereo, whatever the file holds. A FILE of
// a CUE sheet and a single file played as a disc are both read through this. Opened on the UI
// thread, read only on the reader thread afterwards.

#include <memory>

#include <QString>
#include <QtGlobal>

#include "device/discs/DiscSource.h"
#include "types/Result.h"

namespace tw {

// The tags a file may carry that say what is on it.
enum class AudioTag { Title, Artist, Album, Genre, Date };

class AudioFile {
public:
    virtual ~AudioFile();

    // Opens path for reading only, as a regular file. type is a CUE FILE type (BINARY and
    // MOTOROLA are headerless CD audio), empty for a file that says what it is. notAudio is the
    // reason given for content libsndfile does not read, which depends on what the file was
    // taken for; every other failure says what is wrong with the file.
    static Result<std::unique_ptr<AudioFile>> Open(const QString& path, const QString& type,
                                                   const QString& notAudio);

    // The length in disc frames.
    virtual DiscFrame Frames() const = 0;
    // A tag of the file; empty when it has none.
    virtual QString Tag(AudioTag which) const = 0;
    // Stereo frames from disc frame offset into the file on: the frames written, 0 at the end,
    // -1 when the file cannot be read there (ReadError says why).
    virtual qint64 Read(DiscFrame offset, qint16* out, qint64 frames) = 0;
    // The file and the reason of the last failed Read, for the reader's one line about it.
    virtual QString ReadError() const = 0;
};

} // namespace tw
