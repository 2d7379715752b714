#include "editlist/StoredList.h"

#include "editlist/Entry.h"
#include "settings/SettingsFile.h"

namespace tw {

QStringList ReadStoredList(SettingsFile& file, const QString& section)
{
    // One look at the file for the whole list, however long.
    QStringList entries;
    file.Reading([&] {
        QString v = file.ReadSetting(section, EntryKey(0), QString());
        while (v.size() > 1) {
            entries.append(v);
            v = file.ReadSetting(section, EntryKey(int(entries.size())), QString());
        }
    });
    return entries;
}

void WriteStoredList(SettingsFile& file, const QString& section, const QStringList& entries)
{
    // Inside the caller's Update, which reports a failure for the whole section.
    (void)file.DeleteSettingsSection(section);
    for (int i = 0; i < entries.size(); ++i)
        (void)file.WriteSetting(section, EntryKey(i), entries[i]);
}

} // namespace tw
