// Lists of many entries: a load goes to the settings file once whatever the list's length, a
// close writes the list and the window's keys in one replacement of the file, and what that
// replacement writes is byte for byte what the program has always written.

#include "support/PlayerFixture.h"
#include "support/SettingsScratch.h"

#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/Lifecycle.h"
#include "player/Marks.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::testing;

namespace {

const QRect ClosedWindow(1500, 900, 9000, 1350);

QString EntryText(int n)
{
    return u"[01] 00:10.0 - [01] 00:20.0     passage %1"_s.arg(n, 6, 10, QLatin1Char('0'));
}

// A disc's section of n entries, keys 000 .. in the file's own line end.
QByteArray ListSection(const QString& disc, int n, const QByteArray& eol = "\n")
{
    QByteArray bytes = '[' + disc.toUtf8() + ']' + eol;
    for (int i = 0; i < n; ++i)
        bytes += u"%1=%2"_s.arg(i, 3, 10, QLatin1Char('0')).arg(EntryText(i)).toUtf8() + eol;
    return bytes;
}

// The id the three-track disc is kept under.
QString ThreeTrackId()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    return f.player->S.DiscId;
}

} // namespace

class TestKeepingLongLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadLooksAtTheFileOnce_data();
    void loadLooksAtTheFileOnce();
    void closeWritesListAndWindowInOneReplacement_data();
    void closeWritesListAndWindowInOneReplacement();
    void closeWritesTheBytesItAlwaysWrote_data();
    void closeWritesTheBytesItAlwaysWrote();
    void windowKeysAreKeptWhenTheListCannotBe();
};

void TestKeepingLongLists::loadLooksAtTheFileOnce_data()
{
    QTest::addColumn<int>("entries");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("20000") << 20000;
}

void TestKeepingLongLists::loadLooksAtTheFileOnce()
{
    QFETCH(int, entries);
    const QString disc = ThreeTrackId();
    PlayerFixture f;
    WriteBytes(f.settings->Path(), "[Window]\nX=1\n" + ListSection(disc, entries));
    f.OpenWith(ThreeTrackDisc());

    QCOMPARE(f.edl.Count(), entries);
    if (entries > 0)
        QCOMPARE(f.edl.Text(entries - 1), EntryText(entries - 1));
    // However long the list, the same few looks: the section is read in one go.
    const SettingsFile::DiskWork& work = f.settings->Work();
    QVERIFY2(work.looks <= 2, qPrintable(u"%1 looks at the file"_s.arg(work.looks)));
    QCOMPARE(work.reads, 1);
    QCOMPARE(work.parses, 1);

    // The one look still sees a change: another program's list is what the next load reads.
    WriteBytes(f.settings->Path(), ListSection(disc, entries + 2));
    LoadEDL(*f.player);
    QCOMPARE(f.edl.Count(), entries + 2);
}

void TestKeepingLongLists::closeWritesListAndWindowInOneReplacement_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: the list and the window") << true;
    QTest::newRow("No: the window alone") << false;
}

void TestKeepingLongLists::closeWritesListAndWindowInOneReplacement()
{
    QFETCH(bool, yes);
    constexpr int Entries = 20000;
    const QString disc = ThreeTrackId();
    PlayerFixture f;
    const QByteArray other = "[OTHER]\n000=another disc's entry\n";
    WriteBytes(f.settings->Path(), "[Window]\nX=1\nY=2\ndX=3\ndY=4\n" + other + ListSection(disc, Entries));
    f.OpenWith(ThreeTrackDisc());
    QCOMPARE(f.edl.Count(), Entries);
    SetStartMark(*f.player, 3000);
    f.window.captionBox = u"one more"_s;
    StoreEntry(*f.player);
    QCOMPARE(f.edl.Count(), Entries + 1);

    f.window.rect = ClosedWindow;
    f.window.answerYes = yes;
    const Identity before = IdentityOf(f.settings->Path());
    const int replacesBefore = f.settings->Work().replaces;
    const int parsesBefore = f.settings->Work().parses;
    Shutdown(*f.player);

    QCOMPARE(f.window.questions.size(), 1);
    QCOMPARE(f.settings->Work().replaces - replacesBefore, 1);
    // The file had not changed since it was read: the write does not parse it again.
    QCOMPARE(f.settings->Work().parses, parsesBefore);
    QVERIFY(IdentityOf(f.settings->Path()).inode != before.inode);

    const QByteArray bytes = ReadBytes(f.settings->Path());
    QVERIFY2(bytes.startsWith(QByteArray(QByteArray("[Window]\nX=1500\nY=900\ndX=9000\ndY=1350\n") + other)),
             bytes.left(200).constData());
    SettingsFile reread(f.settings->Path());
    int stored = 0;
    while (reread.ReadSetting(disc, u"%1"_s.arg(stored, 3, 10, QLatin1Char('0')), {}).size() > 1)
        ++stored;
    QCOMPARE(stored, yes ? Entries + 1 : Entries);
    QCOMPARE(bytes.contains("passage"), true);
    QCOMPARE(bytes.contains("one more"), yes);
}

void TestKeepingLongLists::closeWritesTheBytesItAlwaysWrote_data()
{
    QTest::addColumn<QByteArray>("file"); // before; "%1" stands for the disc's id
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("expected");

    const QStringList two{u"[01] 00:10.0 - [01] 00:20.0     A"_s, u"[02] 00:01.0 - [02] 00:02.5 L  B"_s};
    QTest::newRow("no file yet") << QByteArray() << two << true
                                 << QByteArray("[%1]\n000=[01] 00:10.0 - [01] 00:20.0     A\n"
                                               "001=[02] 00:01.0 - [02] 00:02.5 L  B\n"
                                               "[Window]\nX=1500\nY=900\ndX=9000\ndY=1350\n");
    const QByteArray handEdited = "[Window]\r\nX=0\r\nY=0\r\ndX=100\r\ndY=1350\r\n; my discs\r\n"
                                  "[OTHER]\r\n000=keep me\r\n[%1]\r\n000=old\r\n\r\n; sound\r\n"
                                  "[Sound]\r\nVolume = 100\r\n";
    QTest::newRow("hand-edited, CR LF") << handEdited << two << true
                                        << QByteArray("[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\ndY=1350\r\n"
                                                      "; my discs\r\n[OTHER]\r\n000=keep me\r\n; sound\r\n"
                                                      "[Sound]\r\nVolume = 100\r\n[%1]\r\n"
                                                      "000=[01] 00:10.0 - [01] 00:20.0     A\r\n"
                                                      "001=[02] 00:01.0 - [02] 00:02.5 L  B\r\n");
    QTest::newRow("hand-edited, No") << handEdited << two << false
                                     << QByteArray("[Window]\r\nX=1500\r\nY=900\r\ndX=9000\r\ndY=1350\r\n"
                                                   "; my discs\r\n[OTHER]\r\n000=keep me\r\n[%1]\r\n000=old\r\n"
                                                   "\r\n; sound\r\n[Sound]\r\nVolume = 100\r\n");
    QTest::newRow("list emptied") << QByteArray("[%1]\n000=old\n[Window]\nX=1\n") << QStringList() << true
                                  << QByteArray("[Window]\nX=1500\nY=900\ndX=9000\ndY=1350\n");
}

void TestKeepingLongLists::closeWritesTheBytesItAlwaysWrote()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, list);
    QFETCH(bool, yes);
    QFETCH(QByteArray, expected);
    const QByteArray disc = ThreeTrackId().toUtf8();
    PlayerFixture f;
    if (!file.isNull())
        WriteBytes(f.settings->Path(), QByteArray(file).replace("%1", disc));
    f.OpenWith(ThreeTrackDisc());
    f.edl.Load(list);
    f.player->S.EDLChanged = true; // as a Store or a Delete leaves it
    f.window.rect = ClosedWindow;
    f.window.answerYes = yes;
    Shutdown(*f.player);
    QCOMPARE(ReadBytes(f.settings->Path()), expected.replace("%1", disc));
}

void TestKeepingLongLists::windowKeysAreKeptWhenTheListCannotBe()
{
    // A file so near the largest the program reads that the list no longer fits, but the
    // window's keys, a few bytes longer than before, still do.
    const QString disc = ThreeTrackId();
    PlayerFixture f;
    QByteArray file = "[Window]\nX=1\nY=2\ndX=3\ndY=4\n[OTHER]\n";
    const QByteArray line(200, 'x');
    for (int i = 0; file.size() < SettingsFile::MaxFileSize - 300; ++i)
        file += u"%1="_s.arg(i, 6, 10, QLatin1Char('0')).toUtf8() + line + '\n';
    WriteBytes(f.settings->Path(), file);
    f.OpenWith(ThreeTrackDisc());
    f.edl.Load({EntryText(1), EntryText(2), EntryText(3), EntryText(4), EntryText(5), EntryText(6), EntryText(7), EntryText(8)});
    f.player->S.EDLChanged = true;
    f.window.rect = ClosedWindow;
    Shutdown(*f.player);

    QCOMPARE(f.window.errors.size(), 1);
    QVERIFY2(f.window.errors.first().contains(u"could not be saved"_s), qPrintable(f.window.errors.first()));
    const QByteArray bytes = ReadBytes(f.settings->Path());
    QVERIFY(bytes.startsWith("[Window]\nX=1500\nY=900\ndX=9000\ndY=1350\n[OTHER]\n"));
    QVERIFY(!bytes.contains(disc.toUtf8()));
    // The list waits in the recovery file.
    QVERIFY(!f.player->S.EDLRecoveryFile.isEmpty());
    QVERIFY(QFile::exists(f.player->S.EDLRecoveryFile));
}

QTEST_GUILESS_MAIN(TestKeepingLongLists)
#include "tst_keeping_longlists.moc"
