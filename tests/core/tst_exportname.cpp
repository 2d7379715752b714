// The name the export dialogs start at: the disc's title or the image's own name beside the
// disc, the user's music folder for a drive or the demo disc, the bare disc id when nothing
// better is known; and the rule that makes a title fit to be a file name.

#include "PlayerFixture.h"

#include "files/SafeFileName.h"
#include "player/LabelFiles.h"
#include "player/PassageAudio.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// The first test checks the naming rule by itself, the second the name that the export dialogs are
// offered, which uses that rule and adds the folder, the ending and the fallbacks. The second
// changes environment variables of the whole process, so init and cleanup save and restore them
// around every data row.
class TestExportName : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void safeFileNameKeepsTheTitleButNothingHarmful_data();
    void safeFileNameKeepsTheTitleButNothingHarmful();
    void dialogsSuggestANameBesideTheDisc_data();
    void dialogsSuggestANameBesideTheDisc();

private:
    QByteArray m_home;
    // Null when the variable was not set, which cleanup tells apart from set but empty.
    QByteArray m_configHome;
};

void TestExportName::init()
{
    m_home = qgetenv("HOME");
    m_configHome = qgetenv("XDG_CONFIG_HOME");
}

// Qt Test calls this after a failed row as well. A failed check returns from the test at once, so
// restoring at the end of the test itself would be skipped.
void TestExportName::cleanup()
{
    qputenv("HOME", m_home);
    // Putting back an empty value would leave the variable set where it was not set before, so it
    // is removed instead.
    if (m_configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_configHome);
}

void TestExportName::safeFileNameKeepsTheTitleButNothingHarmful_data()
{
    QTest::addColumn<QString>("title");
    // The limit counts UTF-8 bytes, not characters, because that is how Linux file systems limit a
    // name.
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("name");

    const int cap = MaxSafeNameBytes;
    QTest::newRow("plain title") << u"Goldberg Variations"_s << cap << u"Goldberg Variations"_s;
    QTest::newRow("inner runs of spaces stay") << u"A  Love   Supreme"_s << cap << u"A  Love   Supreme"_s;
    QTest::newRow("Cyrillic and a dash") << u"Пётр Чайковский — Лебединое озеро"_s << cap
                                         << u"Пётр Чайковский — Лебединое озеро"_s;
    // The slash alone is replaced. The blanks around it stay.
    QTest::newRow("Japanese") << u"東京事変 / 教育"_s << cap << u"東京事変 - 教育"_s;
    QTest::newRow("marks other systems refuse stay") << u"What?: *Live* <1977> \"Side\\B\""_s << cap
                                                     << u"What?: *Live* <1977> \"Side\\B\""_s;
    QTest::newRow("slash") << u"AC/DC"_s << cap << u"AC-DC"_s;
    // Every slash gives its own dash. Runs are not merged.
    QTest::newRow("two slashes, one each") << u"a//b"_s << cap << u"a--b"_s;
    QTest::newRow("NUL inside") << u"Side A"_s + QChar(0) + u"Side B"_s << cap << u"Side A Side B"_s;
    // Each control character becomes a blank, and the two at the end are then trimmed away.
    QTest::newRow("line breaks and tabs") << u"One\nTwo\tThree\r\n"_s << cap << u"One Two Three"_s;
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the b
    // would become part of \x7f.
    QTest::newRow("DEL and a C1 control") << u"a\x7f" "b\u0085c"_s << cap << u"a b c"_s;
    QTest::newRow("line separator") << u"first\u2028second"_s << cap << u"first second"_s;
    QTest::newRow("trimmed") << u"  Blue \t"_s << cap << u"Blue"_s;
    QTest::newRow("leading dot: no hidden file") << u".hidden"_s << cap << u"hidden"_s;
    QTest::newRow("leading dots then a word") << u"...And Justice for All"_s << cap << u"And Justice for All"_s;
    // Leading dots and blanks are removed in any mixture up to the first other character. Dropping
    // only one kind would leave the other in front.
    QTest::newRow("dots and blanks lead") << u" . . x"_s << cap << u"x"_s;
    QTest::newRow("trailing dot stays") << u"Vol. 2."_s << cap << u"Vol. 2."_s;
    QTest::newRow("dot-dot is nothing") << u".."_s << cap << QString();
    QTest::newRow("slash alone is a dash") << u"/"_s << cap << u"-"_s;
    // All three turn into blanks and nothing is left after trimming. An empty result tells the
    // caller to look for another name.
    QTest::newRow("controls only are nothing") << u"\n\t\x01"_s << cap << QString();
    QTest::newRow("empty") << QString() << cap << QString();
    QTest::newRow("long ASCII cut to the cap") << QString(300, u'a') << cap << QString(cap, u'a');
    // 150 letters of two bytes make 300 bytes, so cap / 2 letters are what fits.
    QTest::newRow("two-byte letters cut between letters") << QString(150, u'é') << cap << QString(cap / 2, u'é');
    // Three letters need 9 bytes. With 8 allowed, two whole letters remain, 6 bytes.
    QTest::newRow("three-byte letters: whole letters only") << u"日本語"_s << 8 << u"日本"_s;
    // The a takes one byte, the e with its accent three. Together that is 4, over the limit of 3,
    // so the accented letter goes as a whole.
    QTest::newRow("an accent stays on its letter") << u"ae\u0301b"_s << 3 << u"a"_s;
    // 1 + 4 = 5 bytes against 4 allowed: the emoji is dropped and not split.
    QTest::newRow("a pair of surrogates stays whole") << u"x\U0001F600y"_s << 4 << u"x"_s;
    // Four bytes are "abc " with its blank, so trimming has to happen after the cut as well.
    QTest::newRow("cut leaves no trailing blank") << u"abc def"_s << 4 << u"abc"_s;
}

void TestExportName::safeFileNameKeepsTheTitleButNothingHarmful()
{
    QFETCH(QString, title);
    QFETCH(int, maxBytes);
    QFETCH(QString, name);
    const QString safe = SafeFileName(title, maxBytes);
    QCOMPARE(safe, name);
    // The limit is checked by itself too, so it holds for each row whatever name the row expects.
    QVERIFY(safe.toUtf8().size() <= maxBytes);
}

// The disc comes from discFile (under the fixture's folder; "/dev/null" stands for a drive, ""
// for the demo disc); the files in existing are there already; home has a Music folder or not.
// suggested is under the fixture's folder, or "ID" + ending for the bare disc id.
void TestExportName::dialogsSuggestANameBesideTheDisc_data()
{
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("discFile");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("musicFolder");
    QTest::addColumn<QString>("suggested");

    const QString drive = u"/dev/null"_s;
    QTest::newRow("list: the sheet's title beside the sheet")
        << false << u"Goldberg Variations"_s << u"rips/album.cue"_s << QStringList() << true
        << u"rips/Goldberg Variations.txt"_s;
    QTest::newRow("audio: the sheet's title beside the sheet")
        << true << u"Goldberg Variations"_s << u"rips/album.cue"_s << QStringList() << true
        << u"rips/Goldberg Variations.flac"_s;
    // Only the last ending is removed. The ".v2" is part of the name and stays.
    QTest::newRow("list: no title, the image's name without its ending")
        << false << QString() << u"rips/Live at the Hall.v2.bin"_s << QStringList() << true
        << u"rips/Live at the Hall.v2.txt"_s;
    QTest::newRow("list: a title with a slash stays one name")
        << false << u"AC/DC: Live"_s << u"rips/live.cue"_s << QStringList() << true
        << u"rips/AC-DC: Live.txt"_s;
    // Two dots come out of the naming rule empty, and the name of the image takes their place.
    QTest::newRow("list: a title of dots gives the image's name")
        << false << u".."_s << u"rips/album.cue"_s << QStringList() << true << u"rips/album.txt"_s;
    QTest::newRow("list: a hidden image's name is not hidden")
        << false << QString() << u"rips/.scratch.cue"_s << QStringList() << true << u"rips/scratch.txt"_s;
    // A list may be offered under a name that exists already. An audio export is not, as the next
    // two rows show.
    QTest::newRow("list: the same name again, to be replaced after asking")
        << false << u"Kind of Blue"_s << u"rips/kob.cue"_s << QStringList{u"rips/Kind of Blue.txt"_s} << true
        << u"rips/Kind of Blue.txt"_s;
    // With no title the name would be song.flac, the disc's own file, so a 2 is added.
    QTest::newRow("audio: never the disc's own audio file")
        << true << QString() << u"rips/song.flac"_s << QStringList() << true << u"rips/song 2.flac"_s;
    // The plain name and the 2 are both taken, so the count goes on to 3.
    QTest::newRow("audio: numbered past earlier exports")
        << true << u"Etudes"_s << u"rips/e.cue"_s << QStringList{u"rips/Etudes.flac"_s, u"rips/Etudes 2.flac"_s}
        << true << u"rips/Etudes 3.flac"_s;
    QTest::newRow("list: a drive's title in the music folder")
        << false << u"Kind of Blue"_s << drive << QStringList() << true << u"home/Music/Kind of Blue.txt"_s;
    // Without a Music folder the suggestion falls back to the home folder itself.
    QTest::newRow("audio: a drive's title in home without a music folder")
        << true << u"Kind of Blue"_s << drive << QStringList() << false << u"home/Kind of Blue.flac"_s;
    QTest::newRow("list: the demo disc's title in the music folder")
        << false << u"Demo"_s << QString() << QStringList() << true << u"home/Music/Demo.txt"_s;
    QTest::newRow("list: a drive without a title, the disc id")
        << false << QString() << drive << QStringList() << true << u"ID.txt"_s;
    QTest::newRow("audio: the demo disc without a title, the disc id")
        << true << QString() << QString() << QStringList() << true << u"ID.flac"_s;
    // The title is not empty but nothing of it is left after the naming rule, and a drive has no
    // image name to fall back on.
    QTest::newRow("list: a title of controls only at a drive, the disc id")
        << false << u"\t\n"_s << drive << QStringList() << true << u"ID.txt"_s;
}

void TestExportName::dialogsSuggestANameBesideTheDisc()
{
    QFETCH(bool, audio);
    QFETCH(QString, title);
    QFETCH(QString, discFile);
    QFETCH(QStringList, existing);
    QFETCH(bool, musicFolder);
    QFETCH(QString, suggested);

    PlayerFixture f;
    const QDir root(f.dir.path());
    // A home of the test's own, and no user-dirs file of whoever runs it: Music is the music folder.
    QVERIFY(root.mkpath(u"home"_s) && root.mkpath(u"config"_s));
    if (musicFolder)
        QVERIFY(root.mkpath(u"home/Music"_s));
    // Set before the export is called, since that is when the folder for a drive or the demo disc
    // is looked up.
    qputenv("HOME", root.filePath(u"home"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(u"config"_s).toUtf8());

    QString discPath = discFile;
    // Relative names are placed in the fixture's folder. "/dev/null" and the empty path go to the
    // device unchanged.
    if (!discFile.isEmpty() && !discFile.startsWith(u'/'))
        discPath = root.filePath(discFile);
    // The disc's own file is created along with the earlier exports, so that the audio rows find
    // its name taken.
    for (const QString& name : existing + QStringList{discFile}) {
        if (name.isEmpty() || name.startsWith(u'/'))
            continue;
        // Opening a file does not create its folder. mkpath also succeeds when the folder is there
        // already, as it is for a second file in "rips".
        QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
        QFile file(root.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    DiscMetadata meta;
    meta.Title = title;
    // Title and path are given to the device before OpenWith, so both are in place when the player
    // opens the disc.
    f.device.SetDiscMetadata(meta);
    f.device.SetDiscPath(discPath);
    f.OpenWith(ThreeTrackDisc());
    // With an empty id the rows that expect "ID" would compare against the ending alone.
    QVERIFY(!f.player->S.DiscId.isEmpty());

    // The dialog is cancelled (fileToSave empty): only what it was offered counts.
    if (audio)
        ExportPassageAudio(*f.player);
    else
        ExportEditList(*f.player);
    // Exactly one dialog, which also makes the index 0 below valid.
    QCOMPARE(f.window.fileDialogs.size(), 1);
    // The window records a dialog as fields joined by '|'. Everything from the third field on is
    // the path, even if it holds a '|' itself.
    const QString offered = f.window.fileDialogs[0].section(u'|', 2);
    const QString ending = audio ? u".flac"_s : u".txt"_s;
    // In the rows with "ID" the dialog is offered the bare id with its ending and no folder. All
    // other names lie under the fixture's folder.
    const QString expected = suggested == u"ID"_s + ending ? f.player->S.DiscId + ending : root.filePath(suggested);
    QCOMPARE(offered, expected);
    // Cancelling the dialog is not reported as an error.
    QVERIFY(f.window.errors.isEmpty());
}

QTEST_GUILESS_MAIN(TestExportName)
#include "tst_exportname.moc"
