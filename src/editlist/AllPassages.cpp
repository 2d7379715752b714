/*
 * Gathers the passages stored in the settings' disc sections into one list, and writes such a list
 * as tab-separated text or as JSON. A section counts as a disc when its name is purely
 * hexadecimal; its entries become passages, joined with the title and performer known for that
 * disc. Both writers keep the order they are given, while TimeTextOrder turns a time text into a
 * number that can be compared.
 */
#include "editlist/AllPassages.h"

#include "editlist/Entry.h"
#include "settings/DiscPlaces.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// A disc's section is named by its id: upper-case hexadecimal (DiscIdOf). The program's own
// sections are not, but are named here too so that none is ever taken for a disc.
bool IsDiscSection(const QString& name)
{
    // Checked before the digits, since a name spelled only with the letters A to F would pass as
    // hexadecimal.
    for (const SettingKey& key : {WindowLeftKey, VolumeKey, WaveformKey}) {
        if (name.compare(key.Section, Qt::CaseInsensitive) == 0)
            return false;
    }
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}


// The number in the leading brackets: "[03] 1:05.3" gives 3. Without brackets, with empty ones or
// with no number in them, it is 0.
int TrackOf(QStringView timeText)
{
    if (!timeText.startsWith(u'['))
        return 0;
    const qsizetype close = timeText.indexOf(u']');
    return close > 1 ? timeText.sliced(1, close - 1).trimmed().toInt() : 0;
}

// Works on its own copy, turning each tab or line break into a space so that a field cannot split
// its row or column.
QString OneField(QString text)
{
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85)
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

qint64 TimeTextOrder(QStringView timeText)
{
    // "[tt] m:ss.t": the minutes may run past 99 on a long track.
    const qint64 track = TrackOf(timeText);
    // Without a bracket indexOf gives -1, so the cut is at 0 and the whole text is the clock.
    QStringView clock = timeText.sliced(qMax<qsizetype>(0, timeText.indexOf(u']') + 1)).trimmed();
    const qsizetype colon = clock.indexOf(u':');
    const qint64 minutes = colon > 0 ? clock.first(colon).toLongLong() : 0;
    const double seconds = colon >= 0 ? clock.sliced(colon + 1).toDouble() : clock.toDouble();
    // The track outweighs the clock as long as that stays below 100,000,000,000 ms. "[02] 1:05.3"
    // gives 200,000,000,000 + 60,000 + 5,300; the 0.5 rounds to the nearest millisecond.
    return track * 100'000'000'000LL + minutes * 60'000 + qint64(seconds * 1000 + 0.5);
}

std::vector<Passage> ReadAllPassages(const ProfileDocument& settings, const QHash<QString, DiscPlace>& places)
{
    std::vector<Passage> passages;
    for (const QString& section : settings.SectionNames()) {
        if (!IsDiscSection(section))
            continue;
        // Looked up in upper case, so the keys of places must be upper case too; a disc not found
        // there gets a default place.
        const DiscPlace place = places.value(section.toUpper());
        settings.ReadRun(section, EntryKey, [&](QByteArrayView utf8) {
            const QString entry = SettingsFile::CutAsRead(QString::fromUtf8(utf8));
            // An entry of one character or none yields no passage.
            if (entry.size() <= 1)
                return false;
            Passage p;
            p.DiscId = section;
            p.Title = place.Title;
            p.Performer = place.Performer;
            p.Entry = entry;
            p.Start = EntryStartText(entry).trimmed().toString();
            p.End = EntryEndText(entry).trimmed().toString();
            p.Track = TrackOf(p.Start);
            p.Looped = EntryIsLooped(entry);
            p.Caption = EntryCaption(entry);
            passages.push_back(std::move(p));
            return true;
        });
    }
    return passages;
}

QString PassagesText(const std::vector<Passage>& passages)
{
    QString text;
    for (const Passage& p : passages) {
        text += p.DiscId + u'\t' + OneField(p.Title) + u'\t' + p.Start + u'\t' + p.End + u'\t'
            + (p.Looped ? u"L"_s : QString()) + u'\t' + OneField(p.Caption) + u'\n';
    }
    return text;
}

QByteArray PassagesJson(const std::vector<Passage>& passages)
{
    QJsonArray array;
    for (const Passage& p : passages) {
        array.append(QJsonObject{{u"disc"_s, p.DiscId},
                                 {u"title"_s, p.Title},
                                 {u"start"_s, p.Start},
                                 {u"end"_s, p.End},
                                 {u"loop"_s, p.Looped},
                                 {u"caption"_s, p.Caption}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace tw
