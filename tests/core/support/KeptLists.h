#pragma once
// What the edit-list keeping tests share: the save prompt's title and its two questions, and the
// entries a disc's section holds on disk.

#include "editlist/Entry.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QStringList>

namespace tw::testing {

using namespace Qt::StringLiterals;

inline const QString Title = u"CD Player"_s;
inline const QString AskNew = u"CD Player|Save Edit List?"_s;
inline const QString AskChanges = u"CD Player|Save changes to Edit List?"_s;

// The entries stored under section, read by a settings object of its own, as the next run would.
inline QStringList StoredList(const QString& path, const QString& section)
{
    SettingsFile file(path);
    QStringList entries;
    for (int i = 0;; ++i) {
        const QString v = file.ReadSetting(section, EntryKey(i), QString());
        if (v.isEmpty())
            return entries;
        entries.append(v);
    }
}

} // namespace tw::testing
