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
    const QByteArray& Bytes() const { return m_bytes; }
    // How many bytes the document holds beyond those it was parsed from (lines set since).
    qsizetype AddedBytes() const { return m_added.size(); }

private:
    // A line is a place in the parsed bytes or, once set, in the added bytes; a document of
    // many lines holds little more than its file.
    enum class Eol : quint8 { None, Lf, CrLf, Cr };
    enum class Kind : quint8 { Other, Entry, Comment };
    struct Line {
        quint32 begin = 0;  // of the text, without its line end
        quint32 length = 0;
        quint32 equals = 0; // entries: the "=" from begin
        Eol eol = Eol::None;
        Kind kind = Kind::Other;
        bool added = false;  // the text is in m_added
        bool legacy = false; // the line is read as Windows-1252
    };
    struct Section {
        QString name; // folded
        Line header;
        QList<Line> lines;
        int lastEntry = -1; // index in lines of the last entry line
        // Folded key -> 1 + index in lines of its first occurrence, open addressing; built on
        // the first look-up, empty until then.
        mutable QList<qint32> keys;
        mutable qsizetype keysFilled = 0;
    };

    QByteArrayView Text(const Line& line) const;
    QByteArrayView Body(const Line& line) const;
    QByteArrayView RawValue(const Line& line) const;
    QString DecodedValue(const Line& line) const;
    bool KeyIs(const Line& line, QStringView folded) const;
    size_t KeyHash(const Line& line) const;
    void BuildKeys(const Section& section) const;
    int FindKey(const Section& section, QStringView folded) const;
    void IndexKey(Section& section, int index, QStringView folded);
    Line MakeEntryLine(QByteArrayView key, QByteArrayView utf8Value);
    Line MakeLine(const QByteArray& text, Eol eol);

    QByteArray m_bytes; // as parsed
    QByteArray m_added; // the text of lines set since
    QList<Line> m_preamble;
    std::vector<Section> m_sections;
    QHash<QString, QList<int>> m_sectionIndex; // folded name -> indexes in m_sections, in order
    Eol m_eol = Eol::Lf; // for new lines: the file's own line end

    void IndexSections();
};

} // namespace tw
