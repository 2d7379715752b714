#include "player/Keeping.h"

#include "device/CdDevice.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "editlist/StoredList.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace tw {

// Which disc a list belongs to is EDLDiscId, set when the list is loaded for a disc, not the
// DiscId of whatever the drive held last. When the disc leaves, DiscLeft offers its list for
// saving once, then empties it and forgets the owner. From then until the next disc is read
// the list belongs to no disc: entries stored or hot-key-stored meanwhile carry the times of no
// disc, so AskSaveEDL offers nothing and writes nothing, and the departed disc's saved list can
// never be overwritten, neither by the emptied list nor by those entries.
//
// Nothing the user stored is dropped:
// - Another window, or a hand edit, may store entries in the disc's section while this list is
//   open. A save keeps both: it writes this list plus every entry on disk now that was neither
//   there when the list was loaded nor is in this list, and those entries join the list in the
//   window. (Asking instead would need a three-way question the message box cannot put; the
//   merge loses nothing and the user can delete what they do not want.) An entry the other side
//   deleted but this list still holds stays: deleting is the one change a merge may not guess.
// - A save that fails after Yes keeps the list in a recovery file under RecoveryDir, named by
//   the disc; the next time that disc is read the list comes back as a changed list, so the
//   save question offers it, and the file goes once the list is saved or refused.

namespace {

const QString ListSection = KeptListSection.toString();
const QString StoredSection = KeptStoredSection.toString();

// The entries on disk that someone else stored since stored was read: each one neither there
// then nor in ours (counted, as an entry may stand twice). Usually the file holds just what
// was stored, and that is seen without counting.
EntryTexts StoredByOthers(const EntryTexts& stored, const EntryTexts& onDisk, const EntryTexts& ours)
{
    if (onDisk == stored)
        return {};
    QHash<QByteArrayView, int> known;
    for (qsizetype i = 0; i < stored.Size(); ++i)
        ++known[stored.Utf8(i)];
    QHash<QByteArrayView, int> held;
    for (qsizetype i = 0; i < ours.Size(); ++i)
        ++held[ours.Utf8(i)];
    EntryTexts added;
    for (qsizetype i = 0; i < onDisk.Size(); ++i) {
        const QByteArrayView e = onDisk.Utf8(i);
        if (int& k = known[e]; k > 0)
            --k;
        else if (int& h = held[e]; h > 0)
            --h;
        else
            added.AppendFrom(onDisk, i);
    }
    return added;
}

EntryTexts Merged(EntryTexts list, const EntryTexts& added)
{
    for (const QString& e : added) {
        const auto at = std::upper_bound(list.begin(), list.end(), e, EditList::SortsBefore);
        list.Insert(at.Index(), e);
    }
    return list;
}

QString RecoveryFileOf(const Player& p, const QString& discId)
{
    if (p.S.RecoveryDir.isEmpty() || discId.isEmpty())
        return {};
    QString name = discId;
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = u'_';
    return QDir(p.S.RecoveryDir).filePath(u"unsaved-%1.ini"_s.arg(name));
}

void DropRecoveryFile(Player& p)
{
    if (p.S.EDLRecoveryFile.isEmpty())
        return;
    QFile::remove(p.S.EDLRecoveryFile);
    p.S.EDLRecoveryFile.clear();
}

// Writes the list (and what the settings file held when it was loaded) to the disc's recovery
// file. Returns the sentence for the error box.
QString KeepInRecoveryFile(Player& p)
{
    const QString path = RecoveryFileOf(p, p.S.EDLDiscId);
    if (path.isEmpty())
        return {};
    SettingsFile file(path);
    const Result<> kept = file.Update([&] {
        WriteStoredList(file, ListSection, p.EDL.Items());
        WriteStoredList(file, StoredSection, p.S.EDLStoredEntries);
    });
    if (kept) {
        p.S.EDLRecoveryFile = path;
        return u"The list has been kept in \"%1\" and is offered again the next time this disc is "
               u"read."_s.arg(path);
    }
    // Whatever an earlier failure left there is older than this list; the last place left is
    // the terminal.
    p.S.EDLRecoveryFile.clear();
    std::fprintf(stderr, "tonewell: the Edit List of disc %s could not be saved or kept; its "
                         "entries follow\n", qPrintable(p.S.EDLDiscId));
    for (const QString& e : p.EDL.Items())
        std::fprintf(stderr, "%s\n", qPrintable(e));
    return u"It could not be kept elsewhere either (%1); its entries have been written to "
           u"standard error."_s.arg(kept.Why());
}

// A list of this disc that an earlier save could not write, if one waits in the recovery dir.
bool LoadRecoveredList(Player& p, const EntryTexts& stored)
{
    const QString path = RecoveryFileOf(p, p.S.DiscId);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    SettingsFile file(path);
    const EntryTexts list = ReadStoredList(file, ListSection);
    if (list == stored) {
        // Saved meanwhile (by another window, or by hand): nothing left to offer.
        QFile::remove(path);
        return false;
    }
    p.EDL.Load(list);
    p.S.EDLStoredEntries = ReadStoredList(file, StoredSection);
    p.S.EDLRecoveryFile = path;
    p.S.EDLChanged = true;
    std::fprintf(stderr, "tonewell: the Edit List of disc %s that could not be saved earlier was "
                         "restored from \"%s\"; it is offered for saving\n",
                 qPrintable(p.S.DiscId), qPrintable(path));
    return true;
}

} // namespace

void LoadEDL(Player& p)
{
    // A list whose save failed when its disc left is still here, unsaved. The same disc back
    // in the drive keeps it (it is newer than what the file holds); another disc's list
    // replaces it only after it has been offered once more, and only once it is safe: saved,
    // refused, or kept in the recovery file. With none of these it stays where it is.
    if (p.S.EDLKeptUnsaved) {
        p.S.EDLKeptUnsaved = false;
        if (p.S.EDLDiscId == p.S.DiscId)
            return;
        if (!AskSaveEDL(p) && p.S.EDLRecoveryFile.isEmpty()) {
            p.S.EDLKeptUnsaved = true;
            return;
        }
    }
    p.EDL.Clear();
    p.S.EDLRecoveryFile.clear();
    const EntryTexts stored = ReadStoredList(p.Settings, p.S.DiscId);
    p.S.EDLLoadedCount = int(stored.Size());
    p.S.EDLChanged = false;
    p.S.EDLDiscId = p.S.DiscId;
    p.S.EDLStoredEntries = stored;
    if (LoadRecoveredList(p, stored))
        return;
    // One copy of the entries: the list and the stored entries share it until one changes.
    p.EDL.Load(stored);
}

int TakeEntriesStoredElsewhere(Player& p)
{
    p.CD.WakeStatusUpdates(); // the settings file changed: the next pass shows the window as it now is
    const QString section = p.S.EDLDiscId;
    if (section.isEmpty() || p.S.EDLKeptUnsaved)
        return 0;
    const EntryTexts onDisk = ReadStoredList(p.Settings, section);
    const EntryTexts added = StoredByOthers(p.S.EDLStoredEntries, onDisk, p.EDL.Items());
    // What the file holds now is what the next save weighs against: entries deleted there stay
    // in the list (and are written back by a save), as before.
    p.S.EDLStoredEntries = onDisk;
    p.S.EDLLoadedCount = std::max(p.S.EDLLoadedCount, int(onDisk.Size()));
    for (const QString& e : added)
        p.EDL.Add(e);
    return int(added.Size());
}

SaveAnswer AskToSaveEDL(Player& p)
{
    if (!p.S.EDLChanged)
        return SaveAnswer::NotAsked;
    const QString section = p.S.EDLDiscId;
    if (section.isEmpty())
        return SaveAnswer::NotAsked; // a list of no disc: nowhere to keep it (see above)
    // "changes" also when the disc got a stored list since this one was loaded (another window).
    const bool hasStored = p.S.EDLLoadedCount > 0
        || p.Settings.ReadSetting(section, EntryKey(0), QString()).size() > 1;
    const QString question = hasStored ? u"Save changes to Edit List?"_s : u"Save Edit List?"_s;
    if (!p.Window.AskYesNo(u"CD Player"_s, question)) {
        DropRecoveryFile(p);
        return SaveAnswer::No;
    }
    return SaveAnswer::Yes;
}

bool SaveEDL(Player& p, const std::function<void()>& alongside)
{
    const QString section = p.S.EDLDiscId;
    // The whole section in one replacement of the file, on what the file holds now, and what
    // the caller writes with it: a failure leaves the file as it was.
    EntryTexts written;
    const Result<> saved = p.Settings.Update([&] {
        const EntryTexts added =
            StoredByOthers(p.S.EDLStoredEntries, ReadStoredList(p.Settings, section), p.EDL.Items());
        written = Merged(p.EDL.Items(), added);
        WriteStoredList(p.Settings, section, written);
        if (alongside)
            alongside();
    });
    if (saved) {
        // Only entries others stored are new to the list; with none, the list is what was written.
        if (written.Size() != p.EDL.Count()) {
            for (const QString& e : StoredByOthers(p.EDL.Items(), written, {}))
                p.EDL.Add(e);
        }
        // The list's own copy, shared: the stored entries hold no second copy of each entry.
        p.S.EDLStoredEntries = p.EDL.Items();
        DropRecoveryFile(p);
        return true;
    }
    // What the caller writes with the list still goes to the file: a file that cannot take the
    // list (one grown too large) may still take a few keys.
    if (alongside)
        (void)p.Settings.Update(alongside);
    // The user asked for this save; when it could not be written they are told so, the list
    // stays changed so that the next prompt offers it again, and a copy waits in the recovery
    // file in case the program closes now.
    QString text = u"The Edit List could not be saved.\n\n%1"_s.arg(saved.Why());
    if (const QString kept = KeepInRecoveryFile(p); !kept.isEmpty())
        text += u"\n\n"_s + kept;
    p.Window.ShowError(u"CD Player"_s, text);
    return false;
}

bool AskSaveEDL(Player& p)
{
    return AskToSaveEDL(p) != SaveAnswer::Yes || SaveEDL(p);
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
    p.S.EDLStoredEntries.Clear();
    p.S.EDLRecoveryFile.clear();
}

bool KeepUnsavedList(Player& p)
{
    if (!p.S.EDLChanged || p.S.EDLDiscId.isEmpty())
        return false;
    KeepInRecoveryFile(p);
    return !p.S.EDLRecoveryFile.isEmpty();
}

} // namespace tw
