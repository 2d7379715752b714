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

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tw {

class ProfileDocument {
public:
    static ProfileDocument Parse(const QByteArray& bytes);
    QByteArray Serialise() const;

    // The value of key in section; nullopt when the section or the key is missing.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    bool HasSection(const QString& section) const;
    // The sections' names as their headers write them, trimmed, in the file's order; a name
    // that stands twice is given once.
    QStringList SectionNames() const;

    // Names this format can hold: trimmed not empty, no line break; a section name without "]",
    // a key without "=" that does not start with ";" or "[".
    static bool IsStorableSection(const QString& section);
    static bool IsStorableKey(const QString& key);
    // What SetValue stores for value: a line break cannot be held in one line, so every CR and
    // every LF becomes a space.
    static QString StorableValue(const QString& value);

    // Replaces the first occurrence of key in section, or adds the key after the section's last
    // entry, or adds the section at the end of the document. Returns whether anything changed.
    // Names that are not storable are refused (false, nothing changed).
    bool SetValue(const QString& section, const QString& key, const QString& value);
    // Removes every section of that name with its lines; a comment block at the end of a removed
    // section stays, as it introduces whatever follows. Returns whether anything changed.
    bool RemoveSection(const QString& section);

private:
    struct Line {
        QByteArray text; // as in the file, without its line end
        QByteArray eol;  // "\n", "\r\n"; for a last line without LF: empty or "\r"
        QString value;   // the decoded value, for entry lines
        bool isEntry = false;
        bool isComment = false;
    };
    struct Section {
        QString name; // folded
        Line header;
        std::vector<Line> lines;
        QHash<QString, int> keys; // folded key -> index in lines of its first occurrence
        int lastEntry = -1;       // index in lines of the last entry line
    };

    void AddLine(Line line, const QString& foldedKey);
    void IndexSections();
    Line MakeEntryLine(const QString& key, const QString& value) const;

    std::vector<Line> m_preamble;
    std::vector<Section> m_sections;
    QHash<QString, QList<int>> m_sectionIndex; // folded name -> indexes in m_sections, in order
    QByteArray m_eol = QByteArrayLiteral("\n"); // for new lines: the file's own line end
};

} // namespace tw
