#pragma once
// A list as the settings file keeps it: a section (a disc's id) with keys "000", "001", ...

#include "editlist/EntryTexts.h"

#include <QString>
#include <QStringList>

namespace tw {

class SettingsFile;

// The entries of section, in key order; stops at the first missing key or a value of one
// character or fewer.
EntryTexts ReadStoredList(SettingsFile& file, const QString& section);
// Replaces section with entries (an empty list removes the section).
void WriteStoredList(SettingsFile& file, const QString& section, const EntryTexts& entries);
inline void WriteStoredList(SettingsFile& file, const QString& section, const QStringList& entries)
{
    WriteStoredList(file, section, EntryTexts::FromList(entries));
}

} // namespace tw
