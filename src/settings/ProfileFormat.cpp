/*
 * Splits a file's bytes into line records that hold offsets, groups them into sections, and finds
 * sections through an index from folded name to positions. Look-ups fold the names they are given
 * and try a repeated section's occurrences in file order. Edits append new text to the added bytes
 * and put a new line record in place, so the parsed bytes never change; Serialise then writes the
 * records in order. Each edit has to keep the section index, lastEntry and the section's key index
 * in step with the lines.
 */
#include "settings/ProfileFormat.h"

#include <QByteArrayView>

#include "types/LegacyText.h"

namespace tw {

using namespace Qt::StringLiterals;

using namespace profile;

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes)
{
    ProfileDocument doc;
    doc.m_text = LineBytes(bytes);
    bool eolSeen = false;
    QString folded;
    for (qsizetype pos = 0; pos < bytes.size();) {
        Line line;
        pos = PlaceLine(bytes, pos, line);
        // The first LF or CR LF decides the line end for lines added later; a lone CR or a last
        // line without an end leaves the default LF.
        if (!eolSeen && (line.eol == Eol::Lf || line.eol == Eol::CrLf)) {
            doc.m_eol = line.eol;
            eolSeen = true;
        }
        // Body drops the byte-order mark, without which a header on the file's first line would
        // not be seen to start with "[". A repeated name still gets a Section of its own; only the
        // index ties the occurrences together.
        if (const auto header = ReadLine(doc.m_text.Body(line), line, folded)) {
            Section section;
            section.name = Fold(Decode(*header, line.Encoding()));
            section.header = line;
            doc.m_sections.push_back(std::move(section));
            continue;
        }
        if (doc.m_sections.empty()) {
            // Keys before any section belong to no section: kept, never read.
            line.kind = line.kind == Kind::Entry ? Kind::Other : line.kind;
            doc.m_preamble.append(line);
            continue;
        }
        Section& section = doc.m_sections.back();
        // Taken before the append, so the size is the index this line is about to get.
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

// Positions go in ascending, so each list is in file order; Value and SetValue rely on that to
// meet the first occurrence first.
void ProfileDocument::IndexSections()
{
    m_sectionIndex.clear();
    for (int i = 0; i < int(m_sections.size()); ++i)
        m_sectionIndex[m_sections[size_t(i)].name].append(i);
}

QByteArray ProfileDocument::Serialise() const
{
    // Two bytes a line cover the longest line end, so the buffer need not grow: lines of 10 and 5
    // bytes reserve 12 + 7 + 2 = 21.
    qsizetype total = 0;
    for (const Line& line : m_preamble)
        total += line.length + 2;
    for (const Section& section : m_sections) {
        total += section.header.length + 2;
        for (const Line& line : section.lines)
            total += line.length + 2;
    }
    LineWriter out(m_text, m_eol, total + 2);
    for (const Line& line : m_preamble)
        out.Put(line);
    for (const Section& section : m_sections) {
        out.Put(section.header);
        for (const Line& line : section.lines)
            out.Put(line);
    }
    return out.Take();
}

int ProfileDocument::FindKey(const Section& section, QStringView folded) const
{
    // A section without entries answers at once and builds no key index.
    return section.lastEntry < 0 ? -1 : section.keys.Find(m_text, section.lines, folded);
}

std::optional<QString> ProfileDocument::Value(const QString& section, const QString& key) const
{
    const auto found = m_sectionIndex.constFind(Fold(section));
    if (found == m_sectionIndex.cend())
        return std::nullopt;
    const QString folded = Fold(key);
    // A later occurrence is asked only when the earlier ones lack the key: with [A] x=1 and then
    // [A] x=2, y=3, x reads 1 and y reads 3.
    for (int index : *found) {
        const Section& s = m_sections[size_t(index)];
        if (const int at = FindKey(s, folded); at >= 0)
            return m_text.DecodedValue(s.lines[at]);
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
    // A UTF-8 value is handed over as a view into the document's bytes, a Windows-1252 one as a
    // view into a buffer the next such value overwrites, so take must copy what it wants to keep.
    const auto give = [&](const Line& line) {
        const QByteArrayView raw = m_text.RawValue(line);
        if (!line.legacy)
            return take(raw);
        converted = FromWindows1252(raw).toUtf8();
        return take(converted);
    };

    // While the n-th entry line of the section's first occurrence holds key n, it is that key's
    // first occurrence: every line before it holds another key of the run.
    const Section& first = m_sections[size_t(found->first())];
    // Counts the values given so far and is also the number of the next key; the look-up loop
    // carries on from it.
    int n = 0;
    bool walkedAll = true;
    for (const Line& line : first.lines) {
        if (line.kind != Kind::Entry)
            continue;
        // One entry out of order ends the walk. For keys stored as 0, 1, 3, 2 the walk gives 0 and
        // 1, then look-ups give 2 and 3 and stop at the missing 4.
        if (!m_text.KeyIs(line, Fold(keyOf(n)))) {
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
            // For a section that stands once, this lets a fully walked run end without building a
            // key index.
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
        // Only the occurrence that heads its name's index list is named; repeats are passed over.
        if (m_sectionIndex.value(s.name).value(0) != int(i))
            continue;
        QByteArrayView name = m_text.Text(s.header);
        // Text still holds blanks or a byte-order mark before the "["; cutting just after it drops
        // both.
        name = name.sliced(name.indexOf('[') + 1);
        if (const qsizetype close = name.indexOf(']'); close >= 0)
            name = name.first(close);
        const LineEncoding encoding = name.isValidUtf8() ? LineEncoding::Utf8 : LineEncoding::Windows1252;
        names.append(Decode(name, encoding).trimmed());
    }
    return names;
}

bool ProfileDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    if (!IsStorableSection(section) || !IsStorableKey(key))
        return false;
    // Converted before the comparison below, so setting a value with a line break a second time
    // counts as no change.
    const QString v = StorableValue(value);
    const QString foldedSection = Fold(section);
    const QString foldedKey = Fold(key);
    const QByteArray keyBytes = key.trimmed().toUtf8();

    if (const auto found = m_sectionIndex.constFind(foldedSection); found != m_sectionIndex.cend()) {
        for (int index : *found) {
            Section& s = m_sections[size_t(index)];
            if (const int at = FindKey(s, foldedKey); at >= 0) {
                Line& old = s.lines[at];
                // Compares what the line reads as, not its bytes: a hand-written Title="x" already
                // holds x and keeps its quotes.
                if (m_text.DecodedValue(old) == v)
                    return false;
                // A line keeps its own line end; the file's last line, written without one,
                // gets the file's when it is written anew, so a saved file always ends in one.
                Line replacement = m_text.AddEntry(keyBytes, v.toUtf8(), m_eol);
                if (old.eol != Eol::None)
                    replacement.eol = old.eol;
                // The line stays at its index with the same key, so neither lastEntry nor the key
                // index needs an update.
                old = replacement;
                return true;
            }
        }
        // A new key goes after the section's last entry, before the blank lines and comments
        // that usually separate it from the next section. Only those unindexed lines move.
        Section& s = m_sections[size_t(found->first())];
        // With two entries and a blank line, lastEntry is 1: the new line goes in at 2 and the
        // blank moves to 3. In a section without entries it goes in at 0.
        const int at = s.lastEntry + 1;
        s.lines.insert(at, m_text.AddEntry(keyBytes, v.toUtf8(), m_eol));
        s.lastEntry = at;
        // Called after the insertion, since the index may be rebuilt from these lines.
        s.keys.Added(m_text, s.lines, at, foldedKey);
        return true;
    }

    Section s;
    s.name = foldedSection;
    s.header = m_text.Add('[' + section.trimmed().toUtf8() + ']', m_eol);
    s.lines.append(m_text.AddEntry(keyBytes, v.toUtf8(), m_eol));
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
    // All keys are checked before any text is added, so a refusal leaves the document untouched.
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
    s.header = m_text.Add('[' + section.trimmed().toUtf8() + ']', m_eol);
    s.lines.reserve(count);
    for (int i = 0; i < count; ++i)
        s.lines.append(m_text.AddEntry(keys[i], StorableUtf8(valueOf(i)), m_eol));
    // Every line here is an entry, so the last one is the last entry.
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
        // Blank and other lines before the first comment go with the section; from that comment
        // on, everything stays. For entry, blank, comment, blank, the last two lines move. Without
        // a comment nothing does.
        while (from < s.lines.size() && s.lines[from].kind != Kind::Comment)
            ++from;
        // The lines join the nearest section kept before this one, or the preamble when there is
        // none, which keeps their order in the file.
        QList<Line>& target = kept.empty() ? m_preamble : kept.back().lines;
        target.append(s.lines.sliced(from));
    }
    m_sections = std::move(kept);
    // Later sections have moved down, so the stored positions no longer hold.
    IndexSections();
    return true;
}

} // namespace tw
