#include "settings/ProfileFormat.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include "types/LegacyText.h"

namespace tw {

using namespace Qt::StringLiterals;

namespace {

// QString::fromUtf8 drops a byte-order mark at the start of what it decodes; inside a line that
// mark is a character of a name or a value like any other, and must read back as written. The
// file's own mark, at the very start of the file, is skipped by Parse.
QString FromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder(bytes);
}

// How one line's bytes are read. The choice is made per line, not per value: a program of the
// past wrote a whole line in one code page, and a line's name and value then read alike.
enum class LineEncoding { Utf8, Windows1252 };

QString Decode(QByteArrayView bytes, LineEncoding encoding)
{
    return encoding == LineEncoding::Utf8 ? FromUtf8(bytes) : FromWindows1252(bytes);
}

// Names match as the platform matched them: trimmed, without regard to letter case.
QString Fold(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsQuoted(const QString& v)
{
    return v.size() >= 2 && v.front() == u'"' && v.back() == u'"';
}

QString DecodeValue(QByteArrayView raw, LineEncoding encoding)
{
    QString v = Decode(raw, encoding);
    qsizetype blanks = 0;
    while (blanks < v.size() && IsBlank(v.at(blanks)))
        ++blanks;
    v.remove(0, blanks);
    if (IsQuoted(v))
        v = v.mid(1, v.size() - 2);
    return v;
}

// The reverse of DecodeValue: quoted exactly when reading would otherwise change the value.
QByteArray EncodeValue(const QString& v)
{
    const bool quote = (!v.isEmpty() && IsBlank(v.front())) || IsQuoted(v);
    QByteArray bytes = v.toUtf8();
    if (quote)
        bytes = '"' + bytes + '"';
    return bytes;
}

} // namespace

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes)
{
    ProfileDocument doc;
    const QByteArray lf = QByteArrayLiteral("\n");
    const QByteArray crlf = QByteArrayLiteral("\r\n");
    bool eolSeen = false;
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype end = newline < 0 ? size : newline + 1;
        qsizetype textEnd = newline < 0 ? size : newline;
        if (textEnd > pos && bytes.at(textEnd - 1) == '\r')
            --textEnd;

        Line line;
        line.text = bytes.mid(pos, textEnd - pos);
        // The two usual line ends are held once for all lines, not once a line.
        const QByteArrayView eol = QByteArrayView(bytes).sliced(textEnd, end - textEnd);
        line.eol = eol == crlf ? crlf : eol == lf ? lf : eol.toByteArray();
        if (!eolSeen && newline >= 0) {
            doc.m_eol = line.eol;
            eolSeen = true;
        }

        QByteArrayView body(line.text);
        if (pos == 0 && body.startsWith("\xEF\xBB\xBF"))
            body = body.sliced(3);
        const LineEncoding encoding = body.isValidUtf8() ? LineEncoding::Utf8 : LineEncoding::Windows1252;
        qsizetype first = 0;
        while (first < body.size() && IsBlank(body.at(first)))
            ++first;
        pos = end;

        if (first < body.size() && body.at(first) == '[') {
            QByteArrayView name = body.sliced(first + 1);
            const qsizetype close = name.indexOf(']');
            if (close >= 0)
                name = name.first(close);
            Section section;
            section.name = Fold(Decode(name, encoding));
            section.header = std::move(line);
            doc.m_sections.push_back(std::move(section));
            continue;
        }

        QString key;
        if (first < body.size() && body.at(first) == ';') {
            line.isComment = true;
        } else if (const qsizetype equals = body.indexOf('='); equals >= 0) {
            key = Fold(Decode(body.first(equals), encoding));
            if (!key.isEmpty()) {
                line.isEntry = true;
                line.value = DecodeValue(body.sliced(equals + 1), encoding);
            }
        }
        doc.AddLine(std::move(line), key);
    }
    doc.IndexSections();
    return doc;
}

void ProfileDocument::AddLine(Line line, const QString& foldedKey)
{
    if (m_sections.empty()) {
        // Keys before any section belong to no section: kept, never read.
        line.isEntry = false;
        m_preamble.push_back(std::move(line));
        return;
    }
    Section& section = m_sections.back();
    const int index = int(section.lines.size());
    if (line.isEntry) {
        if (!section.keys.contains(foldedKey)) // the first occurrence wins
            section.keys.insert(foldedKey, index);
        section.lastEntry = index;
    }
    section.lines.push_back(std::move(line));
}

void ProfileDocument::IndexSections()
{
    m_sectionIndex.clear();
    for (int i = 0; i < int(m_sections.size()); ++i)
        m_sectionIndex[m_sections[size_t(i)].name].append(i);
}

QByteArray ProfileDocument::Serialise() const
{
    QByteArray out;
    QByteArray missingEol;
    const auto put = [&](const Line& line) {
        out += missingEol;
        out += line.text;
        out += line.eol;
        // Only LF ends a line: a last line without a line end gets the file's own before anything
        // follows it, and one ending in a lone CR gets the LF that completes it. (The file's line
        // end after that CR would leave "\r\r\n", and the value would read back with a CR.)
        missingEol = line.eol.endsWith('\n') ? QByteArray() : line.eol.isEmpty() ? m_eol : QByteArray("\n");
    };
    for (const Line& line : m_preamble)
        put(line);
    for (const Section& section : m_sections) {
        put(section.header);
        for (const Line& line : section.lines)
            put(line);
    }
    return out;
}

std::optional<QString> ProfileDocument::Value(const QString& section, const QString& key) const
{
    const auto found = m_sectionIndex.constFind(Fold(section));
    if (found == m_sectionIndex.cend())
        return std::nullopt;
    const QString folded = Fold(key);
    for (int index : *found) {
        const Section& s = m_sections[size_t(index)];
        if (const auto k = s.keys.constFind(folded); k != s.keys.cend())
            return s.lines[size_t(*k)].value;
    }
    return std::nullopt;
}

bool ProfileDocument::HasSection(const QString& section) const
{
    return m_sectionIndex.contains(Fold(section));
}

QStringList ProfileDocument::SectionNames() const
{
    QStringList names;
    for (size_t i = 0; i < m_sections.size(); ++i) {
        const Section& s = m_sections[i];
        if (m_sectionIndex.value(s.name).value(0) != int(i))
            continue;
        QByteArrayView name(s.header.text);
        name = name.sliced(name.indexOf('[') + 1);
        if (const qsizetype close = name.indexOf(']'); close >= 0)
            name = name.first(close);
        const LineEncoding encoding = name.isValidUtf8() ? LineEncoding::Utf8 : LineEncoding::Windows1252;
        names.append(Decode(name, encoding).trimmed());
    }
    return names;
}

bool ProfileDocument::IsStorableSection(const QString& section)
{
    const QString name = section.trimmed();
    return !name.isEmpty() && !name.contains(u']') && !name.contains(u'\r')
        && !name.contains(u'\n');
}

bool ProfileDocument::IsStorableKey(const QString& key)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(u'\r')
        && !name.contains(u'\n') && !name.startsWith(u';') && !name.startsWith(u'[');
}

QString ProfileDocument::StorableValue(const QString& value)
{
    QString v = value;
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

ProfileDocument::Line ProfileDocument::MakeEntryLine(const QString& key, const QString& value) const
{
    Line line;
    line.text = key.trimmed().toUtf8() + '=' + EncodeValue(value);
    line.eol = m_eol;
    line.value = value;
    line.isEntry = true;
    return line;
}

bool ProfileDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    if (!IsStorableSection(section) || !IsStorableKey(key))
        return false;
    const QString v = StorableValue(value);
    const QString foldedSection = Fold(section);
    const QString foldedKey = Fold(key);

    if (const auto found = m_sectionIndex.constFind(foldedSection); found != m_sectionIndex.cend()) {
        for (int index : *found) {
            Section& s = m_sections[size_t(index)];
            if (const auto k = s.keys.constFind(foldedKey); k != s.keys.cend()) {
                Line& old = s.lines[size_t(*k)];
                if (old.value == v)
                    return false;
                // A line keeps its own line end; the file's last line, written without one,
                // gets the file's when it is written anew, so a saved file always ends in one.
                Line replacement = MakeEntryLine(key, v);
                if (!old.eol.isEmpty())
                    replacement.eol = old.eol;
                old = std::move(replacement);
                return true;
            }
        }
        // A new key goes after the section's last entry, before the blank lines and comments
        // that usually separate it from the next section. Only those unindexed lines move.
        Section& s = m_sections[size_t(found->first())];
        const int at = s.lastEntry + 1;
        s.lines.insert(s.lines.begin() + at, MakeEntryLine(key, v));
        s.keys.insert(foldedKey, at);
        s.lastEntry = at;
        return true;
    }

    Section s;
    s.name = foldedSection;
    s.header.text = '[' + section.trimmed().toUtf8() + ']';
    s.header.eol = m_eol;
    s.lines.push_back(MakeEntryLine(key, v));
    s.keys.insert(foldedKey, 0);
    s.lastEntry = 0;
    m_sections.push_back(std::move(s));
    m_sectionIndex[foldedSection].append(int(m_sections.size()) - 1);
    return true;
}

bool ProfileDocument::RemoveSection(const QString& section)
{
    const QString folded = Fold(section);
    if (!m_sectionIndex.contains(folded))
        return false;
    std::vector<Section> kept;
    kept.reserve(m_sections.size());
    for (Section& s : m_sections) {
        if (s.name != folded) {
            kept.push_back(std::move(s));
            continue;
        }
        // A comment after the last entry introduces what follows; it stays where it was.
        auto from = s.lines.begin() + (s.lastEntry + 1);
        while (from != s.lines.end() && !from->isComment)
            ++from;
        std::vector<Line>& target = kept.empty() ? m_preamble : kept.back().lines;
        target.insert(target.end(), std::make_move_iterator(from),
                      std::make_move_iterator(s.lines.end()));
    }
    m_sections = std::move(kept);
    IndexSections();
    return true;
}

} // namespace tw
