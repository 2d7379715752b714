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

// Names match as the platform matched them: trimmed, without regard to letter case. A name
// that is folded already (digits, lower-case ASCII: every key of a list) is given back as it is.
QString Fold(const QString& name)
{
    bool folded = !name.isEmpty() && name.front() != u' ' && name.back() != u' ';
    for (qsizetype i = 0; folded && i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        folded = c > u' ' && c < 0x7F && !(c >= u'A' && c <= u'Z');
    }
    return folded ? name : name.trimmed().toCaseFolded();
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The reverse of reading a value: quoted exactly when reading would otherwise change it. On
// UTF-8 bytes: a blank and a quote are one byte each, and a last byte '"' is a last character.
QByteArray EncodeValue(QByteArrayView v)
{
    const bool quote = (!v.empty() && IsBlank(v.front()))
        || (v.size() >= 2 && v.front() == '"' && v.back() == '"');
    QByteArray bytes;
    bytes.reserve(v.size() + 2);
    if (quote)
        bytes += '"';
    bytes += v;
    if (quote)
        bytes += '"';
    return bytes;
}

bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsAscii(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// A key's name as names are matched (see Fold), into out, reusing its room. Pure ASCII, as keys
// nearly always are, is folded here byte by byte; anything else goes through Fold.
void FoldKey(QByteArrayView key, LineEncoding encoding, QString& out)
{
    if (!IsAscii(key)) {
        out = Fold(Decode(key, encoding));
        return;
    }
    qsizetype from = 0;
    qsizetype to = key.size();
    while (from < to && IsAsciiSpace(key.at(from)))
        ++from;
    while (to > from && IsAsciiSpace(key.at(to - 1)))
        --to;
    out.resize(to - from);
    QChar* units = out.data();
    for (qsizetype i = from; i < to; ++i) {
        const char c = key.at(i);
        units[i - from] = QChar(c >= 'A' && c <= 'Z' ? char16_t(c - 'A' + 'a') : char16_t(c));
    }
}

size_t HashOfFolded(QStringView folded)
{
    size_t h = 1469598103934665603ULL;
    for (QChar c : folded) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    return h;
}

} // namespace

QByteArrayView ProfileDocument::Text(const Line& line) const
{
    const QByteArray& from = line.added ? m_added : m_bytes;
    return QByteArrayView(from).sliced(line.begin, line.length);
}

QByteArrayView ProfileDocument::Body(const Line& line) const
{
    QByteArrayView body = Text(line);
    // The file's byte-order mark is not part of its first line.
    if (!line.added && line.begin == 0 && body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    return body;
}

QByteArrayView ProfileDocument::RawValue(const Line& line) const
{
    QByteArrayView v = Body(line).sliced(line.equals + 1);
    // Blanks and quotes are single bytes in both encodings: stripped before decoding.
    qsizetype blanks = 0;
    while (blanks < v.size() && IsBlank(v.at(blanks)))
        ++blanks;
    v = v.sliced(blanks);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    return v;
}

QString ProfileDocument::DecodedValue(const Line& line) const
{
    return Decode(RawValue(line), line.legacy ? LineEncoding::Windows1252 : LineEncoding::Utf8);
}

namespace {
thread_local QString t_foldBuffer;
}

bool ProfileDocument::KeyIs(const Line& line, QStringView folded) const
{
    FoldKey(Body(line).first(line.equals), line.legacy ? LineEncoding::Windows1252 : LineEncoding::Utf8,
            t_foldBuffer);
    return QStringView(t_foldBuffer) == folded;
}

size_t ProfileDocument::KeyHash(const Line& line) const
{
    FoldKey(Body(line).first(line.equals), line.legacy ? LineEncoding::Windows1252 : LineEncoding::Utf8,
            t_foldBuffer);
    return HashOfFolded(t_foldBuffer);
}

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes)
{
    ProfileDocument doc;
    doc.m_bytes = bytes;
    bool eolSeen = false;
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    QString folded;
    while (pos < size) {
        const qsizetype newline = bytes.indexOf('\n', pos);
        const qsizetype end = newline < 0 ? size : newline + 1;
        qsizetype textEnd = newline < 0 ? size : newline;
        if (textEnd > pos && bytes.at(textEnd - 1) == '\r')
            --textEnd;

        Line line;
        line.begin = quint32(pos);
        line.length = quint32(textEnd - pos);
        line.eol = end - textEnd == 2 ? Eol::CrLf
            : newline >= 0            ? Eol::Lf
            : end > textEnd           ? Eol::Cr
                                      : Eol::None;
        if (!eolSeen && newline >= 0) {
            doc.m_eol = line.eol;
            eolSeen = true;
        }
        pos = end;

        const QByteArrayView body = doc.Body(line);
        const LineEncoding encoding = body.isValidUtf8() ? LineEncoding::Utf8 : LineEncoding::Windows1252;
        line.legacy = encoding == LineEncoding::Windows1252;
        qsizetype first = 0;
        while (first < body.size() && IsBlank(body.at(first)))
            ++first;

        if (first < body.size() && body.at(first) == '[') {
            QByteArrayView name = body.sliced(first + 1);
            const qsizetype close = name.indexOf(']');
            if (close >= 0)
                name = name.first(close);
            Section section;
            section.name = Fold(Decode(name, encoding));
            section.header = line;
            doc.m_sections.push_back(std::move(section));
            continue;
        }

        if (first < body.size() && body.at(first) == ';') {
            line.kind = Kind::Comment;
        } else if (const qsizetype equals = body.indexOf('='); equals >= 0) {
            FoldKey(body.first(equals), encoding, folded);
            if (!folded.isEmpty()) {
                line.kind = Kind::Entry;
                line.equals = quint32(equals);
            }
        }
        if (doc.m_sections.empty()) {
            // Keys before any section belong to no section: kept, never read.
            line.kind = line.kind == Kind::Entry ? Kind::Other : line.kind;
            doc.m_preamble.append(line);
            continue;
        }
        Section& section = doc.m_sections.back();
        if (line.kind == Kind::Entry)
            section.lastEntry = int(section.lines.size());
        section.lines.append(line);
    }
    // A long section's list of lines grew by doubling; what it holds is all it needs.
    for (Section& section : doc.m_sections)
        if (section.lines.capacity() > section.lines.size() + 64)
            section.lines.squeeze();
    doc.IndexSections();
    return doc;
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
    qsizetype total = 0;
    for (const Line& line : m_preamble)
        total += line.length + 2;
    for (const Section& section : m_sections) {
        total += section.header.length + 2;
        for (const Line& line : section.lines)
            total += line.length + 2;
    }
    out.reserve(total + 2);
    const auto eolText = [](Eol eol) -> QByteArrayView {
        switch (eol) {
        case Eol::Lf: return "\n";
        case Eol::CrLf: return "\r\n";
        case Eol::Cr: return "\r";
        case Eol::None: break;
        }
        return {};
    };
    QByteArrayView missingEol;
    const auto put = [&](const Line& line) {
        out += missingEol;
        out += Text(line);
        out += eolText(line.eol);
        // Only LF ends a line: a last line without a line end gets the file's own before anything
        // follows it, and one ending in a lone CR gets the LF that completes it. (The file's line
        // end after that CR would leave "\r\r\n", and the value would read back with a CR.)
        missingEol = line.eol == Eol::None ? eolText(m_eol) : line.eol == Eol::Cr ? QByteArrayView("\n")
                                                                                   : QByteArrayView();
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

void ProfileDocument::BuildKeys(const Section& section) const
{
    qsizetype entries = 0;
    for (const Line& line : section.lines)
        entries += line.kind == Kind::Entry;
    qsizetype capacity = 8;
    while (capacity < 2 * entries + 2)
        capacity *= 2;
    QList<qint32> keys(capacity, 0);
    qsizetype filled = 0;
    const size_t mask = size_t(capacity - 1);
    QString folded;
    for (int i = 0; i < int(section.lines.size()); ++i) {
        const Line& line = section.lines[i];
        if (line.kind != Kind::Entry)
            continue;
        FoldKey(Body(line).first(line.equals), line.legacy ? LineEncoding::Windows1252 : LineEncoding::Utf8,
                folded);
        for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
            if (keys[slot] == 0) {
                keys[slot] = i + 1;
                ++filled;
                break;
            }
            if (KeyIs(section.lines[keys[slot] - 1], folded))
                break; // the first occurrence wins
        }
    }
    section.keys = std::move(keys);
    section.keysFilled = filled;
}

int ProfileDocument::FindKey(const Section& section, QStringView folded) const
{
    if (section.lastEntry < 0)
        return -1;
    if (section.keys.isEmpty())
        BuildKeys(section);
    const size_t mask = size_t(section.keys.size() - 1);
    for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
        const qint32 at = section.keys[slot];
        if (at == 0)
            return -1;
        if (KeyIs(section.lines[at - 1], folded))
            return at - 1;
    }
}

void ProfileDocument::IndexKey(Section& section, int index, QStringView folded)
{
    if (section.keys.isEmpty())
        return; // built when first looked up
    if (2 * (section.keysFilled + 1) + 2 > section.keys.size()) {
        section.keys.clear();
        BuildKeys(section);
        return;
    }
    const size_t mask = size_t(section.keys.size() - 1);
    for (size_t slot = HashOfFolded(folded) & mask;; slot = (slot + 1) & mask) {
        if (section.keys[slot] == 0) {
            section.keys[slot] = index + 1;
            ++section.keysFilled;
            return;
        }
    }
}

std::optional<QString> ProfileDocument::Value(const QString& section, const QString& key) const
{
    const auto found = m_sectionIndex.constFind(Fold(section));
    if (found == m_sectionIndex.cend())
        return std::nullopt;
    const QString folded = Fold(key);
    for (int index : *found) {
        const Section& s = m_sections[size_t(index)];
        if (const int at = FindKey(s, folded); at >= 0)
            return DecodedValue(s.lines[at]);
    }
    return std::nullopt;
}

void ProfileDocument::ReadRun(const QString& section, const std::function<QString(int)>& keyOf,
                              const std::function<bool(QByteArrayView utf8)>& take) const
{
    const auto found = m_sectionIndex.constFind(Fold(section));
    if (found == m_sectionIndex.cend())
        return;
    QByteArray converted;
    const auto give = [&](const Line& line) {
        const QByteArrayView raw = RawValue(line);
        if (!line.legacy)
            return take(raw);
        converted = FromWindows1252(raw).toUtf8();
        return take(converted);
    };

    // While the n-th entry line of the section's first occurrence holds key n, it is that key's
    // first occurrence: every line before it holds another key of the run.
    const Section& first = m_sections[size_t(found->first())];
    int n = 0;
    bool walkedAll = true;
    for (const Line& line : first.lines) {
        if (line.kind != Kind::Entry)
            continue;
        if (!KeyIs(line, Fold(keyOf(n)))) {
            walkedAll = false;
            break;
        }
        if (!give(line))
            return;
        ++n;
    }
    // The rest by look-up; a first occurrence walked to its end holds none of them.
    for (;; ++n) {
        const QString folded = Fold(keyOf(n));
        const Line* hit = nullptr;
        for (int index : *found) {
            if (walkedAll && index == found->first())
                continue;
            const Section& s = m_sections[size_t(index)];
            if (const int at = FindKey(s, folded); at >= 0) {
                hit = &s.lines[at];
                break;
            }
        }
        if (!hit || !give(*hit))
            return;
    }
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
        QByteArrayView name = Text(s.header);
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

ProfileDocument::Line ProfileDocument::MakeLine(const QByteArray& text, Eol eol)
{
    Line line;
    line.begin = quint32(m_added.size());
    line.length = quint32(text.size());
    line.eol = eol;
    line.added = true;
    m_added += text;
    return line;
}

ProfileDocument::Line ProfileDocument::MakeEntryLine(QByteArrayView key, QByteArrayView utf8Value)
{
    QByteArray text;
    text.reserve(key.size() + utf8Value.size() + 3);
    text += key;
    text += '=';
    text += EncodeValue(utf8Value);
    Line line = MakeLine(text, m_eol);
    line.kind = Kind::Entry;
    line.equals = quint32(key.size());
    return line;
}

bool ProfileDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    if (!IsStorableSection(section) || !IsStorableKey(key))
        return false;
    const QString v = StorableValue(value);
    const QString foldedSection = Fold(section);
    const QString foldedKey = Fold(key);
    const QByteArray keyBytes = key.trimmed().toUtf8();

    if (const auto found = m_sectionIndex.constFind(foldedSection); found != m_sectionIndex.cend()) {
        for (int index : *found) {
            Section& s = m_sections[size_t(index)];
            if (const int at = FindKey(s, foldedKey); at >= 0) {
                Line& old = s.lines[at];
                if (DecodedValue(old) == v)
                    return false;
                // A line keeps its own line end; the file's last line, written without one,
                // gets the file's when it is written anew, so a saved file always ends in one.
                Line replacement = MakeEntryLine(keyBytes, v.toUtf8());
                if (old.eol != Eol::None)
                    replacement.eol = old.eol;
                old = replacement;
                return true;
            }
        }
        // A new key goes after the section's last entry, before the blank lines and comments
        // that usually separate it from the next section. Only those unindexed lines move.
        Section& s = m_sections[size_t(found->first())];
        const int at = s.lastEntry + 1;
        s.lines.insert(at, MakeEntryLine(keyBytes, v.toUtf8()));
        s.lastEntry = at;
        IndexKey(s, at, foldedKey);
        return true;
    }

    Section s;
    s.name = foldedSection;
    s.header = MakeLine('[' + section.trimmed().toUtf8() + ']', m_eol);
    s.lines.append(MakeEntryLine(keyBytes, v.toUtf8()));
    s.lastEntry = 0;
    m_sections.push_back(std::move(s));
    m_sectionIndex[foldedSection].append(int(m_sections.size()) - 1);
    return true;
}

bool ProfileDocument::AppendSection(const QString& section, int count, const std::function<QString(int)>& keyOf,
                                    const std::function<QByteArrayView(int)>& valueOf)
{
    if (!IsStorableSection(section))
        return false;
    const QString foldedSection = Fold(section);
    if (m_sectionIndex.contains(foldedSection))
        return false;
    QList<QByteArray> keys;
    keys.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString key = keyOf(i);
        if (!IsStorableKey(key))
            return false;
        keys.append(key.trimmed().toUtf8());
    }
    if (count == 0)
        return true;
    Section s;
    s.name = foldedSection;
    s.header = MakeLine('[' + section.trimmed().toUtf8() + ']', m_eol);
    s.lines.reserve(count);
    QByteArray value;
    for (int i = 0; i < count; ++i) {
        // As StorableValue: a line break cannot be held in one line.
        value = valueOf(i).toByteArray();
        value.replace('\r', ' ');
        value.replace('\n', ' ');
        s.lines.append(MakeEntryLine(keys[i], value));
    }
    s.lastEntry = count - 1;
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
        // A comment after the last entry introduces what follows; it stays where it was. The
        // lines that move are no entries, so the index of the section they join stands.
        qsizetype from = s.lastEntry + 1;
        while (from < s.lines.size() && s.lines[from].kind != Kind::Comment)
            ++from;
        QList<Line>& target = kept.empty() ? m_preamble : kept.back().lines;
        target.append(s.lines.sliced(from));
    }
    m_sections = std::move(kept);
    IndexSections();
    return true;
}

} // namespace tw
