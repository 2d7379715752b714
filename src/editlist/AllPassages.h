#pragma once
// Every passage stored for every disc: the edit lists of all the discs' sections of the settings
// file, each entry with its disc's id and the name the disc went by where it was last found
// (settings/DiscPlaces.h). Read from a copy of the file, so it may run on a thread of its own.
// Also the two ways the command line prints them.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace tw {

class ProfileDocument;
struct DiscPlace;

struct Passage {
    QString DiscId;
    QString Title;     // the album's, as the disc gave it; empty when not known
    QString Performer; // the album's
    QString Entry;     // as stored, what the disc's list holds once it is loaded
    int Track = 0;     // the track the passage starts on; 0 for a text without one
    QString Start;     // the entry's times as stored ("[02] 01:23.4")
    QString End;
    bool Looped = false;
    QString Caption;

    // What the disc is called in a list: its title, else its id.
    QString DiscName() const { return Title.isEmpty() ? DiscId : Title; }
    bool operator==(const Passage&) const = default;
};

// The passages of every section of settings that is a disc's (named by a disc id, not one of
// the program's own sections), disc after disc in the file's order, each list in its key order
// and read as the window loads it: up to the first missing key or a value of one character or
// fewer, each value cut as a read of the settings cuts it.
std::vector<Passage> ReadAllPassages(const ProfileDocument& settings, const QHash<QString, DiscPlace>& places);

// One line a passage: disc id, title, start, end, "L" or nothing, caption, separated by tabs.
// A tab or a line break in the title or the caption is printed as a space, so that every line
// has six fields.
QString PassagesText(const std::vector<Passage>& passages);
// A JSON array of objects with the keys disc, title, start, end, loop (true or false) and
// caption; the texts exactly as stored.
QByteArray PassagesJson(const std::vector<Passage>& passages);

// A passage's time text as a number that sorts as the times do: the track, then the time in it.
qint64 TimeTextOrder(QStringView timeText);

} // namespace tw
