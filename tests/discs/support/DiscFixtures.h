#pragma once
// Small discs made on the spot for the disc tests: a few seconds of seeded noise, laid out as
// three tracks (the second with a half-second INDEX 00 gap), written as BIN, MOTOROLA, WAV or
// FLAC files with their CUE sheets, or as a cdrdao TOC image.

#include <QList>
#include <QString>
#include <QtGlobal>

#include "device/discs/DiscSource.h"

namespace tw::fixtures {

// The sample of channel ch at frame i (counted from the first frame of the program area).
qint16 NoiseSample(qint64 i, int ch, quint32 seed = 1);

// The fixture disc, in sectors from the start of the program area.
struct FixtureDisc {
    static constexpr qint64 Track2Gap = 150;    // INDEX 00 of track 2
    static constexpr qint64 Track2 = 188;       // INDEX 01 of track 2
    static constexpr qint64 Track3 = 375;       // INDEX 01 of track 3
    static constexpr qint64 EndSector = 525;    // 7 s
    static qint64 Frames() { return EndSector * FramesPerSector; }
    // The table of contents every faithful copy of it must report, in ms.
    static QList<TimeMs> TrackStartsMs() { return {2000, 4506, 7000}; }
    static TimeMs LengthMs() { return 9000; }
};

enum class FileKind { Bin, Motorola, Wav, Flac };

// Writes frames [from, to) of the noise to path in the given form. Returns false on failure.
bool WriteAudio(const QString& path, FileKind kind, qint64 from, qint64 to, quint32 seed = 1);
// A stereo WAV of noise at another sample rate than a CD's.
bool WriteWavAtRate(const QString& path, int sampleRate, qint64 frames);
bool WriteText(const QString& path, const QByteArray& text);

// Writes the fixture disc into dir as one file or one file per track, and its CUE sheet;
// returns the sheet's path.
QString WriteCueDisc(const QString& dir, FileKind kind, bool filePerTrack);
// Writes the fixture disc as a cdrdao TOC image over a raw file; returns the .toc path.
QString WriteTocImage(const QString& dir);

} // namespace tw::fixtures
