#include "editlist/Entry.h"

#include "settings/SettingsFile.h"

using namespace Qt::StringLiterals;

namespace tw {

QString LoopFlag(bool looping)
{
    return looping ? u" L  "_s : u"     "_s;
}

QString MakeEntry(const QString& startText, const QString& endText, bool looping,
                  const QString& caption)
{
    return startText + u" - "_s + endText + LoopFlag(looping) + caption;
}

QStringView EntryStartText(QStringView entry)
{
    return entry.left(12);
}

QStringView EntryEndText(QStringView entry)
{
    return entry.size() > 15 ? entry.mid(15, 12) : QStringView();
}

QStringView EntryTimes(QStringView entry)
{
    return entry.left(EntryTimesLength);
}

bool EntryIsLooped(QStringView entry)
{
    return entry.size() > 28 && entry[28] == u'L';
}

QString EntryCaption(QStringView entry)
{
    const qsizetype n = entry.size() - (EntryIsLooped(entry) ? 31 : 32);
    return n > 0 ? entry.right(n).toString() : QString();
}

int MaxCaptionLength()
{
    // The shorter of the two layouts' room: an entry not looped is 32 + caption long.
    return SettingsFile::MaxValueLength - 32;
}

} // namespace tw
