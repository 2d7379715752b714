#pragma once
// The Windows profile format ("[section]" lines, then "key=value" lines) as a document over
// bytes: parsed once, looked up and changed in place, and written back with every line the
// program did not change kept byte for byte (comments, blank lines, odd lines, line ends).
//
// Reading rules, for files edited by hand or damaged:
// - the file is UTF-8; a line that is not valid UTF-8 is read, whole, as Windows-1252 (older
//   files hold that), so its characters survive; NUL bytes are ordinary characters;
// - lines end in LF or CR LF; the last line may have no line end;
// - section and key names are trimmed and matched without regard to letter case;
// - a line whose first non-blank character is ";" is a comment; a line without "=" is ignored;
// - lines before the first section are ignored (and kept);
// - a value is everything after the first "=", its leading blanks (spaces, tabs) dropped and
//   one pair of enclosing double quotes removed; trailing spaces are part of the value;
// - a key repeated in a section (or in a repeated section) reads its first occurrence.
// Writing writes UTF-8 (a line read as Windows-1252 and not changed stays byte for byte) and
// quotes a value that would otherwise lose leading blanks or enclosing quotes, so every value
// stored reads back as it was given.

#include "settings/ProfileKeyIndex.h"
#include "settings/ProfileLines.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tw {

class ProfileDocument {
public:
    static ProfileDocument Parse(const QByteArray& bytes);
    QByteArray Serialise() const;

    // The value of key in section; nullopt when the section or the key is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // The values of keyOf(0), keyOf(1), ... in section, each as Value reads it, handed to take
    // as UTF-8 until a key is missing or take returns false. A run of keys stored in that order
    // (as the program writes a list) is read by walking the lines, without a look-up per key.
    void ReadRun(const QString& section, const std::function<QString(int)>& keyOf,
                 const std::function<bool(QByteArrayView utf8)>& take) const;
    bool HasSection(const QString& section) const;
    // The sections' names as their headers write them, trimmed, in the file's order; a name
    // that stands twice is given once.
    QStringList SectionNames() const;

    // Replaces the first occurrence of key in section, or adds the key after the section's last
    // entry, or adds the section at the end of the document. Returns whether anything changed.
    // Names that are not storable are refused (false, nothing changed).
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Adds section at the end of the document with count keys keyOf(i) holding the UTF-8 values
    // valueOf(i), exactly as that many SetValue calls would add them to a section that does not
    // exist. The keys must be storable and distinct. Refused (false, nothing changed) when the
    // section exists or a name is not storable; true otherwise, also for no keys (nothing added).
    bool AppendSection(const QString& section, int count, const std::function<QString(int)>& keyOf,
                       const std::function<QByteArrayView(int)>& valueOf);
    // Removes every section of that name with its lines; a comment block at the end of a removed
    // section stays, as it introduces whatever follows. Returns whether anything changed.
    bool RemoveSection(const QString& section);

    // The bytes the document was parsed from.
    const QByteArray& Bytes() const { return m_text.Parsed(); }
    // How many bytes the document holds beyond those it was parsed from (lines set since).
    qsizetype AddedBytes() const { return m_text.AddedBytes(); }

private:
    using Line = profile::Line;
    using Eol = profile::Eol;
    using Kind = profile::Kind;
    struct Section {
        QString name; // folded
        Line header;
        QList<Line> lines;
        int lastEntry = -1; // index in lines of the last entry line
        profile::KeyIndex keys;
    };

    int FindKey(const Section& section, QStringView folded) const;
    void IndexSections();

    profile::LineBytes m_text;
    QList<Line> m_preamble;
    std::vector<Section> m_sections;
    QHash<QString, QList<int>> m_sectionIndex; // folded name -> indexes in m_sections, in order
    Eol m_eol = Eol::Lf; // for new lines: the file's own line end
};

} // namespace tw
