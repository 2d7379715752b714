// The profile-format reader and writer over bytes: what hand-edited and damaged files read as,
// and which bytes a change leaves alone.

#include "settings/ProfileFormat.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using tw::ProfileDocument;

namespace {

// Test texts are written with \n; this gives the same file with Windows line ends.
QByteArray Crlf(QByteArray text)
{
    // The parameter is a copy, so the caller's text stays as it was. The text must hold bare \n: a
    // \r\n already in it would come out as \r\r\n.
    return text.replace("\n", "\r\n");
}

// A byte string with its NUL bytes, as QByteArray(const char*) would stop at the first.
template <std::size_t N>
QByteArray Bytes(const char (&text)[N])
{
    // N also counts the NUL the compiler puts after the literal, hence the minus one: "a\0b" has N
    // = 4 and gives three bytes.
    return QByteArray(text, qsizetype(N) - 1);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a test once per row of the slot
// with the same name plus _data. The rows share no state, since each run parses its own documents.
class TestProfileFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsValue_data();
    void readsValue();
    void storedValueReadsBackUnchanged_data();
    void storedValueReadsBackUnchanged();
    void changeKeepsOtherBytes_data();
    void changeKeepsOtherBytes();
    void refusesNamesTheFormatCannotHold_data();
    void refusesNamesTheFormatCannotHold();
    void lineBreaksInValuesBecomeSpaces();
    void removingMissingSectionChangesNothing();
    void randomBytesNeverBreakTheDocument();
    void runReadsAsKeyByKey_data();
    void runReadsAsKeyByKey();
    void wholeSectionWritesAsKeyByKey_data();
    void wholeSectionWritesAsKeyByKey();
};

void TestProfileFormat::readsValue_data()
{
    // The << values of a row must follow the order and types of these columns, and QFETCH asks for
    // them by the same names.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Kept apart from the value because a key that is missing and a key that is present with
    // nothing after the equals sign are different answers.
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    const QByteArray basic = "[Window]\nX=795\nY=1170\n";
    QTest::newRow("plain") << basic << u"Window"_s << u"Y"_s << true << u"1170"_s;
    QTest::newRow("missing key") << basic << u"Window"_s << u"dX"_s << false << QString();
    QTest::newRow("missing section") << basic << u"0A1B"_s << u"000"_s << false << QString();
    QTest::newRow("empty file") << QByteArray() << u"Window"_s << u"X"_s << false << QString();
    QTest::newRow("CR LF") << Crlf(basic) << u"Window"_s << u"X"_s << true << u"795"_s;
    QTest::newRow("no newline at end") << QByteArray("[Window]\nX=795") << u"Window"_s << u"X"_s
                                       << true << u"795"_s;
    // The lookup has to give an optional that holds an empty string, not an empty optional. A null
    // QString compares equal to an empty one, so QString() serves as the expected text.
    QTest::newRow("empty value is present and empty")
        << QByteArray("[A]\nk=\n") << u"A"_s << u"k"_s << true << QString();
    // Stripping the \r\n must stop at the line end itself: the five blanks before it belong to the
    // value.
    QTest::newRow("trailing spaces kept")
        << QByteArray("[A]\n000=[01] 00:02.0 - [01] 00:04.0     \r\n") << u"A"_s << u"000"_s << true
        << u"[01] 00:02.0 - [01] 00:04.0     "_s;
    QTest::newRow("spaces around names")
        << QByteArray("  [ Window ]  \n  X  =795\n") << u"Window"_s << u"X"_s << true << u"795"_s;
    // Blanks go on one side only: after the equals sign the space and tab are skipped, while the
    // space behind 795 stays, giving four characters.
    QTest::newRow("leading blanks of a value dropped")
        << QByteArray("[Window]\nX = \t795 \n") << u"Window"_s << u"X"_s << true << u"795 "_s;
    // Quotes are what lets a value begin with blanks, which would otherwise be dropped. One pair
    // is taken off and the two spaces on either side of the word survive.
    QTest::newRow("enclosing quotes removed")
        << QByteArray("[A]\nk=\"  two  \"\n") << u"A"_s << u"k"_s << true << u"  two  "_s;
    // A single character cannot be both the opening and the closing quote, so removal needs a
    // length of at least two.
    QTest::newRow("lone quote kept") << QByteArray("[A]\nk=\"\n") << u"A"_s << u"k"_s << true
                                     << u"\""_s;
    QTest::newRow("equals sign inside value")
        << QByteArray("[A]\nk=a=b\n") << u"A"_s << u"k"_s << true << u"a=b"_s;
    QTest::newRow("section name case") << basic << u"WINDOW"_s << u"x"_s << true << u"795"_s;
    // Case folding has to go beyond ASCII: ö matches Ö and ä matches Ä, while ß is the same letter
    // on both sides.
    QTest::newRow("non-ASCII case") << QByteArray("[Größe]\nÄ=1\n") << u"GRÖßE"_s
                                    << u"ä"_s << true << u"1"_s;
    QTest::newRow("first duplicate key wins")
        << QByteArray("[A]\nk=first\nK=second\n") << u"A"_s << u"k"_s << true << u"first"_s;
    // [A] and [a] are one section in two pieces. The first piece has no j, so the search must pass
    // [B] and go on into the second instead of giving up.
    QTest::newRow("repeated section is searched in order")
        << QByteArray("[A]\nk=1\n[B]\n[a]\nk=2\nj=3\n") << u"A"_s << u"j"_s << true << u"3"_s;
    QTest::newRow("comment is not a key")
        << QByteArray("[A]\n;k=1\n  ; k=2\nk=3\n") << u"A"_s << u"k"_s << true << u"3"_s;
    QTest::newRow("keys before any section are ignored")
        << QByteArray("k=1\n[A]\n") << u"A"_s << u"k"_s << false << QString();
    QTest::newRow("text after the bracket ignored")
        << QByteArray("[A] ; note\nk=1\n") << u"A"_s << u"k"_s << true << u"1"_s;
    QTest::newRow("unclosed bracket") << QByteArray("[A\nk=1\n") << u"A"_s << u"k"_s << true
                                      << u"1"_s;
    // If the three mark bytes were taken as text, the first line would not start with a bracket
    // and k would stand before any section. They must still be written back by Serialise.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << u"A"_s << u"k"_s
                                     << true << u"1"_s;
    QTest::newRow("line without equals ignored")
        << QByteArray("[A]\njunk\nk=1\n") << u"A"_s << u"k"_s << true << u"1"_s;
    QTest::newRow("empty key ignored") << QByteArray("[A]\n=1\n") << u"A"_s << QString() << false
                                       << QString();
    QTest::newRow("NUL bytes in another line")
        << Bytes("[A]\nj=\0\0\0\nk=1\n") << u"A"_s << u"k"_s << true << u"1"_s;
    // The _s literal knows its length, so the expected string has three characters with the NUL in
    // the middle.
    QTest::newRow("NUL inside the value")
        << Bytes("[A]\nk=a\0b\n") << u"A"_s << u"k"_s << true << u"a\0b"_s;
    // 0xFF cannot occur in UTF-8, and 0xC3 needs a continuation byte where z stands. The line
    // therefore falls back to one character per byte.
    QTest::newRow("a line not in UTF-8 reads as Windows-1252")
        << QByteArray("[A]\nk=a\xFF\xC3z\n") << u"A"_s << u"k"_s << true << u"a\u00FF\u00C3z"_s;
    QTest::newRow("Windows-1252 letters")
        << QByteArray("[A]\nk=caf\xE9 \xC0 la cr\xE8me\n") << u"A"_s << u"k"_s << true
        << u"caf\u00E9 \u00C0 la cr\u00E8me"_s;
    // In this range the byte is not the code point: 0x80 is U+20AC and 0x9F is U+0178. Decoding as
    // Latin-1 would give control characters here and fail the row.
    QTest::newRow("Windows-1252 signs between 0x80 and 0x9F")
        << QByteArray("[A]\nk=\x80 \x93q\x94 \x85 \x8A\x9F\n") << u"A"_s << u"k"_s << true
        << u"\u20AC \u201Cq\u201D \u2026 \u0160\u0178"_s;
    QTest::newRow("bytes Windows-1252 leaves undefined keep their number")
        << QByteArray("[A]\nk=\x81\x8D\x8F\x90\x9D\n") << u"A"_s << u"k"_s << true
        << u"\u0081\u008D\u008F\u0090\u009D"_s;
    // The encoding is decided line by line. The lone 0xE9 in j makes that line Windows-1252, yet
    // in k the bytes C3 A9 still read as one letter and E2 82 AC as the euro sign.
    QTest::newRow("per line: a UTF-8 line beside a Windows-1252 line")
        << QByteArray("[A]\nj=caf\xE9\nk=caf\xC3\xA9 \xE2\x82\xAC\n") << u"A"_s << u"k"_s << true
        << u"caf\u00E9 \u20AC"_s;
    // C3 A9 alone would be valid UTF-8, but the unfinished 0xE9 at the end spoils the line, so
    // those two bytes become two characters, U+00C3 and U+00A9.
    QTest::newRow("per line: one bad byte makes the whole line Windows-1252")
        << QByteArray("[A]\nk=caf\xC3\xA9 \xE9\n") << u"A"_s << u"k"_s << true
        << u"caf\u00C3\u00A9 \u00E9"_s;
    // The name has to be decoded before it is compared without case: byte 0xE9 becomes é, which
    // then matches the É asked for.
    QTest::newRow("Windows-1252 section name")
        << QByteArray("[Caf\xE9]\nk=1\n") << u"caf\u00C9"_s << u"k"_s << true << u"1"_s;
    QTest::newRow("binary garbage before a section")
        << Bytes("\x01\x02\xFE\xFF\x00[\x7F]]]==\n[A]\nk=1\n") << u"A"_s << u"k"_s
        << true << u"1"_s;
    QTest::newRow("very long line")
        << QByteArray("[A]\nlong=" + QByteArray(100000, 'x') + "\nk=1\n") << u"A"_s << u"k"_s
        << true << u"1"_s;
    // A final \r with no \n after it counts as a line end, so it is not part of the value, but it
    // must still come back from Serialise.
    QTest::newRow("lone CR at end of file")
        << QByteArray("[A]\nk=1\r") << u"A"_s << u"k"_s << true << u"1"_s;
}

void TestProfileFormat::readsValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const ProfileDocument doc = ProfileDocument::Parse(file);
    const std::optional<QString> read = doc.Value(section, key);
    // QCOMPARE leaves the function when it fails, so the dereference below is reached with found
    // set only if there is a value to read.
    QCOMPARE(read.has_value(), found);
    if (found)
        QCOMPARE(*read, value);
    // Whatever was read, an unchanged document writes back the bytes it came from.
    QCOMPARE(doc.Serialise(), file);
}

void TestProfileFormat::storedValueReadsBackUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("number") << u"7470"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("entry with empty caption") << u"[01] 00:02.0 - [01] 00:04.0     "_s;
    QTest::newRow("looped entry") << u"[02] 01:10.5 - [03] 00:00.1 L  Chorus"_s;
    // Written bare, the three blanks would be dropped on reading. The writer must protect them, as
    // it must the tab and the all-blank value below.
    QTest::newRow("leading spaces") << u"   indented"_s;
    QTest::newRow("leading tab") << u"\tx"_s;
    QTest::newRow("only spaces") << u"     "_s;
    // The value's own quotes must survive the reader taking off one enclosing pair: stored as
    // k="quoted", it would read back without them.
    QTest::newRow("enclosed in quotes") << u"\"quoted\""_s;
    QTest::newRow("two quotes") << u"\"\""_s;
    QTest::newRow("one quote") << u"\""_s;
    QTest::newRow("quote and trailing space") << u"\"a\" "_s;
    QTest::newRow("format characters") << u"a=b ; [c] \"d"_s;
    // The last character lies outside the 16-bit range, so it takes two QString units and four
    // UTF-8 bytes.
    QTest::newRow("non-ASCII") << u"Grüße ☃ \U0001D11E"_s;
    QTest::newRow("long") << QString(3000, u'y');
}

void TestProfileFormat::storedValueReadsBackUnchanged()
{
    QFETCH(QString, value);
    // The three starts take different paths: the section must be created, an existing line
    // replaced, or a key added to a section that lacks it, there with \r\n line ends.
    for (const QByteArray& start : {QByteArray(), QByteArray("[S]\nk=old\n"),
                                    QByteArray("; notes\r\n[S]\r\nother=1\r\n")}) {
        ProfileDocument doc = ProfileDocument::Parse(start);
        doc.SetValue(u"S"_s, u"k"_s, value);
        // The value is checked in the changed document and again after writing and parsing, so an
        // error in memory can be told from one in the bytes.
        QCOMPARE(doc.Value(u"S"_s, u"k"_s), std::optional<QString>(value));
        const ProfileDocument reread = ProfileDocument::Parse(doc.Serialise());
        QCOMPARE(reread.Value(u"S"_s, u"k"_s), std::optional<QString>(value));
    }
}

void TestProfileFormat::changeKeepsOtherBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("action"); // "set section key value" or "remove section"
    QTest::addColumn<QByteArray>("after");

    const QByteArray file = "; ToneWell settings\n"
                            "\n"
                            "[Window]\n"
                            "X = 795\n"
                            "junk line\n"
                            "\n"
                            "; the first disc\n"
                            "[0A1B]\n"
                            "000=[01] 00:02.0 - [01] 00:04.0     \n"
                            "\n"
                            "[2C3D]\n"
                            "000=x\n";

    // A changed entry is written anew as key, equals sign and value, so the blanks around the old
    // equals sign go.
    QTest::newRow("replace one value") << file << u"set|Window|X|100"_s
                                       << QByteArray(file).replace("X = 795", "X=100");
    QTest::newRow("replace writes the caller's letters") << file << u"set|window|x|100"_s
                                                         << QByteArray(file).replace("X = 795", "x=100");
    // The comparison is with the value as read, not with the line's text. Rewriting would turn "X
    // = 795" into "X=795" and report a change where there is none.
    QTest::newRow("same value leaves line as it was") << file << u"set|Window|X|795"_s << file;
    // The entry goes right behind X, above the junk line, the blank line and the comment that
    // belongs to the next section.
    QTest::newRow("new key goes after the last entry")
        << file << u"set|Window|Y|1170"_s
        << QByteArray(file).replace("X = 795\n", "X = 795\nY=1170\n");
    QTest::newRow("new section at the end") << file << u"set|4E5F|000|y"_s
                                            << file + "[4E5F]\n000=y\n";
    // The old last line must get its missing \r\n first, or the new entry would run on as k=1j=2.
    // Both ends follow the \r\n of the header line.
    QTest::newRow("new key in a file without final newline")
        << QByteArray("[A]\r\nk=1") << u"set|A|j|2"_s << QByteArray("[A]\r\nk=1\r\nj=2\r\n");
    QTest::newRow("changed last line of a file without final newline")
        << QByteArray("[A]\r\nk=1") << u"set|A|k|2"_s << QByteArray("[A]\r\nk=2\r\n");
    // The stray \r is completed to \r\n by adding \n, while the new line ends in \n like the
    // header.
    QTest::newRow("new key after a lone CR at the end")
        << QByteArray("[A]\nk=1\r") << u"set|A|j|2"_s << QByteArray("[A]\nk=1\r\nj=2\n");
    QTest::newRow("CR LF file gets CR LF lines") << Crlf(file) << u"set|4E5F|000|y"_s
                                                 << Crlf(file + "[4E5F]\n000=y\n");
    // Removal takes the header, the entry, the junk line and the blank line after it, but stops
    // before the comment directly above [0A1B].
    QTest::newRow("remove keeps the comment of the next section")
        << file << u"remove|Window"_s
        << QByteArray("; ToneWell settings\n"
                      "\n"
                      "; the first disc\n"
                      "[0A1B]\n"
                      "000=[01] 00:02.0 - [01] 00:04.0     \n"
                      "\n"
                      "[2C3D]\n"
                      "000=x\n");
    QTest::newRow("remove a middle section") << file << u"remove|0a1b"_s
                                             << QByteArray(file).replace(
                                                    "[0A1B]\n000=[01] 00:02.0 - [01] 00:04.0     \n\n",
                                                    "");
    QTest::newRow("remove the last section") << file << u"remove|2C3D"_s
                                             << QByteArray(file).replace("[2C3D]\n000=x\n", "");
    // Both pieces must go in one call. If [a] were left, the section would still exist and k would
    // read as 3.
    QTest::newRow("remove every repeat of a section")
        << QByteArray("[A]\nk=1\n[B]\nk=2\n[a]\nk=3\n") << u"remove|A"_s
        << QByteArray("[B]\nk=2\n");
    // Neither damaged line is valid UTF-8. Writing [A] back from decoded text would turn 0xFF into
    // two bytes, so untouched lines must keep their raw bytes.
    const QByteArray damaged = Bytes("[A]\n\xFF\xFE\x00garbage\n[B]\nk=\xC3\n");
    QTest::newRow("damaged lines of another section stay byte for byte")
        << damaged << u"set|B|k|fine"_s << Bytes("[A]\n\xFF\xFE\x00garbage\n[B]\nk=fine\n");
}

void TestProfileFormat::changeKeepsOtherBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, action);
    QFETCH(QByteArray, after);

    ProfileDocument doc = ProfileDocument::Parse(before);
    // "set|Window|X|100" gives four parts and "remove|Window" two, so names and values in the rows
    // must not contain the | character.
    const QStringList parts = action.split(u'|');
    const bool changed = parts[0] == u"set"_s ? doc.SetValue(parts[1], parts[2], parts[3])
                                              : doc.RemoveSection(parts[1]);
    // The returned flag must agree with the bytes: it is true exactly when the row expects a
    // different file.
    QCOMPARE(changed, before != after);
    QCOMPARE(doc.Serialise(), after);
}

void TestProfileFormat::refusesNamesTheFormatCannotHold_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Each name here would read back as something else, or not at all, if it were written. A
    // bracket, for instance, ends the section name in its header.
    QTest::newRow("bracket in section") << u"a]b"_s << u"k"_s;
    QTest::newRow("line break in section") << u"a\nb"_s << u"k"_s;
    // Blanks around a section name are not part of it, so two spaces leave an empty name.
    QTest::newRow("empty section") << u"  "_s << u"k"_s;
    // Stored with the value v, this would be the line k=v=v, which reads as key k with the value
    // v=v.
    QTest::newRow("equals in key") << u"A"_s << u"k=v"_s;
    QTest::newRow("line break in key") << u"A"_s << u"k\rj"_s;
    QTest::newRow("key like a comment") << u"A"_s << u";k"_s;
    // The line [k]=v would be taken for a header, as text after the bracket is ignored, and would
    // start a section k in the middle of A.
    QTest::newRow("key like a section") << u"A"_s << u"[k]"_s;
    QTest::newRow("empty key") << u"A"_s << QString();
}

void TestProfileFormat::refusesNamesTheFormatCannotHold()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    const QByteArray file = "[A]\nk=1\n";
    ProfileDocument doc = ProfileDocument::Parse(file);
    // A refusal has two halves: false is returned and the document is left as it was, with no
    // half-made section behind.
    QVERIFY(!doc.SetValue(section, key, u"v"_s));
    QCOMPARE(doc.Serialise(), file);
}

void TestProfileFormat::lineBreaksInValuesBecomeSpaces()
{
    ProfileDocument doc = ProfileDocument::Parse("[A]\nk=1\n");
    // \r and \n are replaced one for one, so the pair after "one" becomes two spaces and the final
    // \r a trailing one. Left in, a break would split the entry into several lines.
    QVERIFY(doc.SetValue(u"A"_s, u"k"_s, u"one\r\ntwo\nthree\r"_s));
    QCOMPARE(doc.Serialise(), QByteArray("[A]\nk=one  two three \n"));
    QCOMPARE(doc.Value(u"A"_s, u"k"_s), std::optional<QString>(u"one  two three "_s));
    // The text must be compared after its breaks are replaced: this one also becomes "one  two
    // three ", so there is nothing to change and false is returned.
    QVERIFY(!doc.SetValue(u"A"_s, u"k"_s, u"one\n\ntwo three\n"_s)); // the same once stored
}

void TestProfileFormat::removingMissingSectionChangesNothing()
{
    const QByteArray file = "[A]\nk=1\n; end";
    ProfileDocument doc = ProfileDocument::Parse(file);
    QVERIFY(!doc.RemoveSection(u"B"_s));
    // k is a key in the file, not a section, so a match on any name in the text would be wrong
    // here.
    QVERIFY(!doc.RemoveSection(u"k"_s));
    QCOMPARE(doc.Serialise(), file);
}

void TestProfileFormat::randomBytesNeverBreakTheDocument()
{
    // Files made of the format's own characters and of bytes that are not text, in any order:
    // parsing keeps every byte, and a change still reads back.
    const QByteArray alphabet = Bytes("[]=;\"\r\n\n\n \tAaBb0\x00\xFF\xC3\xA4\xE2\x82");
    // The fixed seed gives the same files on each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int round = 0; round < 2000; ++round) {
        // The upper bound is exclusive, giving lengths from 1 to 199. The bytes start
        // uninitialised and the loop below fills them all.
        QByteArray file(random.bounded(1, 200), Qt::Uninitialized);
        for (char& c : file)
            c = alphabet.at(random.bounded(alphabet.size()));
        ProfileDocument doc = ProfileDocument::Parse(file);
        QCOMPARE(doc.Serialise(), file);

        // Capital S and k are not in the alphabet, so no generated file holds S0, S1 or S2 already
        // and the section has to be added after whatever bytes came before.
        const QString section = u"S%1"_s.arg(round % 3);
        // The result is ignored because the random bytes may or may not contain [A] or [a].
        doc.RemoveSection(u"A"_s);
        // The leading blank makes the value depend on quoting to read back whole.
        doc.SetValue(section, u"k"_s, u" v "_s);
        const ProfileDocument reread = ProfileDocument::Parse(doc.Serialise());
        QCOMPARE(reread.Value(section, u"k"_s), std::optional<QString>(u" v "_s));
        // Checked on the parsed output, so that removing lines and adding new ones cannot have
        // left or formed a header for A.
        QVERIFY(!reread.HasSection(u"A"_s));
    }
}

namespace {

QString RunKey(int i)
{
    // 7 gives "007". Padding does not cut longer numbers, so 1000 stays "1000".
    return QString::number(i).rightJustified(3, u'0');
}

} // namespace

// A run of keys read by walking the lines gives what reading key by key gives, also where the
// file strays from the order the program writes: keys out of order, a key twice, the run going
// on in a repeated section, keys in other letter case or with blanks, a legacy line.
void TestProfileFormat::runReadsAsKeyByKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("in order") << QByteArray("[d]\n000=a\n001=b\n002=c\n");
    QTest::newRow("out of order") << QByteArray("[d]\n001=b\n000=a\n002=c\n");
    QTest::newRow("a key twice, first wins") << QByteArray("[d]\n000=a\n000=x\n001=b\n");
    QTest::newRow("an earlier key again later") << QByteArray("[d]\n000=a\n001=b\n001=x\n002=c\n");
    // The run is a, b, c, d: it resumes in [D], passes over the second 001 and must not take the
    // 000 of [e].
    QTest::newRow("run goes on in a repeated section")
        << QByteArray("[d]\n000=a\n001=b\n[e]\n000=no\n[D]\n002=c\n001=x\n003=d\n");
    // 001 is missing, so the expected run is just a, although 002 exists.
    QTest::newRow("a gap ends it") << QByteArray("[d]\n000=a\n002=c\n");
    QTest::newRow("other lines between") << QByteArray("[d]\n;c\n000=a\n\njunk\n001=\"b \"\n  002 =  c\n");
    // The file holds the single byte E9, but the callback is given UTF-8, so the line must be
    // converted before it is handed over.
    QTest::newRow("legacy line") << QByteArray("[d]\n000=caf\xe9\n001=b\n");
    // An empty value is still an entry: the run ends at a missing key, not at an empty text.
    QTest::newRow("an empty value") << QByteArray("[d]\n000=a\n001=\n002=c\n");
    QTest::newRow("no such section") << QByteArray("[e]\n000=a\n");
    QTest::newRow("key by another name first") << QByteArray("[d]\nx=1\n000=a\n001=b\n");
}

void TestProfileFormat::runReadsAsKeyByKey()
{
    QFETCH(QByteArray, file);
    const ProfileDocument doc = ProfileDocument::Parse(file);
    QStringList expected;
    // The slow reading is the reference: ask for 000, 001 and so on until a key is missing.
    for (int i = 0;; ++i) {
        const std::optional<QString> v = doc.Value(u"d"_s, RunKey(i));
        if (!v)
            break;
        expected.append(*v);
    }
    QStringList run;
    // The callback copies the bytes into a QString at once, so nothing here relies on the view
    // after the call. Returning true asks for the next entry.
    doc.ReadRun(u"d"_s, RunKey, [&](QByteArrayView utf8) {
        run.append(QString::fromUtf8(utf8));
        return true;
    });
    QCOMPARE(run, expected);

    // take may stop the run early.
    QStringList two;
    doc.ReadRun(u"d"_s, RunKey, [&](QByteArrayView utf8) {
        two.append(QString::fromUtf8(utf8));
        // The second append makes the size 2 and returns false, so the entry that stops the run is
        // still taken.
        return two.size() < 2;
    });
    // mid gives what there is when the run has fewer than two entries, so the short and empty rows
    // hold as well.
    QCOMPARE(two, expected.mid(0, 2));
}

// A section written whole ends as the same bytes as the same section written key by key after
// a removal, and reads back the same.
void TestProfileFormat::wholeSectionWritesAsKeyByKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("values");
    // Apart from the plain first one, the values need care in writing: a leading blank, enclosing
    // quotes, a line break, characters beyond ASCII and an empty text.
    const QStringList values{u"a"_s, u" lead"_s, u"\"quoted\""_s, u"line\nbreak"_s, u"caf\u00e9 \u266b"_s, QString()};
    QTest::newRow("new section") << QByteArray("[w]\nX=1\n") << values;
    QTest::newRow("replaces one in the middle")
        << QByteArray("[w]\nX=1\n[d]\n000=old\n; about e\n[e]\nk=v\n") << values;
    QTest::newRow("replaces a repeated one") << Crlf("[d]\n000=o\n[w]\nX=1\n[D]\n001=p\n") << values;
    QTest::newRow("file without a last line end") << QByteArray("[w]\nX=1") << values;
    // With no values the key-by-key side never calls SetValue, so no [d] header appears.
    // AppendSection with a count of 0 must also add none, and still return true.
    QTest::newRow("nothing to write") << QByteArray("[w]\nX=1\n[d]\n000=old\n") << QStringList();
}

void TestProfileFormat::wholeSectionWritesAsKeyByKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, values);
    ProfileDocument byKey = ProfileDocument::Parse(file);
    byKey.RemoveSection(u"d"_s);
    for (int i = 0; i < values.size(); ++i)
        byKey.SetValue(u"d"_s, RunKey(i), values[i]);

    ProfileDocument whole = ProfileDocument::Parse(file);
    // The old section has to go first, because AppendSection refuses a name that is already there.
    whole.RemoveSection(u"d"_s);
    // The callback returns views into these arrays, so the list must outlive the AppendSection
    // call and stay unchanged during it.
    QList<QByteArray> utf8;
    for (const QString& v : values)
        utf8.append(v.toUtf8());
    QVERIFY(whole.AppendSection(u"d"_s, int(values.size()), RunKey, [&](int i) { return QByteArrayView(utf8[i]); }));
    QCOMPARE(whole.Serialise(), byKey.Serialise());
    for (int i = 0; i < values.size(); ++i)
        QCOMPARE(whole.Value(u"d"_s, RunKey(i)), byKey.Value(u"d"_s, RunKey(i)));

    // A section that stands already is not added a second time.
    if (!values.isEmpty())
        QVERIFY(!whole.AppendSection(u"D"_s, 1, RunKey, [&](int) { return QByteArrayView("x"); }));
}

// Supplies main with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfileFormat)
#include "tst_settings_profileformat.moc"
