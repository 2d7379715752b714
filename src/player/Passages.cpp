/*
 * Plays a stored passage whichever disc it belongs to. A passage of the disc in the window plays
 * at once; for another disc, OpenPassage leaves the passage in S.PendingPassage and the disc's
 * source in S.DiscAsked. TakeUpPendingPassage or PendingPassageFailed later empties
 * PendingPassage, so a request is answered once. OpenPassage finds the source among the places
 * RememberWhereDiscIs stored, which takes S.DiscSource, S.DiscId and S.Meta as they stand when it
 * is called.
 */
#include "player/Passages.h"

#include "editlist/AllPassages.h"
#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Looping.h"
#include "player/Player.h"
#include "player/WindowPort.h"
#include "settings/DiscPlaces.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"
#include "types/RunStep.h"
#include "types/Warn.h"

#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

const QString Title = u"CD Player"_s;

// The disc's name where it begins a sentence.
QString SentenceName(const Passage& passage)
{
    QString name = DiscNameText(passage);
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// An empty id matches nothing, not even another empty one, so two unidentified discs never pass
// for the same.
bool SameId(const QString& a, const QString& b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// Selects the list's entry of passage and plays it; an entry the list in the window no longer
// holds (deleted, not yet saved) still plays, from its own times.
void PlayHere(Player& p, const Passage& passage)
{
    const EntryTexts& items = p.EDL.Items();
    const QByteArray entry = passage.Entry.toUtf8();
    qsizetype i = -1;
    for (qsizetype k = 0; k < items.Size() && i < 0; ++k)
        if (items.Utf8(k) == entry)
            i = k;
    // No entry has the very same text, so the first one with the same times is taken, whatever
    // follows them. The prefix test is a quick sieve; comparing the times whole rules out an entry
    // whose longer times merely begin alike.
    if (i < 0) {
        const QStringView times = EntryTimes(passage.Entry);
        const QByteArray prefix = times.toUtf8();
        for (qsizetype k = 0; k < items.Size() && i < 0; ++k)
            if (items.Utf8(k).startsWith(prefix) && EntryTimes(items.At(k)) == times)
                i = k;
    }
    if (i >= 0) {
        p.EDL.Select(int(i));
        PlaySelectedEntry(p);
    } else {
        PlayEntry(p, passage.Entry);
    }
}

} // namespace

QString DiscNameText(const Passage& passage)
{
    if (passage.Title.isEmpty())
        return u"the disc %1"_s.arg(passage.DiscId);
    return u"\u201C%1\u201D (disc %2)"_s.arg(passage.Title, passage.DiscId);
}

void RememberWhereDiscIs(Player& p)
{
    const WindowState& S = p.S;
    if (S.DiscPlacesFile.isEmpty() || S.DiscSource.isEmpty() || S.DiscId.isEmpty())
        return;
    // A drive's path is already absolute; a file named relatively is kept by where it is.
    const QFileInfo source(S.DiscSource);
    // A source that is gone now is not stored, so an earlier place for this disc is not
    // overwritten by it.
    if (!source.exists())
        return;
    const DiscPlace place{source.absoluteFilePath(), S.Meta.Title, S.Meta.Performer};
    if (const Result<> kept = RememberDiscPlace(S.DiscPlacesFile, S.DiscId, place); !kept)
        Warn(kept.Why());
}

void ChoosePassage(Player& p)
{
    const std::vector<Passage> passages
        = ReadAllPassages(p.Settings.Document(), ReadDiscPlaces(p.S.DiscPlacesFile));
    if (const std::optional<Passage> chosen = p.Window.AskPassage(passages))
        OpenPassage(p, *chosen);
}

void OpenPassage(Player& p, const Passage& passage)
{
    // The track count is tested too because StatusPass sets it to 0 when the drive opens and
    // leaves DiscId alone there.
    if (p.S.Toc.TrackCount > 0 && SameId(p.S.DiscId, passage.DiscId)) {
        PlayHere(p, passage);
        return;
    }
    // An id without a stored place yields an empty DiscPlace, which the Source test below catches.
    const DiscPlace place = ReadDiscPlaces(p.S.DiscPlacesFile).value(passage.DiscId.toUpper());
    const QString name = DiscNameText(passage);
    if (place.Source.isEmpty()) {
        p.Window.ShowError(Title, u"Where %1 is kept is not known: open it once (drop it on the window or "
                                  u"name it when starting ToneWell), and its passages play from the list."_s.arg(name));
        return;
    }
    if (!QFileInfo::exists(place.Source)) {
        p.Window.ShowError(Title, u"%1 is no longer where it was found: %2 is not there."_s.arg(SentenceName(passage), place.Source));
        return;
    }
    // Set only after both checks, so a refused request leaves neither a waiting passage nor a disc
    // change.
    p.S.PendingPassage = passage;
    p.S.DiscAsked = place.Source;
}

void TakeUpPendingPassage(Player& p)
{
    if (!p.S.PendingPassage)
        return;
    // Emptied before the ids are compared and before playing, so a mismatch or a device error
    // cannot leave the passage to start on a later disc.
    const Passage passage = *std::exchange(p.S.PendingPassage, std::nullopt);
    if (!SameId(p.S.DiscId, passage.DiscId)) {
        p.Window.ShowError(Title, u"The disc read is not %1, so its passage was not played."_s.arg(DiscNameText(passage)));
        return;
    }
    RunStep("playing the chosen passage", [&] { PlayHere(p, passage); });
}

void PendingPassageFailed(Player& p, const QString& why)
{
    if (!p.S.PendingPassage)
        return;
    const Passage passage = *std::exchange(p.S.PendingPassage, std::nullopt);
    QString text = u"%1 is not in the drive or could not be read, so its passage was not played."_s.arg(
        SentenceName(passage));
    if (!why.isEmpty())
        text += u"\n\n"_s + why;
    p.Window.ShowError(Title, text);
}

} // namespace tw
