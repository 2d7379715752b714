/*
 * Reads a small subset of roff and turns one section into tag-and-body items. ManualItems loads
 * the whole source, walks it line by line and hands tag and body lines to RoffLineText, which
 * splits macro arguments and then resolves escapes. The page is read again on each call, and an
 * unreadable one gives an empty list rather than an error.
 */
#include "ManualPage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tw::testing {

namespace {

// A macro's arguments: words split at spaces, a double-quoted one kept whole ("" is a quote).
QStringList MacroArguments(const QString& text)
{
    QStringList arguments;
    QString word;
    bool quoted = false;
    // Set by a quote mark, so that "" still counts as an argument though word is empty.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes a doubled mark is one literal quote: "a""b" yields a"b. This has to be
        // tested before the plain quote case, which would end the quoting.
        if (quoted && c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
            word += u'"';
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u' ' && !quoted) {
            if (any || !word.isEmpty())
                arguments << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        arguments << word;
    return arguments;
}

QString Unescaped(QString text)
{
    static const QRegularExpression font(u"\\\\f[BIRP]"_s);
    text.replace(font, QString());
    text.replace(u"\\-"_s, u"-"_s);
    text.replace(u"\\(dq"_s, u"\""_s);
    text.replace(u"\\(rs"_s, u"\\"_s);
    text.replace(u"\\&"_s, QString());
    text.replace(u"\\c"_s, QString());
    text.replace(u"\\ "_s, u" "_s);
    // Last, so the backslash it produces is not taken for the start of another escape.
    text.replace(u"\\e"_s, u"\\"_s);
    return text;
}

} // namespace

QString ManualPageSource()
{
    QFile file(qEnvironmentVariable("TONEWELL_SOURCE_DIR") + u"/docs/tonewell.1"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString RoffLineText(const QString& line)
{
    if (!line.startsWith(u'.'))
        return Unescaped(line);
    const QString macro = line.section(u' ', 0, 0).mid(1);
    const QStringList arguments = MacroArguments(line.section(u' ', 1));
    // .B and .I set their words in one font; .BR, .IR and the others alternate two fonts and
    // set the words side by side.
    static const QStringList alternating = {u"BR"_s, u"BI"_s, u"IB"_s, u"IR"_s, u"RB"_s, u"RI"_s};
    if (macro == u"B"_s || macro == u"I"_s)
        return Unescaped(arguments.join(u' '));
    // .BR man (1) gives man(1), where .B would give man (1).
    if (alternating.contains(macro))
        return Unescaped(arguments.join(QString()));
    return {}; // a request that sets no text (.PP, .RS, .br ...)
}

QList<ManualItem> ManualItems(const QString& section)
{
    const QStringList lines = ManualPageSource().split(u'\n');
    QList<ManualItem> items;
    QString subsection;
    bool inSection = false;
    bool tagNext = false;
    bool inItem = false;
    for (const QString& line : lines) {
        if (line.startsWith(u".SH "_s)) {
            inSection = MacroArguments(line.mid(4)).join(u' ') == section;
            inItem = false;
            continue;
        }
        // Headings outside the section are skipped too, so subsection stays empty until the
        // section's own first .SS.
        if (!inSection || line.startsWith(u".\\\""_s))
            continue;
        if (line.startsWith(u".SS "_s)) {
            subsection = MacroArguments(line.mid(4)).join(u' ');
            inItem = false;
        } else if (line == u".TP"_s) {
            tagNext = true;
        } else if (tagNext) {
            // Comes before the .PP and body cases, so the line after .TP becomes a tag even while
            // the previous item is still open.
            items.append({subsection, RoffLineText(line), {}});
            tagNext = false;
            inItem = true;
        } else if (line == u".PP"_s) {
            inItem = false;
        } else if (inItem) {
            // Requests that set no text come back empty and must not add a space to the body.
            const QString text = RoffLineText(line);
            if (!text.isEmpty())
                items.last().Body += (items.last().Body.isEmpty() ? u""_s : u" "_s) + text;
        }
    }
    return items;
}

} // namespace tw::testing
