#pragma once
// Where each disc was last found, and what it is called: a file of its own beside the user's
// data, "discs.ini" in the profile format, one section per disc id:
//   [<disc>]  Source     the image, CUE sheet or drive the program was given, absolute
//             Title      the album's title the disc gave (CD-Text, the sheet, the files' tags)
//             Performer  the album's performer
// It only remembers what was seen, so a file that cannot be read is taken as empty, and the next
// disc read starts it afresh. The settings file knows nothing of it.

#include "types/Result.h"

#include <QHash>
#include <QString>

namespace tw {

class ProfileDocument;

struct DiscPlace {
    QString Source;
    QString Title;
    QString Performer;
    bool operator==(const DiscPlace&) const = default;
};

// $XDG_DATA_HOME/tonewell/discs.ini (~/.local/share when the variable is unset or relative).
QString LocateDiscPlacesFile();

// The largest file read; some ten thousand discs are well below it.
inline constexpr qint64 MaxDiscPlacesFileSize = 4 * 1024 * 1024;

// Every disc the file names, by disc id (as written, upper case); empty for a missing, damaged
// or unreadable file. A section without a Source is no place.
QHash<QString, DiscPlace> DiscPlacesOf(const ProfileDocument& doc);
QHash<QString, DiscPlace> ReadDiscPlaces(const QString& path);

// Records place for discId, replacing the file whole and atomically. Nothing is written when the
// file already says so. The failure names the file.
Result<> RememberDiscPlace(const QString& path, const QString& discId, const DiscPlace& place);

} // namespace tw
