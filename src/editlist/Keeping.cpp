#include "editlist/Keeping.h"

#include "app/Player.h"
#include "app/WindowPort.h"
#include "editlist/EditList.h"
#include "settings/SettingsFile.h"

using namespace Qt::StringLiterals;

namespace tw {

// Which disc a list belongs to is EDLDiscId, set when the list is loaded for a disc, not the
// DiscId of whatever the drive held last. When the disc leaves, DiscLeft offers its list for
// saving once, then empties it and forgets the owner. From then until the next disc is read
// the list belongs to no disc: entries stored or hot-key-stored meanwhile carry the times of no
// disc, so AskSaveEDL offers nothing and writes nothing, and the departed disc's saved list can
// never be overwritten, neither by the emptied list nor by those entries.

QString EntryKey(int i)
{
    return u"%1"_s.arg(i, 3, 10, QLatin1Char('0'));
}

void LoadEDL(Player& p)
{
    // A list whose save failed when its disc left is still here, unsaved. The same disc back
    // in the drive keeps it (it is newer than what the file holds); another disc's list
    // replaces it only after it has been offered once more.
    if (p.S.EDLKeptUnsaved) {
        p.S.EDLKeptUnsaved = false;
        if (p.S.EDLDiscId == p.S.DiscId)
            return;
        AskSaveEDL(p);
    }
    p.EDL.Clear();
    const QString& section = p.S.DiscId;
    int i = 0;
    // A saved list is already in the list's order, so each Add lands at the end.
    QString v = p.Settings.ReadSetting(section, EntryKey(i), QString());
    while (v.size() > 1) {
        p.EDL.Add(v);
        ++i;
        v = p.Settings.ReadSetting(section, EntryKey(i), QString());
    }
    p.S.EDLLoadedCount = i;
    p.S.EDLChanged = false;
    p.S.EDLDiscId = p.S.DiscId;
}

bool AskSaveEDL(Player& p)
{
    const QString question = p.S.EDLLoadedCount > 0 ? u"Save changes to Edit List?"_s
                                                    : u"Save Edit List?"_s;
    if (!p.S.EDLChanged)
        return true;
    const QString section = p.S.EDLDiscId;
    if (section.isEmpty())
        return true; // a list of no disc: nowhere to keep it (see above)
    if (!p.Window.AskYesNo(u"CD Player"_s, question))
        return true;

    // The whole section in one replacement of the file: a failure leaves the file as it was.
    const QStringList& entries = p.EDL.Items();
    const bool saved = p.Settings.Update([&] {
        p.Settings.DeleteSettingsSection(section);
        for (int i = 0; i < entries.size(); ++i)
            p.Settings.WriteSetting(section, EntryKey(i), entries[i]);
    });
    // The user asked for this save; when it could not be written they are told so, and the list
    // stays changed so that the next prompt offers it again.
    if (!saved)
        p.Window.ShowError(u"CD Player"_s,
                           u"The Edit List could not be saved.\n\n%1"_s.arg(p.Settings.LastError()));
    return saved;
}

void DiscLeft(Player& p)
{
    if (!AskSaveEDL(p)) {
        // The user said Yes and the file could not be written: the list is the only copy of
        // their work, so it stays, still changed and still the departed disc's.
        p.S.EDLKeptUnsaved = true;
        return;
    }
    p.EDL.Clear();
    p.S.EDLChanged = false;
    p.S.EDLDiscId.clear();
}

} // namespace tw
