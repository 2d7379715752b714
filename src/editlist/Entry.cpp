#include "editlist/Entry.h"

#include "settings/SettingsFile.h"
#include "timeline/TimeText.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// Where the end text begins: after the start text and " - ". A text too short to hold the
// separator has no end text.
qsizetype EndTextFrom(QStringView entry)
{
    return TimeTextLength(entry) + 3;
}

qsizetype TimesLength(QStringView entry)
{
    const qsizetype from = EndTextFrom(entry);
    return from + TimeTextLength(entry.mid(std::min(from, entry.size())));
}

} // namespace

QString EntryKey(int i)
{
    QString key = QString::number(i);
    if (key.size() < 3 && i >= 0)
        key.prepend(QString(3 - key.size(), u'0'));
    return key;
}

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
    return entry.left(TimeTextLength(entry));
}

QStringView EntryEndText(QStringView entry)
{
    const qsizetype from = EndTextFrom(entry);
    if (entry.size() <= from)
        return QStringView();
    const QStringView rest = entry.mid(from);
    return rest.left(TimeTextLength(rest));
}

QStringView EntryTimes(QStringView entry)
{
    return entry.left(TimesLength(entry));
}

bool EntryIsLooped(QStringView entry)
{
    const qsizetype flag = TimesLength(entry) + 1;
    return entry.size() > flag && entry[flag] == u'L';
}

QString EntryCaption(QStringView entry)
{
    const qsizetype from = TimesLength(entry) + (EntryIsLooped(entry) ? 4 : 5);
    return from < entry.size() ? entry.mid(from).toString() : QString();
}

int MaxCaptionLength()
{
    // The shorter of the two layouts' room: an entry not looped is 32 + caption long.
    return SettingsFile::MaxValueLength - 32;
}

QString OneLineCaption(QString text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case 0x0B:   // vertical tab
        case 0x0C:   // form feed
        case 0x85:   // next line
        case 0x2028: // line separator
        case 0x2029: // paragraph separator
            c = u' ';
            break;
        default:
            break;
        }
    }
    return text;
}

qsizetype CaptionCutBefore(const QString& text, qsizetype pos)
{
    if (pos >= text.size())
        return text.size();
    if (pos <= 0)
        return 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(pos);
    if (graphemes.isAtBoundary())
        return pos;
    const qsizetype before = graphemes.toPreviousBoundary();
    if (before >= 0)
        return before;
    // No boundary found (should not happen): at least never between a surrogate pair.
    return text.at(pos - 1).isHighSurrogate() ? pos - 1 : pos;
}

QString MakeStoredEntry(const QString& startText, const QString& endText, bool looping,
                        const QString& typedCaption)
{
    // The room is the same with either flag, as the caption box's limit is: what was typed
    // does not fit or not by the loop state.
    const qsizetype times = startText.size() + 3 + endText.size();
    const qsizetype room = std::max<qsizetype>(0, MaxCaptionLength() - (times - EntryTimesLength));
    const QString caption = OneLineCaption(typedCaption);
    return MakeEntry(startText, endText, looping, caption.left(CaptionCutBefore(caption, room)));
}

} // namespace tw
