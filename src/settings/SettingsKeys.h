#pragma once
// Every key the program keeps in its settings files, in one table: each name is written here
// once, and whatever reads or writes a key takes it from here.
//
//   [Window]  X, Y, dX, dY   the window's left, top, width and height in twips
//   [Sound]   Volume         the volume in percent, 0 to 100; missing means 100
//   [Options] Waveform       1: the disc's loudness is drawn behind the ruler; anything else: not
//   [<disc>]  000, 001, ...  one disc's edit list, one entry a key (editlist/StoredList.h)
//
// A list that could not be saved waits in a file of its own in the same format (player/Keeping):
//   [List]    000, ...       the list in the window
//   [Stored]  000, ...       the entries it was loaded with

#include <QString>
#include <QStringView>

namespace tw {

struct SettingKey {
    QStringView Section;
    QStringView Name;

    QString SectionName() const { return Section.toString(); }
    QString KeyName() const { return Name.toString(); }
};

inline constexpr SettingKey WindowLeftKey{u"Window", u"X"};
inline constexpr SettingKey WindowTopKey{u"Window", u"Y"};
inline constexpr SettingKey WindowWidthKey{u"Window", u"dX"};
inline constexpr SettingKey WindowHeightKey{u"Window", u"dY"};
inline constexpr SettingKey VolumeKey{u"Sound", u"Volume"};
inline constexpr SettingKey WaveformKey{u"Options", u"Waveform"};

// The sections of a kept list's file; each holds a list as a disc's section does.
inline constexpr QStringView KeptListSection = u"List";
inline constexpr QStringView KeptStoredSection = u"Stored";

} // namespace tw
