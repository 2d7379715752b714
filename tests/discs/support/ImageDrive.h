#pragma once
// A physical drive made of a disc image: every read of it goes through the drive's own path
// (libcdio's handle on the image, paranoia's reads, CD-Text as a drive reports it), while the
// test decides what is in the tray, which sectors are scratched and whether the tray moves.
// Everything but the setters runs on the drive's worker or reader thread.

#include <memory>

#include <QString>
#include <QStringList>

#include "device/discs/DiscDrive.h"

namespace tw::fixtures {

class ImageDrive {
public:
    static constexpr QStringView Path = u"/dev/image-cd";

    // image: the disc in the tray (empty: none).
    explicit ImageDrive(QString image);

    // The drive's way to this one. Eject waits answerMs for the tray.
    DriveAccess Access(int answerMs = 10000);

    // Puts another disc in the tray (empty: takes it out); a read after this finds it.
    void SetImage(QString image);
    // Sectors [first, end) from the start of the program area fail every read.
    void SetUnreadable(qint64 first, qint64 end);
    void SetTrayRefuses(bool refuses);

    bool TrayOut() const;
    // Reads of the medium that met an unreadable sector (paranoia's retries among them).
    int FailedReads() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The fixture disc (see FixtureDisc) as a drive would hold it: a CUE sheet over one BIN named
// as the sheet is, which is how libcdio finds the audio. cdText: the album, its performer and
// the track titles, written as the binary packs of a CDTEXTFILE in ISO-8859-1. Returns the
// sheet's path, empty on failure.
struct PackedText {
    QString Title, Performer;
    QStringList TrackTitles, TrackPerformers;
};
QString WriteDriveImage(const QString& dir, const QString& stem, const PackedText* cdText = nullptr,
                        quint32 seed = 1);

} // namespace tw::fixtures
