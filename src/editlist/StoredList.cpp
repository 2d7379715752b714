#include "editlist/StoredList.h"

#include "editlist/Entry.h"
#include "settings/SettingsFile.h"

namespace tw {

namespace {

// More than one character: at most one UTF-16 unit a byte, and at most two units for four.
bool LongerThanOneCharacter(QByteArrayView utf8)
{
    return utf8.size() > 4 || QString::fromUtf8(utf8).size() > 1;
}

} // namespace

EntryTexts ReadStoredList(SettingsFile& file, const QString& section)
{
    // One look at the file for the whole list, however long, and no look-up per key for a
    // list stored in key order.
    EntryTexts entries;
    file.Reading([&] {
        // The texts stay where the settings file's bytes hold them.
        entries.ReadFrom(file.HeldBytes());
        file.ReadRun(section, EntryKey, [&](QByteArrayView utf8) {
            if (!LongerThanOneCharacter(utf8))
                return false;
            entries.AppendUtf8(utf8);
            return true;
        });
    });
    entries.Squeeze();
    return entries;
}

void WriteStoredList(SettingsFile& file, const QString& section, const EntryTexts& entries)
{
    // Inside the caller's Update, which reports a failure for the whole section.
    (void)file.ReplaceSection(section, int(entries.Size()), EntryKey,
                              [&](int i) { return entries.Utf8(i); });
}

} // namespace tw
