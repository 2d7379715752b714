// Reading the table of contents: the disc id, the track of a time, and what an empty drive
// or a disc without tracks leaves behind; changing the disc for one the user chose.

#include "PlayerFixture.h"

#include "editlist/EditList.h"
#include "editlist/Entry.h"
#include "player/Disc.h"
#include "player/Editing.h"
#include "player/Looping.h"
#include "player/Transport.h"
#include "timeline/TimeText.h"
#include "types/DiscId.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;
using namespace tw;

class TestDisc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trackSumFoldsStartsIntoDiscId_data();
    void trackSumFoldsStartsIntoDiscId();
    void trackSumWrapsIn32Bits();
    void trackOfGivesTrackStartsToTheTrackBefore_data();
    void trackOfGivesTrackStartsToTheTrackBefore();
    void readTocFillsTableAndSetsMarks();
    void readTocWithDoorOpenLeavesNoDisc();
    void discWithoutTracksIsShownOnceAsNoDisc();
    void nextEmptyDiscAfterTheDoorOpenedIsReadAgain();
    void sameDiscReadTwiceGivesSameId();
    void failedTrackReadLeavesNoHalfTable();
    void moreThan99TracksAreCut();
    void tableThatCannotBeShownIsRefused_data();
    void tableThatCannotBeShownIsRefused();
    void discThatCannotOpenLeavesThePlayingDiscAsItWas();
    void changedDiscOffersItsListBeforeItLeaves();
    void discReadEndsTheLoopAndItsCaption();
};

void TestDisc::trackSumFoldsStartsIntoDiscId_data()
{
    QTest::addColumn<QList<TimeMs>>("starts");
    QTest::addColumn<TimeMs>("length");
    QTest::addColumn<qint32>("sum");
    QTest::addColumn<QString>("id");
    QTest::newRow("two tracks") << QList<TimeMs>{2000, 250000} << TimeMs(1000000) << qint32(252000)
                                << u"F42403D860"_s;
    QTest::newRow("three tracks") << QList<TimeMs>{2000, 180500, 401230} << TimeMs(600000)
                                  << qint32(483730) << u"927C076192"_s;
    QTest::newRow("one track") << QList<TimeMs>{2000} << TimeMs(0x10) << qint32(2000) << u"107D0"_s;
}

void TestDisc::trackSumFoldsStartsIntoDiscId()
{
    QFETCH(QList<TimeMs>, starts);
    QFETCH(TimeMs, length);
    QFETCH(qint32, sum);
    QFETCH(QString, id);
    QCOMPARE(TrackSum(starts), sum);
    QCOMPARE(DiscIdOf(length, TrackSum(starts)), id);
}

void TestDisc::trackSumWrapsIn32Bits()
{
    // 2147480000 + (2147480000 mod 100000) passes the 32-bit limit and wraps, as the id always
    // has; a negative sum is written as its 32-bit pattern.
    const qint32 sum = TrackSum({2147480000, 2147480000});
    QCOMPARE(sum, qint32(quint32(2147480000) + 80000u));
    QCOMPARE(DiscIdOf(1000, sum), u"3E8"_s + QString::number(quint32(sum), 16).toUpper());
}

void TestDisc::trackOfGivesTrackStartsToTheTrackBefore_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<int>("track");
    QTest::newRow("before track 1") << 0.0 << 1;
    QTest::newRow("start of track 1") << 2000.0 << 1;
    QTest::newRow("exact start of track 2") << 185000.0 << 1;
    QTest::newRow("just after start of track 2") << 185000.5 << 2;
    QTest::newRow("exact start of track 3") << 412500.0 << 2;
    QTest::newRow("inside track 3") << 500000.0 << 3;
    QTest::newRow("past the end") << 700000.0 << 3;
}

void TestDisc::trackOfGivesTrackStartsToTheTrackBefore()
{
    QFETCH(double, t);
    QFETCH(int, track);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    QCOMPARE(TrackOf(f.player->S.Toc, t), track);
    TrackTable empty;
    QCOMPARE(TrackOf(empty, t), 1);
}

void TestDisc::readTocFillsTableAndSetsMarks()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const WindowState& S = f.player->S;
    QCOMPARE(S.Toc.TrackCount, 3);
    QCOMPARE(S.Toc.DiscLength, 600000);
    QCOMPARE(S.Toc.TrackStart(1), 2000);
    QCOMPARE(S.Toc.TrackStart(3), 412500);
    QCOMPARE(S.Toc.TrackStart(4), 600000);
    QCOMPARE(S.DiscId, DiscIdOf(600000, TrackSum({2000, 185000, 412500})));
    QCOMPARE(S.StartMark, 2000);
    QCOMPARE(S.EndMark, 600000);
    QCOMPARE(S.ViewEnd, 600000.0);
    QCOMPARE(f.window.caption, u"Reading TOC..."_s);
    QCOMPARE(f.window.markLabel, u"[01] 00:00.0 - [03] 03:07.5"_s);
    QVERIFY(!f.window.backgrounds.isEmpty());
}

void TestDisc::readTocWithDoorOpenLeavesNoDisc()
{
    PlayerFixture f;
    f.device.Command(DeviceCommand::Open);
    f.player->S.Looping = true;
    ReadTOC(*f.player);
    const WindowState& S = f.player->S;
    QCOMPARE(S.Toc.TrackCount, 0);
    QCOMPARE(S.Toc.DiscLength, 1000);
    QCOMPARE(S.StartMark, 0);
    QCOMPARE(S.EndMark, 0);
    QVERIFY(!S.Looping);
    QCOMPARE(f.window.markLabel, QString());
    QCOMPARE(f.window.caption, u"Waiting..."_s);
}

void TestDisc::discWithoutTracksIsShownOnceAsNoDisc()
{
    PlayerFixture f;
    f.window.answerYes = true;
    f.OpenWith({{}, 300000});
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    QCOMPARE(f.window.caption, u"No Disc"_s);
    f.window.captionWrites.clear();
    f.edl.Add(u"[01] 00:00.0 - [01] 00:01.0     stored with no disc"_s);
    f.player->S.EDLChanged = true;
    f.Pass(10);
    // Nothing repeats: no caption flicker, no question, the drive is still read every pass.
    QCOMPARE(f.window.captionWrites, QStringList());
    QCOMPARE(f.window.questions, QStringList());
    // A disc with tracks put in afterwards is read on the next pass.
    f.device.InsertDisc(ThreeTrackDisc());
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
}

void TestDisc::nextEmptyDiscAfterTheDoorOpenedIsReadAgain()
{
    // "Shown once" holds for one disc: a door that opened brings a new disc, which is read (and
    // shown as read) like any other, then shown once as "No Disc" if it too has no tracks.
    PlayerFixture f;
    f.OpenWith({{}, 300000});
    QCOMPARE(f.window.caption, u"No Disc"_s);
    f.device.OpenDoor();
    f.Pass(2);
    f.window.captionWrites.clear();
    f.device.InsertDisc({{}, 250000});
    f.Pass();
    QCOMPARE(f.window.captionWrites, (QStringList{u"Reading TOC..."_s, u"No Disc"_s}));
    f.Pass(5);
    QCOMPARE(f.window.captionWrites, (QStringList{u"Reading TOC..."_s, u"No Disc"_s}));
}

void TestDisc::sameDiscReadTwiceGivesSameId()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const QString first = f.player->S.DiscId;
    f.device.OpenDoor();
    f.Pass(2);
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    f.device.CloseDoor();
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
    QCOMPARE(f.player->S.DiscId, first);
}

void TestDisc::failedTrackReadLeavesNoHalfTable()
{
    PlayerFixture f;
    f.device.InsertDisc(ThreeTrackDisc());
    f.device.Command(DeviceCommand::Open);
    f.device.SetTrackPositionFails(true);
    QVERIFY_THROWS_EXCEPTION(DeviceError, ReadTOC(*f.player));
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    QCOMPARE(f.player->S.Toc.DiscLength, 600000);
    // The next pass reads the disc again once the drive answers.
    f.device.SetTrackPositionFails(false);
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
}

void TestDisc::moreThan99TracksAreCut()
{
    PlayerFixture f;
    f.OpenWith(EvenDisc(120));
    const TrackTable& toc = f.player->S.Toc;
    QCOMPARE(toc.TrackCount, 99);
    // Every start kept is the disc's own, track 99's too, and the entry after it is the length.
    for (int i = 1; i <= 99; ++i)
        QCOMPARE(toc.TrackStart(i), 2000 + (i - 1) * 180000);
    QCOMPARE(toc.TrackStart(100), toc.DiscLength);
    QCOMPARE(toc.DiscLength, 2000 + 120 * 180000);
}

// What a device reports is checked before it becomes the table every time text and sum relies
// on: a disc past the longest one the program opens, or starts out of order or past the end (a
// back end whose times stuck at the largest value), is shown as no disc, not as tracks of no
// length.
void TestDisc::tableThatCannotBeShownIsRefused_data()
{
    QTest::addColumn<QList<TimeMs>>("starts");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("tracks"); // 0: refused

    const TimeMs stuck = std::numeric_limits<TimeMs>::max();
    QTest::newRow("the longest disc") << QList<TimeMs>{2000, 72002000} << MaxDiscMs << 2;
    QTest::newRow("one ms longer") << QList<TimeMs>{2000, 72002000} << MaxDiscMs + 1 << 0;
    QTest::newRow("stuck at the largest time") << QList<TimeMs>{2000, stuck, stuck} << qint64(stuck) << 0;
    QTest::newRow("starts out of order") << QList<TimeMs>{2000, 400000, 185000} << qint64(600000) << 0;
    QTest::newRow("start past the end") << QList<TimeMs>{2000, 700000} << qint64(600000) << 0;
}

void TestDisc::tableThatCannotBeShownIsRefused()
{
    QFETCH(QList<TimeMs>, starts);
    QFETCH(qint64, length);
    QFETCH(int, tracks);
    PlayerFixture f;
    f.OpenWith({starts, TimeMs(length)});
    QCOMPARE(f.player->S.Toc.TrackCount, tracks);
    if (tracks == 0) {
        QCOMPARE(f.window.Caption(), u"No Disc"_s);
        QCOMPARE(f.player->S.Toc.DiscLength, 1000);
        QVERIFY(f.edl.Items().IsEmpty());
        return;
    }
    QCOMPARE(f.player->S.Toc.DiscLength, TimeMs(length));
    QCOMPARE(f.player->S.EndMark, TimeMs(length));
}

void TestDisc::discThatCannotOpenLeavesThePlayingDiscAsItWas()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    PlayFrom(p, 200000);
    f.window.captionBox = u"kept"_s;
    StoreEntry(p);
    f.Pass(2);
    const QStringList list = f.edl.Items().ToList();
    const TrackTable toc = p.S.Toc;
    const TimeMs position = f.device.Position();

    const Result<> changed = ChangeDisc(p, u"/music/a folder"_s);
    QVERIFY(!changed);
    QVERIFY2(changed.Why().contains(u"/music/a folder"_s), qPrintable(changed.Why()));
    f.Pass(3);
    // Still the same disc, playing on from where it was, with its unsaved list.
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    QCOMPARE(f.device.Position(), position + 600);
    QCOMPARE(p.S.Toc.TrackCount, toc.TrackCount);
    QCOMPARE(p.S.Toc.DiscLength, toc.DiscLength);
    QCOMPARE(f.window.caption, TimeText(toc, position + 600));
    QVERIFY(!f.window.captionWrites.contains(u"No Disc"_s));
    QCOMPARE(f.edl.Items().ToList(), list);
    QVERIFY(p.S.EDLChanged);
    QVERIFY(f.window.questions.isEmpty());
}

void TestDisc::changedDiscOffersItsListBeforeItLeaves()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    const QString oldId = p.S.DiscId;
    StoreEntry(p);
    const QStringList list = f.edl.Items().ToList();
    f.Pass(1);
    const QString shown = f.window.caption;
    f.device.AddDiscFile(u"four.cue"_s, EvenDisc(4));
    int modeWhenAsked = 0;
    QString captionWhenAsked;
    f.window.onAsk = [&] {
        modeWhenAsked = f.device.Mode();
        captionWhenAsked = f.window.caption;
    };

    QVERIFY(ChangeDisc(p, u"four.cue"_s));
    // Asked while the disc was still in and shown, and saved on Yes.
    QCOMPARE(f.window.questions, QStringList{u"CD Player|Save Edit List?"_s});
    QCOMPARE(modeWhenAsked, int(ModeStopped));
    QCOMPARE(captionWhenAsked, shown);
    QCOMPARE(f.settings->ReadSetting(oldId, EntryKey(0), QString()), list.first());

    // The drive is found empty, then the new disc: nothing more is asked on the way.
    f.Pass(3);
    QVERIFY(f.window.captionWrites.contains(u"No Disc"_s));
    QCOMPARE(p.S.Toc.TrackCount, 4);
    QVERIFY(p.S.DiscId != oldId);
    QCOMPARE(f.window.questions.size(), 1);
    QCOMPARE(f.edl.Count(), 0);
    QVERIFY(!p.S.EDLChanged);
}

// A loop belongs to the disc it ran on: the next disc, read while nothing plays, shows no
// " - Looping".
void TestDisc::discReadEndsTheLoopAndItsCaption()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    f.device.AddDiscFile(u"four.cue"_s, EvenDisc(4));
    PlayFrom(p, 10000);
    f.Pass(5);
    StartLooping(p);
    f.Pass(2);
    QVERIFY2(f.window.caption.endsWith(u" - Looping"_s), qPrintable(f.window.caption));

    QVERIFY(ChangeDisc(p, u"four.cue"_s));
    f.Pass(3);
    QCOMPARE(p.S.Toc.TrackCount, 4);
    QVERIFY(!p.S.Looping);
    QCOMPARE(f.window.caption, u"[01] 00:00"_s);
    QVERIFY(f.device.Mode() != int(ModePlaying));
}

QTEST_GUILESS_MAIN(TestDisc)
#include "tst_disc.moc"
