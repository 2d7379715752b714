#include "files/SafeFileName.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

bool BreaksTheLine(QChar c)
{
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line
        || category == QChar::Separator_Paragraph;
}

// The longest start of name that is whole characters (grapheme clusters) and at most maxBytes
// in UTF-8.
QString CutToBytes(const QString& name, int maxBytes)
{
    if (name.toUtf8().size() <= maxBytes)
        return name;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    for (qsizetype at = graphemes.toNextBoundary(); at > 0; at = graphemes.toNextBoundary()) {
        bytes += QStringView(name).mid(kept, at - kept).toUtf8().size();
        if (bytes > maxBytes)
            break;
        kept = at;
    }
    return name.left(kept);
}

} // namespace

QString SafeFileName(QStringView text, int maxBytes)
{
    QString name;
    name.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'/')
            name += u'-';
        else if (BreaksTheLine(c))
            name += u' ';
        else
            name += c;
    }
    name = name.trimmed();
    // ". hidden" would still be hidden once trimmed: drop dots and blanks until neither leads.
    qsizetype first = 0;
    while (first < name.size() && (name[first] == u'.' || name[first].isSpace()))
        ++first;
    name.remove(0, first);
    return CutToBytes(name, maxBytes).trimmed();
}

} // namespace tw
