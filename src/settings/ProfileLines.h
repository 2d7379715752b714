#pragma once
// The lines of a profile document as places in bytes: the bytes the file was parsed from, and
// the bytes of lines set since. A line is 16 bytes however long its text, so a document of many
// lines holds little more than its file. What a line's bytes mean (its key, its value, in which
// encoding) is read here, when asked, and never stored.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

namespace tw::profile {

// How one line's bytes are read. The choice is made per line, not per value: a program of the
// past wrote a whole line in one code page, and a line's name and value then read alike.
enum class LineEncoding { Utf8, Windows1252 };

enum class Eol : quint8 { None, Lf, CrLf, Cr };
enum class Kind : quint8 { Other, Entry, Comment };

struct Line {
    quint32 begin = 0;  // of the text, without its line end
    quint32 length = 0;
    quint32 equals = 0; // entries: the "=" from begin
    Eol eol = Eol::None;
    Kind kind = Kind::Other;
    bool added = false;  // the text is in the added bytes
    bool legacy = false; // the line is read as Windows-1252

    LineEncoding Encoding() const { return legacy ? LineEncoding::Windows1252 : LineEncoding::Utf8; }
};

QString Decode(QByteArrayView bytes, LineEncoding encoding);
// Names match as the platform matched them: trimmed, without regard to letter case.
QString Fold(const QString& name);
// A key's name folded as Fold does, into out, reusing its room.
void FoldKey(QByteArrayView key, LineEncoding encoding, QString& out);
size_t HashOfFolded(QStringView folded);
bool IsBlank(char c);

// Names this format can hold: trimmed not empty, no line break; a section name without "]",
// a key without "=" that does not start with ";" or "[".
bool IsStorableSection(const QString& section);
bool IsStorableKey(const QString& key);
// What a document stores for value: a line break cannot be held in one line, so every CR and
// every LF becomes a space.
QString StorableValue(const QString& value);
QByteArray StorableUtf8(QByteArrayView utf8Value);

// The line that starts at pos in bytes: its place and its line end, into line; gives where the
// next line starts. Lines end in LF or CR LF; the last may end in nothing or in a lone CR.
qsizetype PlaceLine(const QByteArray& bytes, qsizetype pos, Line& line);
// What a line's body holds, into line: its encoding (UTF-8 when valid, Windows-1252 when not),
// and whether it is a comment or an entry with a key (its "="). A section header gives the
// bytes of its name (up to "]", or to the end of the line) and stays of kind Other.
std::optional<QByteArrayView> ReadLine(QByteArrayView body, Line& line, QString& foldBuffer);

class LineBytes {
public:
    LineBytes() = default;
    explicit LineBytes(const QByteArray& parsed) : m_bytes(parsed) {}

    // A line's text without its line end; its body without the file's byte-order mark; the
    // value of an entry line with its leading blanks and one pair of enclosing quotes dropped.
    QByteArrayView Text(const Line& line) const;
    QByteArrayView Body(const Line& line) const;
    QByteArrayView RawValue(const Line& line) const;
    QString DecodedValue(const Line& line) const;
    // Whether an entry line's key, folded, is folded.
    bool KeyIs(const Line& line, QStringView folded) const;
    void FoldedKey(const Line& line, QString& out) const;

    // A new line holding text; an entry line key=value, the value quoted exactly when reading
    // would otherwise change it.
    Line Add(const QByteArray& text, Eol eol);
    Line AddEntry(QByteArrayView key, QByteArrayView utf8Value, Eol eol);

    const QByteArray& Parsed() const { return m_bytes; }
    qsizetype AddedBytes() const { return m_added.size(); }

private:
    QByteArray m_bytes; // as parsed
    QByteArray m_added; // the text of lines set since
};

// Writes lines one after another, each with its own line end. Only LF ends a line: a line
// written without a line end (the file's last) gets the file's own before anything follows it,
// and one ending in a lone CR gets the LF that completes it. (The file's line end after that CR
// would leave "\r\r\n", and the value would read back with a CR.)
class LineWriter {
public:
    LineWriter(const LineBytes& bytes, Eol fileEol, qsizetype reserve);
    void Put(const Line& line);
    QByteArray Take() { return std::move(m_out); }

private:
    const LineBytes& m_bytes;
    Eol m_fileEol;
    QByteArray m_out;
    QByteArrayView m_missingEol;
};

} // namespace tw::profile
