#include "settings/ProfileLines.h"

#include <QStringDecoder>

#include "types/LegacyText.h"

namespace tw::profile {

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

} // namespace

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

bool IsStorableSection(const QString& section)
{
    const QString name = section.trimmed();
    return !name.isEmpty() && !name.contains(u']') && !name.contains(u'\r')
        && !name.contains(u'\n');
}

bool IsStorableKey(const QString& key)
{
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'=') && !name.contains(u'\r')
        && !name.contains(u'\n') && !name.startsWith(u';') && !name.startsWith(u'[');
}

QString StorableValue(const QString& value)
{
    QString v = value;
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

QByteArray StorableUtf8(QByteArrayView utf8Value)
{
    QByteArray v = utf8Value.toByteArray();
    v.replace('\r', ' ');
    v.replace('\n', ' ');
    return v;
}

QByteArrayView LineBytes::Text(const Line& line) const
{
    const QByteArray& from = line.added ? m_added : m_bytes;
    return QByteArrayView(from).sliced(line.begin, line.length);
}

QByteArrayView LineBytes::Body(const Line& line) const
{
    QByteArrayView body = Text(line);
    // The file's byte-order mark is not part of its first line.
    if (!line.added && line.begin == 0 && body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    return body;
}

QByteArrayView LineBytes::RawValue(const Line& line) const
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

QString LineBytes::DecodedValue(const Line& line) const
{
    return Decode(RawValue(line), line.Encoding());
}

void LineBytes::FoldedKey(const Line& line, QString& out) const
{
    FoldKey(Body(line).first(line.equals), line.Encoding(), out);
}

bool LineBytes::KeyIs(const Line& line, QStringView folded) const
{
    thread_local QString buffer;
    FoldedKey(line, buffer);
    return QStringView(buffer) == folded;
}

Line LineBytes::Add(const QByteArray& text, Eol eol)
{
    Line line;
    line.begin = quint32(m_added.size());
    line.length = quint32(text.size());
    line.eol = eol;
    line.added = true;
    m_added += text;
    return line;
}

Line LineBytes::AddEntry(QByteArrayView key, QByteArrayView utf8Value, Eol eol)
{
    QByteArray text;
    text.reserve(key.size() + utf8Value.size() + 3);
    text += key;
    text += '=';
    text += EncodeValue(utf8Value);
    Line line = Add(text, eol);
    line.kind = Kind::Entry;
    line.equals = quint32(key.size());
    return line;
}

qsizetype PlaceLine(const QByteArray& bytes, qsizetype pos, Line& line)
{
    const qsizetype size = bytes.size();
    const qsizetype newline = bytes.indexOf('\n', pos);
    const qsizetype end = newline < 0 ? size : newline + 1;
    qsizetype textEnd = newline < 0 ? size : newline;
    if (textEnd > pos && bytes.at(textEnd - 1) == '\r')
        --textEnd;
    line.begin = quint32(pos);
    line.length = quint32(textEnd - pos);
    line.eol = end - textEnd == 2 ? Eol::CrLf
        : newline >= 0            ? Eol::Lf
        : end > textEnd           ? Eol::Cr
                                  : Eol::None;
    return end;
}

std::optional<QByteArrayView> ReadLine(QByteArrayView body, Line& line, QString& foldBuffer)
{
    line.legacy = !body.isValidUtf8();
    qsizetype first = 0;
    while (first < body.size() && IsBlank(body.at(first)))
        ++first;
    if (first < body.size() && body.at(first) == '[') {
        QByteArrayView name = body.sliced(first + 1);
        if (const qsizetype close = name.indexOf(']'); close >= 0)
            name = name.first(close);
        return name;
    }
    if (first < body.size() && body.at(first) == ';') {
        line.kind = Kind::Comment;
    } else if (const qsizetype equals = body.indexOf('='); equals >= 0) {
        FoldKey(body.first(equals), line.Encoding(), foldBuffer);
        if (!foldBuffer.isEmpty()) {
            line.kind = Kind::Entry;
            line.equals = quint32(equals);
        }
    }
    return std::nullopt;
}

namespace {

QByteArrayView EolText(Eol eol)
{
    switch (eol) {
    case Eol::Lf: return "\n";
    case Eol::CrLf: return "\r\n";
    case Eol::Cr: return "\r";
    case Eol::None: break;
    }
    return {};
}

} // namespace

LineWriter::LineWriter(const LineBytes& bytes, Eol fileEol, qsizetype reserve)
    : m_bytes(bytes), m_fileEol(fileEol)
{
    m_out.reserve(reserve);
}

void LineWriter::Put(const Line& line)
{
    m_out += m_missingEol;
    m_out += m_bytes.Text(line);
    m_out += EolText(line.eol);
    m_missingEol = line.eol == Eol::None ? EolText(m_fileEol)
        : line.eol == Eol::Cr            ? QByteArrayView("\n")
                                         : QByteArrayView();
}

} // namespace tw::profile
