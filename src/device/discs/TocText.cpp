// The CD_TEXT blocks of a cdrdao TOC file: a scanner that splits the file as cdrdao's reader
// does (words, strings, braces, "//" comments), and a reader that walks the blocks of the disc
// and of each TRACK, keeps the first language's fields and decodes them once.

#include "device/discs/TocText.h"

#include <cdio/cdtext.h>

#include <algorithm>
#include <optional>

#include <QHash>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace tw {

QString CutCdTextField(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() <= MaxCdTextLength)
        return t;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, t);
    characters.setPosition(MaxCdTextLength);
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    return t.left(std::max<qsizetype>(characters.position(), 0)).trimmed();
}

namespace {

enum class Kind { Word, String, Open, Close, End };

struct Token {
    Kind Is = Kind::End;
    QByteArray Text; // a word as written; a string's bytes, its escapes decoded
    qsizetype Begin = 0;
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsPunctuation(char c) { return c == '{' || c == '}' || c == '"'; }

class Scanner {
public:
    explicit Scanner(const QByteArray& text) : m_text(text) { }

    // Where the scanner stands: just past the last token.
    qsizetype At() const { return m_at; }

    Token Next()
    {
        const qsizetype n = m_text.size();
        for (;;) {
            while (m_at < n && IsSpace(m_text[m_at]))
                ++m_at;
            if (!CommentAt(m_at))
                break;
            while (m_at < n && m_text[m_at] != '\n')
                ++m_at;
        }
        Token t;
        t.Begin = m_at;
        if (m_at >= n)
            return t;
        const char c = m_text[m_at];
        if (c == '{' || c == '}') {
            t.Is = c == '{' ? Kind::Open : Kind::Close;
            ++m_at;
        } else if (c == '"') {
            t.Is = Kind::String;
            ++m_at;
            while (m_at < n && m_text[m_at] != '"')
                t.Text += StringByte();
            m_at = std::min(m_at + 1, n); // past the closing quote
        } else {
            t.Is = Kind::Word;
            do
                ++m_at;
            while (m_at < n && !IsSpace(m_text[m_at]) && !IsPunctuation(m_text[m_at]) && !CommentAt(m_at));
            t.Text = m_text.mid(t.Begin, m_at - t.Begin);
        }
        return t;
    }

private:
    bool CommentAt(qsizetype i) const
    {
        return i + 1 < m_text.size() && m_text[i] == '/' && m_text[i + 1] == '/';
    }

    // One byte of a string at m_at: \" and \\ stand for the character, \ooo for the byte of
    // that octal value; a backslash before anything else is kept, as cdrdao keeps it.
    char StringByte()
    {
        const auto at = [this](qsizetype k) { return m_at + k < m_text.size() ? m_text[m_at + k] : '\0'; };
        if (at(0) == '\\') {
            if (const char escaped = at(1); escaped == '"' || escaped == '\\') {
                m_at += 2;
                return escaped;
            }
            if (IsOctal(at(1)) && IsOctal(at(2)) && IsOctal(at(3))) {
                const int value = (at(1) - '0') << 6 | (at(2) - '0') << 3 | (at(3) - '0');
                m_at += 4;
                return char(value & 0xFF);
            }
        }
        return m_text[m_at++];
    }

    const QByteArray& m_text;
    qsizetype m_at = 0;
};

struct Field {
    QByteArray Bytes;
    bool Binary = false; // a { n, n, ... } pack rather than a string
};
using Block = QHash<QByteArray, Field>; // by keyword: TITLE, PERFORMER, GENRE, SIZE_INFO, ...

class Reader {
public:
    explicit Reader(const QByteArray& toc) : m_toc(toc), m_scan(toc) { }

    // Walks the whole file; the CD_TEXT blocks it read to their end are left out of layout.
    void Run(QByteArray* layout)
    {
        int track = 0;
        qsizetype copied = 0;
        for (Token t = m_scan.Next(); t.Is != Kind::End; t = m_scan.Next()) {
            if (t.Is == Kind::Word && t.Text == "TRACK") {
                ++track;
            } else if (t.Is == Kind::Word && t.Text == "CD_TEXT") {
                if (m_scan.Next().Is != Kind::Open || !ReadCdText(track))
                    continue; // not a block this reader can close: libcdio says what it is
                if (layout) {
                    *layout += m_toc.mid(copied, t.Begin - copied);
                    *layout += QByteArray(m_toc.mid(t.Begin, m_scan.At() - t.Begin).count('\n'), '\n');
                }
                copied = m_scan.At();
            }
        }
        if (layout)
            *layout += m_toc.mid(copied);
        m_tracks = track;
    }

    TocText Text() const
    {
        TocText text;
        const Block disc = m_blocks.value(0);
        const char* codec = CodecOf(disc);
        const auto field = [&](const Block& b, const char* key) {
            const Field f = b.value(key);
            return f.Binary ? QString() : Decode(f.Bytes, codec);
        };
        text.Disc.Title = field(disc, "TITLE");
        text.Disc.Performer = field(disc, "PERFORMER");
        text.Disc.Songwriter = field(disc, "SONGWRITER");
        text.Disc.Genre = GenreOf(disc.value("GENRE"), codec);
        for (int k = 1; k <= m_tracks; ++k) {
            const Block b = m_blocks.value(k);
            text.Tracks.append({field(b, "TITLE"), field(b, "PERFORMER"), field(b, "SONGWRITER")});
        }
        return text;
    }

private:
    // Inside CD_TEXT { ... } of the disc (track 0) or of a track; false at the end of the file.
    bool ReadCdText(int track)
    {
        for (;;) {
            const Token t = NextInBlock();
            if (t.Is == Kind::End)
                return false;
            if (t.Is == Kind::Close)
                return true;
            if (t.Is != Kind::Word || t.Text != "LANGUAGE")
                continue; // LANGUAGE_MAP and its block, or a word cdrdao would refuse
            const Token number = m_scan.Next();
            const Token open = number.Is == Kind::Word ? m_scan.Next() : number;
            if (open.Is == Kind::End)
                return false;
            if (open.Is == Kind::Close)
                return true;
            if (open.Is == Kind::Open && !ReadLanguage(number.Text, track))
                return false;
        }
    }

    // Inside LANGUAGE n { ... }: KEYWORD "string", KEYWORD { n, n, ... } and ENCODING_ words.
    // The first language met is the one kept, for the disc and every track.
    bool ReadLanguage(const QByteArray& number, int track)
    {
        if (!m_language)
            m_language = number;
        Block other;
        if (m_blocks.size() <= track)
            m_blocks.resize(track + 1);
        Block& block = number == *m_language ? m_blocks[track] : other;
        QByteArray key;
        for (;;) {
            Token t = m_scan.Next();
            switch (t.Is) {
            case Kind::End:
                return false;
            case Kind::Close:
                return true;
            case Kind::Word:
                key = t.Text;
                if (key.startsWith("ENCODING_"))
                    block.insert("ENCODING", {key, false});
                break;
            case Kind::String:
                block.insert(key, {t.Text, false});
                key.clear();
                break;
            case Kind::Open: {
                QByteArray bytes;
                if (!ReadBinary(bytes))
                    return false;
                block.insert(key, {bytes, true});
                key.clear();
                break;
            }
            }
        }
    }

    // The numbers of { n, n, ... } up to its closing brace, one byte each.
    bool ReadBinary(QByteArray& bytes)
    {
        for (;;) {
            const Token t = NextInBlock();
            if (t.Is == Kind::End)
                return false;
            if (t.Is == Kind::Close)
                return true;
            if (t.Is != Kind::Word)
                continue;
            for (const QByteArray& n : t.Text.split(',')) {
                bool ok = false;
                const int value = n.toInt(&ok);
                if (ok)
                    bytes += char(value & 0xFF);
            }
        }
    }

    // The next token of the block being read, past any block within it: a word, a string, the
    // block's closing brace, or End at the end of the file.
    Token NextInBlock()
    {
        for (;;) {
            Token t = m_scan.Next();
            if (t.Is != Kind::Open)
                return t;
            if (!Skip())
                return Token{};
        }
    }

    // Past the end of a block whose opening brace was just read; false at the end of the file.
    bool Skip()
    {
        for (int depth = 1; depth > 0;) {
            const Token t = m_scan.Next();
            if (t.Is == Kind::End)
                return false;
            depth += t.Is == Kind::Open ? 1 : t.Is == Kind::Close ? -1 : 0;
        }
        return true;
    }

    // The text decoder the disc's block asks for: its ENCODING_ word, else the character code
    // in the first byte of SIZE_INFO; nullptr for ISO-8859-1 (of which ASCII is a part).
    static const char* CodecOf(const Block& disc)
    {
        const QByteArray word = disc.value("ENCODING").Bytes;
        const QByteArray size = disc.value("SIZE_INFO").Bytes;
        const int code = word.isEmpty() ? (size.isEmpty() ? 0 : quint8(size[0]))
            : word == "ENCODING_MS_JIS"  ? 0x80
            : word == "ENCODING_KOREAN"  ? 0x81
            : word == "ENCODING_MANDARIN" ? 0x82
                                          : 0;
        switch (code) {
        case 0x80: return "windows-31j";
        case 0x81: return "EUC-KR";
        case 0x82: return "GBK";
        default: return nullptr;
        }
    }

    // A field's bytes as text, decoded once: bytes that are UTF-8 (as newer cdrdao writes a
    // TOC) are taken as UTF-8, any others in the block's character code.
    static QString Decode(const QByteArray& bytes, const char* codec)
    {
        QString text;
        const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; });
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        if (!ascii)
            text = utf8(bytes);
        if (ascii || utf8.hasError()) {
            text = QString::fromLatin1(bytes);
            if (QStringDecoder other(codec ? codec : "", QStringConverter::Flag::Stateless); codec && other.isValid()) {
                const QString decoded = other(bytes);
                if (!other.hasError())
                    text = decoded;
            }
        }
        for (QChar& c : text) {
            if (c.category() == QChar::Other_Control)
                c = u' ';
        }
        return CutCdTextField(text);
    }

    // GENRE as cdrdao writes it, { code high, code low, text..., 0 }, or as a string: the text
    // when there is one, else the name of the code.
    static QString GenreOf(const Field& genre, const char* codec)
    {
        if (!genre.Binary)
            return Decode(genre.Bytes, codec);
        if (genre.Bytes.size() < 2)
            return {};
        const QByteArray named = genre.Bytes.mid(2).split('\0').value(0);
        if (!named.trimmed().isEmpty())
            return Decode(named, codec);
        const int code = quint8(genre.Bytes[0]) << 8 | quint8(genre.Bytes[1]);
        if (code <= CDTEXT_GENRE_UNDEFINED || code > CDTEXT_GENRE_WORLD_MUSIC)
            return {};
        const char* name = cdtext_genre2str(cdtext_genre_t(code));
        return name ? QString::fromUtf8(name) : QString();
    }

    const QByteArray& m_toc;
    Scanner m_scan;
    std::optional<QByteArray> m_language;
    QList<Block> m_blocks; // the disc's at 0, track k's at k
    int m_tracks = 0;
};

} // namespace

TocText ReadTocText(const QByteArray& toc, QByteArray* layout)
{
    if (layout)
        layout->clear();
    Reader reader(toc);
    reader.Run(layout);
    return reader.Text();
}

} // namespace tw
