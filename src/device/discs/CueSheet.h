#pragma once
// CUE sheets as text: checking and parsing a sheet (our own pass reads the words and the FILEs,
// libcue the tracks, from a canonical copy of the lines we checked), and laying its tracks out on
// a disc once the length of each FILE is known. Pure functions over bytes, so every rule can be
// tested on a string.

#include <QList>
#include <QStringList>
#include <QString>

#include "device/discs/DiscSource.h"
#include "types/DiscMetadata.h"
#include "types/Result.h"

#include <mutex>

class QByteArray;

namespace tw {

// One FILE line of a sheet, in order of appearance.
struct CueFile {
    QString Name; // as written, with '\' turned into '/'
    QString Type; // upper case: BINARY, MOTOROLA, WAVE, AIFF, FLAC, OGG, MP3, ...
};

struct CueTrack {
    int File = 0;            // index into CueSheet::Files
    bool Audio = true;       // AUDIO mode
    bool RawSectors = true;  // 2352 bytes a sector (audio and raw data), so the layout holds
    DiscFrame Index00 = -1;  // INDEX 00 in its file, frames; -1 when absent
    DiscFrame Index01 = 0;   // INDEX 01 in its file, frames
    DiscFrame Pregap = 0;    // PREGAP: silence not in the file, frames
    DiscFrame Postgap = 0;   // POSTGAP: silence not in the file, frames
};

struct CueSheet {
    QList<CueFile> Files;
    QList<CueTrack> Tracks;
};

// The text of a sheet's bytes: UTF-8 with or without a byte-order mark, UTF-16 in either byte
// order after its mark, and otherwise (bytes that are not UTF-8) the 8-bit code page a detector
// finds, Windows-1252 when it finds none it can be sure of. Fails for bytes that are not text
// in the encoding their mark names.
Result<QString> DecodeCueText(const QByteArray& bytes);

// Checks and parses the bytes of a sheet, decoded once by DecodeCueText. Fails with a one-line
// reason (naming the line) for anything that is not a sheet we can lay out.
Result<CueSheet> ParseCueSheet(const QByteArray& text);

// A stretch of the disc: Frames frames from DiscStart, read from File at FileOffset, or silence
// when File is -1.
struct CueSegment {
    DiscFrame DiscStart = 0;
    DiscFrame Frames = 0;
    int File = -1;
    DiscFrame FileOffset = 0;
};

struct CuePlan {
    QList<CueSegment> Segments; // in disc order, contiguous from LeadInFrames
    DiscLayout Layout;
};

// Lays the sheet out as a disc, the FILEs one after another from address 2 s, given each FILE's
// length in frames. An INDEX 00 gap belongs to the track before, as on a disc; the last track
// runs to the end of its file. Fails with the reason when an INDEX lies outside its file.
Result<CuePlan> PlanCueDisc(const CueSheet& sheet, const QList<DiscFrame>& fileFrames);

// Held around every use of libcue's parser, which keeps global state.
std::mutex& LibcueLock();

// What a sheet says of the disc and of each TRACK (in the order of the sheet's TRACK lines,
// data tracks included): TITLE, PERFORMER and SONGWRITER of the disc and of each track, and the
// disc's REM GENRE and REM DATE. Reads a sheet ParseCueSheet accepted, as UTF-8; anything it
// cannot read is left empty. Cover and file tags are not the sheet's: see CueSource.
struct CueText {
    DiscMetadata Disc;       // Tracks left empty
    QList<TrackText> Tracks; // one per TRACK line
};
CueText ReadCueText(const QByteArray& utf8Text);

} // namespace tw
