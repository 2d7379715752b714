// What a disc says of itself: CD-Text in a cdrdao TOC image, a CUE sheet's TITLE, PERFORMER,
// SONGWRITER and REM lines, the tags of per-track audio files where the sheet is silent, and
// the cover image beside the disc.

#include <sndfile.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "device/discs/CueSheet.h"
#include "device/discs/DiscSource.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

// A second of silence as a WAV or FLAC file with the given tags.
bool WriteTagged(const QString& path, int format, const QString& title, const QString& artist,
                 const QString& album)
{
    // libsndfile takes rate, channels and format from here when writing; the other fields start at
    // zero.
    SF_INFO info {};
    info.samplerate = CdSampleRate;
    info.channels = 2;
    // The container type and the sample type are combined into one value, so callers pass only the
    // container, such as SF_FORMAT_FLAC.
    info.format = format | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    // An empty text leaves the tag out of the file altogether, so a caller can make a file with no
    // album by passing {}.
    const auto tag = [f](int which, const QString& text) {
        if (!text.isEmpty())
            sf_set_string(f, which, text.toUtf8().constData());
    };
    // The tags are set before any samples are written, since a FLAC file keeps them in a block
    // ahead of the audio.
    tag(SF_STR_TITLE, title);
    tag(SF_STR_ARTIST, artist);
    tag(SF_STR_ALBUM, album);
    std::vector<qint16> silence(2 * CdSampleRate, 0);
    // Counted in frames, not samples: the buffer holds 2 * CdSampleRate samples, which make
    // CdSampleRate stereo frames.
    const bool ok = sf_writef_short(f, silence.data(), CdSampleRate) == CdSampleRate;
    // The file is closed whether or not the write succeeded; the outcome was taken beforehand.
    sf_close(f);
    return ok;
}

// If the disc does not open, the reason goes to the test log and the result is empty, so a test
// expecting text fails with the cause printed above it.
DiscMetadata MetadataOf(const QString& path)
{
    const OpenedDisc opened = OpenDisc(path);
    if (!opened) {
        qWarning("%s", qPrintable(opened.Why()));
        return {};
    }
    return (*opened)->Metadata();
}

// One entry for each track in order, empty where a track has no title, so a title that slipped to
// the wrong track shows in a comparison.
QStringList Titles(const DiscMetadata& m)
{
    QStringList t;
    for (const TrackText& track : m.Tracks)
        t.append(track.Title);
    return t;
}

// These are the names held by the tracks themselves. PerformerOf, in contrast, falls back to the
// album's performer.
QStringList Performers(const DiscMetadata& m)
{
    QStringList p;
    for (const TrackText& track : m.Tracks)
        p.append(track.Performer);
    return p;
}

} // namespace

// The tests with several cases come in pairs, the _data slot supplying the rows. Most go through
// OpenDisc and look at the metadata, while sheetText calls the sheet readers on bytes alone and
// coverImage only searches a folder.
class TestDiscText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cdTextOfATocImage();
    void tocTextField_data();
    void tocTextField();
    void tocTextAsCdrdaoWritesIt();
    void sheetText_data();
    void sheetText();
    void sheetTextOfARealSheet();
    void fileTagsFillWhatTheSheetLeavesOut();
    void singleAudioFileTakesItsTags();
    void coverImage_data();
    void coverImage();
};

void TestDiscText::cdTextOfATocImage()
{
    QTemporaryDir dir;
    // The TOC below refers to this file by name and range, so it must exist at full length for the
    // disc to open.
    QVERIFY(WriteAudio(dir.filePath(u"image.raw"_s), FileKind::Bin, 0, FixtureDisc::Frames()));
    // The FILE ranges are start and length: 2 s from 0, 3 s from second 2 and 2 s from second 5,
    // so they join without a gap. Only the third track has no CD_TEXT block.
    const QByteArray toc = "CD_DA\n\n"
                           "CD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n"
                           "  LANGUAGE 0 {\n    TITLE \"Night Album\"\n    PERFORMER \"The Band\"\n  }\n}\n\n"
                           "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"First Song\"\n"
                           "    PERFORMER \"Singer One\"\n    SONGWRITER \"Writer One\"\n  }\n}\n"
                           "FILE \"image.raw\" 0 00:02:00\n\n"
                           "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"Second Song\"\n  }\n}\n"
                           "FILE \"image.raw\" 00:02:00 00:03:00\nSTART 00:00:38\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:05:00 00:02:00\n";
    QVERIFY(WriteText(dir.filePath(u"image.toc"_s), toc));
    const DiscMetadata m = MetadataOf(dir.filePath(u"image.toc"_s));
    QCOMPARE(m.Title, u"Night Album"_s);
    QCOMPARE(m.Performer, u"The Band"_s);
    // The third track keeps an empty entry; it neither takes the album's title nor drops out of
    // the list.
    QCOMPARE(Titles(m), (QStringList{u"First Song"_s, u"Second Song"_s, QString()}));
    // Track numbers count from 1 here, unlike the positions in the Tracks list.
    QCOMPARE(m.Track(1).Songwriter, u"Writer One"_s);
    QCOMPARE(m.PerformerOf(1), u"Singer One"_s);
    QCOMPARE(m.PerformerOf(2), u"The Band"_s); // the album's, where the track names none

    // The same image without CD-Text says nothing.
    QTemporaryDir plain;
    QVERIFY(MetadataOf(WriteTocImage(plain.path())).IsEmpty());
}

// A field as a TOC holds it between its quotes, and what the program shows of it, in the
// album's and the first track's TITLE; the disc opens with the same table of contents whatever
// its text.
void TestDiscText::tocTextField_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("discBlock"); // more lines in the album's LANGUAGE 0 block
    QTest::addColumn<QString>("shown");
    // The longest text shown is 160 UTF-16 units. This is the expected result where the 160th
    // would be only part of a character.
    const QString x159(159, u'x');
    QTest::newRow("plain") << QByteArray("Night Album") << QByteArray() << u"Night Album"_s;
    // Octal 351 is 0xE9 (é), 344 is 0xE4 (ä) and 101 is 0x41 (A).
    QTest::newRow("octal escapes: Latin-1 bytes")
        << QByteArray(R"(Caf\351 \344 \101)") << QByteArray() << u"Café ä A"_s;
    QTest::newRow("escaped quote and backslash")
        << QByteArray(R"(Say \"Hi\" \\ now)") << QByteArray() << uR"(Say "Hi" \ now)"_s;
    // These two bytes also form a UTF-16 byte order mark. Taken as one, they would change how the
    // rest is read; they have to stay the Latin-1 letters ÿ and þ.
    QTest::newRow("0xFF 0xFE escaped") << QByteArray(R"(\377\376 Side)") << QByteArray() << u"ÿþ Side"_s;
    // The same bytes without escapes must give the same text, so both spellings have to go through
    // the same decoding.
    QTest::newRow("0xFF 0xFE as raw bytes") << QByteArray("\xFF\xFE Side") << QByteArray() << u"ÿþ Side"_s;
    // A lone 0xE9 at the end is not valid UTF-8, which leaves Latin-1 as the reading.
    QTest::newRow("raw Latin-1") << QByteArray("Caf\xE9") << QByteArray() << u"Café"_s;
    // These bytes are valid UTF-8, and are read so: as Latin-1, the first pair alone would come
    // out as two characters, Ã and ©.
    QTest::newRow("UTF-8, as newer writers keep it")
        << QByteArray("Caf\xC3\xA9 \xE6\x97\xA5") << QByteArray() << u"Café 日"_s;
    // Two slashes start a comment in a TOC, but not inside a quoted text. Cutting there would lose
    // the closing quote too.
    QTest::newRow("comment marks inside the quotes")
        << QByteArray("http://example.org/a") << QByteArray() << u"http://example.org/a"_s;
    // The bytes are 93 FA and 96 7B. The last one is also the ASCII code of an opening brace, so
    // the pairs must be decoded together and not byte by byte.
    QTest::newRow("Shift-JIS bytes by the block's encoding")
        << QByteArray(R"(\223\372\226\173)") << QByteArray("ENCODING_MS_JIS") << u"日本"_s;
    // No ENCODING line here, so the character code among the SIZE_INFO numbers is the only sign
    // that the bytes are Shift-JIS.
    QTest::newRow("Shift-JIS bytes by the character code in SIZE_INFO")
        << QByteArray(R"(\223\372\226\173)")
        << QByteArray("SIZE_INFO { 128,  1,  2,  0,  2,  2,  0,  0,  0,  0,  0,  0,\n"
                      "             0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}")
        << u"日本"_s;
    QTest::newRow("5,000 characters") << QByteArray(5000, 'x') << QByteArray() << QString(160, u'x');
    // 159 letters, an e and its accent are 161 units. A plain cut at 160 would keep the e and lose
    // its accent, so the whole character goes and 159 remain.
    QTest::newRow("cut before a combining accent")
        << QByteArray(159, 'x') + "e\xCC\x81" << QByteArray() << x159;
    // The last character takes two UTF-16 units, 161 in all. A plain cut at 160 would leave half
    // of a surrogate pair, which is no character.
    QTest::newRow("cut before a character outside the BMP")
        << QByteArray(159, 'x') + "\xF0\x9D\x84\x9E" << QByteArray() << x159;
}

void TestDiscText::tocTextField()
{
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, discBlock);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(WriteAudio(dir.filePath(u"image.raw"_s), FileKind::Bin, 0, FixtureDisc::Frames()));
    // The same field goes into the album and the first track, but discBlock only into the album.
    // In the Shift-JIS rows the track's title therefore has to be decoded by what the album's
    // block says.
    const QByteArray toc = "CD_DA\n\nCD_TEXT {\n  LANGUAGE_MAP {\n    0 : EN\n  }\n"
                           "  LANGUAGE 0 {\n    " + discBlock + "\n    TITLE \"" + written + "\"\n"
                           "    PERFORMER \"The Band\"\n  }\n}\n\n"
                           "TRACK AUDIO\nCD_TEXT {\n  LANGUAGE 0 {\n    TITLE \"" + written + "\"\n"
                           "    PERFORMER \"Singer One\"\n  }\n}\n"
                           "FILE \"image.raw\" 0 00:02:00\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:02:00 00:03:00\nSTART 00:00:38\n\n"
                           "TRACK AUDIO\nFILE \"image.raw\" 00:05:00 00:02:00\n";
    QVERIFY(WriteText(dir.filePath(u"image.toc"_s), toc));
    const OpenedDisc opened = OpenDisc(dir.filePath(u"image.toc"_s));
    QVERIFY2(opened, qPrintable(opened.Why()));
    const DiscMetadata m = (*opened)->Metadata();
    QCOMPARE(m.Title, shown);
    QCOMPARE(m.Track(1).Title, shown);
    // The performers stand right after the tested titles, so a title whose end was misjudged would
    // spoil them as well.
    QCOMPARE(m.Performer, u"The Band"_s);
    QCOMPARE(m.PerformerOf(1), u"Singer One"_s);

    // The same table of contents as the image without text: the disc keeps its id.
    QTemporaryDir plain;
    const OpenedDisc bare = OpenDisc(WriteTocImage(plain.path()));
    QVERIFY2(bare, qPrintable(bare.Why()));
    // Compared in frames, not milliseconds, so even a shift of one frame would fail.
    QCOMPARE((*opened)->Layout().TrackStarts, (*bare)->Layout().TrackStarts);
    QCOMPARE((*opened)->Layout().End, (*bare)->Layout().End);
}

void TestDiscText::tocTextAsCdrdaoWritesIt()
{
    // A TOC as a disc with CD-Text is read into one: the binary packs, comments, empty fields,
    // a second language (whose text is not the first language's) and its track flags.
    QTemporaryDir dir;
    // Only the text is under test here, but opening the TOC still needs the audio it names.
    QVERIFY(WriteAudio(dir.filePath(u"image.raw"_s), FileKind::Bin, 0, FixtureDisc::Frames()));
    // The raw string keeps the quotes and backslashes just as the TOC holds them, so \"Three\"
    // reaches the parser with its escapes.
    const QByteArray toc = R"(CD_DA

CD_TEXT {
  LANGUAGE_MAP {
    0 : EN
    1 : 8
  }

  LANGUAGE 0 {
    TITLE "Night Album"
    PERFORMER "The Band"
    SONGWRITER ""
    COMPOSER ""
    MESSAGE ""
    DISC_ID ""
    GENRE { 0, 14,  0}
    TOC_INFO1 { 0,  1,  3,  0,  0,  0,  0,  0,  0,  0,  0,  0,
               0,  0,  0,  0}
    UPC_EAN ""
    SIZE_INFO { 0,  1,  3,  0, 10,  6,  0,  0,  0,  0,  0,  0,
                0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0}
  }
  LANGUAGE 1 {
    TITLE "Nachtalbum"
    PERFORMER "Die Band"
  }
}

// Track 1
TRACK AUDIO
NO COPY
NO PRE_EMPHASIS
TWO_CHANNEL_AUDIO
CD_TEXT {
  LANGUAGE 0 {
    TITLE "First Song"
    PERFORMER ""
  }
  LANGUAGE 1 {
    TITLE "Erstes Lied"
  }
}
FILE "image.raw" 0 00:02:00

// Track 2
TRACK AUDIO
CD_TEXT {
  LANGUAGE 1 {
    TITLE "Zweites Lied"
  }
}
FILE "image.raw" 00:02:00 00:03:00
START 00:00:38

// Track 3
TRACK AUDIO
CD_TEXT {
  LANGUAGE 0 {
    TITLE "Third // Song"
    SONGWRITER "Writer \"Three\""
  }
}
FILE "image.raw" 00:05:00 00:02:00
)";
    QVERIFY(WriteText(dir.filePath(u"image.toc"_s), toc));
    const OpenedDisc opened = OpenDisc(dir.filePath(u"image.toc"_s));
    QVERIFY2(opened, qPrintable(opened.Why()));
    const DiscMetadata m = (*opened)->Metadata();
    // LANGUAGE 1 comes later in the file with its own title and performer, and must not replace
    // those of LANGUAGE 0.
    QCOMPARE(m.Title, u"Night Album"_s);
    QCOMPARE(m.Performer, u"The Band"_s);
    // The GENRE field is given as numbers, not as text, and has to come out as a name.
    QCOMPARE(m.Genre, u"Jazz"_s);
    // Track 2 has a title only in the second language, so it counts as untitled instead of
    // borrowing "Zweites Lied". Track 3 shows that // inside quotes is text even where real
    // comments surround it.
    QCOMPARE(Titles(m), (QStringList{u"First Song"_s, QString(), u"Third // Song"_s}));
    // The track has PERFORMER "" in its block. An empty field counts as none, so the album's
    // performer stands in.
    QCOMPARE(m.PerformerOf(1), u"The Band"_s);
    QCOMPARE(m.Track(3).Songwriter, uR"(Writer "Three")"_s);
    QCOMPARE((*opened)->Layout().TrackStarts.size(), 3);
}

void TestDiscText::sheetText_data()
{
    QTest::addColumn<QByteArray>("sheet");
    // The first four places are fixed, with an empty string where the sheet is silent; one title
    // for each track follows.
    QTest::addColumn<QStringList>("expected"); // album, performer, genre, date, track titles...
    // The second track has its TITLE after INDEX, so each row that uses these tracks also depends
    // on the track staying open for text past its index.
    const QByteArray tracks = "FILE \"a.bin\" BINARY\n"
                              "TRACK 01 AUDIO\n  TITLE \"One\"\n  INDEX 01 00:00:00\n"
                              "TRACK 02 AUDIO\n  INDEX 01 00:01:00\n  TITLE \"Two\"\n";
    QTest::newRow("disc and tracks")
        << "REM GENRE Jazz\nREM DATE 1999\nPERFORMER \"Band\"\nTITLE \"Album\"\n" + tracks
        << QStringList{u"Album"_s, u"Band"_s, u"Jazz"_s, u"1999"_s, u"One"_s, u"Two"_s};
    QTest::newRow("a line after INDEX still belongs to its track")
        << tracks << QStringList{{}, {}, {}, {}, u"One"_s, u"Two"_s};
    // Without quotes the rest of the line is the title, not just its first word.
    QTest::newRow("quoted genre, unquoted title of several words")
        << "REM GENRE \"Jazz Rock\"\nTITLE Album of Words\n" + tracks
        << QStringList{u"Album of Words"_s, {}, u"Jazz Rock"_s, {}, u"One"_s, u"Two"_s};
    // A backslash, braces and the word REM inside the quotes are plain text and must come through
    // unchanged, as must the UTF-8 letters.
    QTest::newRow("characters libcue's scanner would take as its own")
        << "TITLE \"AC\\DC {live} REM\"\nPERFORMER \"Caf\xC3\xA9 \xC3\x9F\xC3\xBC\"\n" + tracks
        << QStringList{u"AC\\DC {live} REM"_s, u"Café ßü"_s, {}, {}, u"One"_s, u"Two"_s};
    QTest::newRow("other REM lines are not the genre")
        << "REM COMMENT \"ripped\"\nREM DISCID 12345678\n" + tracks
        << QStringList{{}, {}, {}, {}, u"One"_s, u"Two"_s};
    // Five empty entries: four for the disc and one for the track, which is listed even though it
    // has no title.
    QTest::newRow("no text at all")
        << QByteArray("FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")
        << QStringList{{}, {}, {}, {}, {}};
}

void TestDiscText::sheetText()
{
    QFETCH(QByteArray, sheet);
    QFETCH(QStringList, expected);
    // Both readers work on the sheet's bytes alone, so a.bin need not exist. Parsing first shows
    // that the sheet is valid apart from its text.
    const Result<CueSheet> parsed = ParseCueSheet(sheet);
    QVERIFY2(parsed, qPrintable(parsed.Why()));
    const CueText text = ReadCueText(sheet);
    QStringList got{text.Disc.Title, text.Disc.Performer, text.Disc.Genre, text.Disc.Date};
    for (const TrackText& t : text.Tracks)
        got.append(t.Title);
    QCOMPARE(got, expected);
    // Text and tracks are matched by position, so the two readers must find the same number of
    // tracks.
    QCOMPARE(text.Tracks.size(), parsed->Tracks.size());
}

void TestDiscText::sheetTextOfARealSheet()
{
    // Through the back end: a data track in the middle is no track of the disc, so the titles
    // follow the audio tracks; the performer and songwriter of a track are its own.
    QTemporaryDir dir;
    const qint64 f = FramesPerSector;
    // 600 sectors are 8 seconds, enough for the last track to start at second 4.
    QVERIFY(WriteAudio(dir.filePath(u"disc.bin"_s), FileKind::Bin, 0, 600 * f));
    const QByteArray sheet = "TITLE \"Album\"\nPERFORMER \"Band\"\nSONGWRITER \"Team\"\n"
                             "FILE \"disc.bin\" BINARY\n"
                             "TRACK 01 AUDIO\n  TITLE \"One\"\n  PERFORMER \"Guest\"\n  INDEX 01 00:00:00\n"
                             "TRACK 02 MODE1/2352\n  TITLE \"Data\"\n  INDEX 01 00:02:00\n"
                             "TRACK 03 AUDIO\n  TITLE \"Three\"\n  SONGWRITER \"Someone\"\n  INDEX 01 00:04:00\n";
    QVERIFY(WriteText(dir.filePath(u"disc.cue"_s), sheet));
    const OpenedDisc opened = OpenDisc(dir.filePath(u"disc.cue"_s));
    QVERIFY2(opened, qPrintable(opened.Why()));
    const DiscMetadata m = (*opened)->Metadata();
    // Three tracks in the sheet but two on the disc: the text of the data track has to be dropped
    // along with the track, or "Data" would become the title of the second audio track.
    QCOMPARE((*opened)->Layout().TrackStarts.size(), m.Tracks.size());
    QCOMPARE(Titles(m), (QStringList{u"One"_s, u"Three"_s}));
    QCOMPARE(Performers(m), (QStringList{u"Guest"_s, QString()}));
    // Number 2 is the second audio track, TRACK 03 in the sheet. It has no performer of its own,
    // as the list above shows, so the album's is given.
    QCOMPARE(m.PerformerOf(2), u"Band"_s);
    QCOMPARE(m.Track(2).Songwriter, u"Someone"_s);
    QCOMPARE(m.Songwriter, u"Team"_s);
    QVERIFY(m.CoverPath.isEmpty());
}

void TestDiscText::fileTagsFillWhatTheSheetLeavesOut()
{
    QTemporaryDir dir;
    QVERIFY(WriteTagged(dir.filePath(u"1.flac"_s), SF_FORMAT_FLAC, u"Tagged One"_s, u"Tag Artist"_s,
                        u"Tag Album"_s));
    QVERIFY(WriteTagged(dir.filePath(u"2.wav"_s), SF_FORMAT_WAV, u"Tagged Two"_s, u"Other Artist"_s, {}));
    // One file holds two tracks: its tags name neither of them.
    QVERIFY(WriteTagged(dir.filePath(u"3.wav"_s), SF_FORMAT_WAV, u"Whole File"_s, u"Nobody"_s, {}));
    // Each field is filled on its own: 2.wav has a title in the sheet but no performer, so the
    // sheet's title wins while the artist comes from the tag. 3.wav lasts 75 sectors and is split
    // at sector 40 between tracks 03 and 04.
    const QByteArray sheet = "FILE \"1.flac\" FLAC\nTRACK 01 AUDIO\n  INDEX 01 00:00:00\n"
                             "FILE \"2.wav\" WAVE\nTRACK 02 AUDIO\n  TITLE \"Sheet Two\"\n  INDEX 01 00:00:00\n"
                             "FILE \"3.wav\" WAVE\nTRACK 03 AUDIO\n  INDEX 01 00:00:00\n"
                             "TRACK 04 AUDIO\n  INDEX 01 00:00:40\n";
    QVERIFY(WriteText(dir.filePath(u"disc.cue"_s), sheet));
    const DiscMetadata m = MetadataOf(dir.filePath(u"disc.cue"_s));
    QCOMPARE(Titles(m), (QStringList{u"Tagged One"_s, u"Sheet Two"_s, QString(), QString()}));
    QCOMPARE(Performers(m), (QStringList{u"Tag Artist"_s, u"Other Artist"_s, QString(), QString()}));
    // The sheet has no album title, and 1.flac is the only file with an album tag.
    QCOMPARE(m.Title, u"Tag Album"_s);
}

void TestDiscText::singleAudioFileTakesItsTags()
{
    QTemporaryDir dir;
    // Each tag has a letter outside ASCII, so a wrong decoding of the UTF-8 written by WriteTagged
    // would show.
    QVERIFY(WriteTagged(dir.filePath(u"song.flac"_s), SF_FORMAT_FLAC, u"Só"_s, u"Ärtist"_s, u"Ålbum"_s));
    // The cover is found by name, not by content, so any text will do.
    QVERIFY(WriteText(dir.filePath(u"Folder.JPG"_s), "not really a picture"));
    const DiscMetadata m = MetadataOf(dir.filePath(u"song.flac"_s));
    QCOMPARE(Titles(m), QStringList{u"Só"_s});
    QCOMPARE(m.PerformerOf(1), u"Ärtist"_s);
    QCOMPARE(m.Title, u"Ålbum"_s);
    // The path keeps the upper and lower case of the file on disk, which matters where file names
    // are case-sensitive.
    QCOMPARE(m.CoverPath, dir.filePath(u"Folder.JPG"_s));

    // An untagged file says nothing, and a disc without text is empty.
    QVERIFY(WriteAudio(dir.filePath(u"plain.wav"_s), FileKind::Wav, 0, CdSampleRate));
    // The image would count as the cover of plain.wav too, as it lies in the same folder, so it
    // goes before the check for emptiness.
    QVERIFY(QFile::remove(dir.filePath(u"Folder.JPG"_s)));
    QVERIFY(MetadataOf(dir.filePath(u"plain.wav"_s)).IsEmpty());
}

void TestDiscText::coverImage_data()
{
    // A name ending in a slash asks for a folder instead of a file.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("cover");
    // back.jpg has an image extension but the wrong name, cover.txt the right name but no image
    // extension; both parts are needed.
    QTest::newRow("none") << QStringList{u"disc.cue"_s, u"back.jpg"_s, u"cover.txt"_s} << QString();
    QTest::newRow("cover.jpg") << QStringList{u"cover.jpg"_s} << u"cover.jpg"_s;
    QTest::newRow("any case") << QStringList{u"COVER.Jpeg"_s} << u"COVER.Jpeg"_s;
    QTest::newRow("png") << QStringList{u"front.png"_s} << u"front.png"_s;
    // The name decides before the extension: a PNG called cover wins over JPEGs called folder and
    // front. The files are listed in the opposite order, so taking the first one would fail.
    QTest::newRow("cover before folder before front")
        << QStringList{u"front.jpg"_s, u"folder.jpg"_s, u"cover.png"_s} << u"cover.png"_s;
    QTest::newRow("folder before front") << QStringList{u"front.jpg"_s, u"Folder.png"_s} << u"Folder.png"_s;
    QTest::newRow("a folder named cover.jpg is no image") << QStringList{u"cover.jpg/"_s} << QString();
}

void TestDiscText::coverImage()
{
    QFETCH(QStringList, files);
    QFETCH(QString, cover);
    QTemporaryDir dir;
    for (const QString& name : files) {
        // chopped(1) takes off the slash that only marks the entry as a folder.
        if (name.endsWith(u'/'))
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        else
            QVERIFY(WriteText(dir.filePath(name), "x"));
    }
    // An empty cover needs its own case, since filePath would turn it into the path of the folder
    // itself.
    QCOMPARE(FindCoverImage(dir.path()), cover.isEmpty() ? QString() : dir.filePath(cover));
}

// Neither display nor window system is needed: the cover is only looked up as a path and never
// drawn.
QTEST_GUILESS_MAIN(TestDiscText)
#include "tst_disctext.moc"
