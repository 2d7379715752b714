// Looping a track, the whole disc, or no longer, as the desktop asks for it: where the marks go,
// what the drive is told, what the caption says, and that the loop then goes round, at the
// disc's end too. On the simulated device.

#include "PlayerFixture.h"

#include "player/LoopPractice.h"
#include "player/Looping.h"
#include "player/Operation.h"
#include "player/Transport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
// How each case begins, on ThreeTrackDisc.
enum class From {
    PlayingTrackTwo,   // played from 190000, 1 s on
    PausedInLastTrack, // played from 500000, paused 1 s on
    LoopingInTrackOne, // LOOP over 100000 .. 102000, 0.4 s into it
};

void Begin(PlayerFixture& f, From from)
{
    Player& p = *f.player;
    switch (from) {
    case From::PlayingTrackTwo:
        PlayFrom(p, 190000);
        f.Pass(5);
        break;
    case From::PausedInLastTrack:
        PlayFrom(p, 500000);
        f.Pass(5);
        PausePlayback(p);
        f.Pass();
        break;
    case From::LoopingInTrackOne:
        PlayFrom(p, 100000);
        f.Pass(10);
        StartLooping(p);
        f.Pass(2);
        break;
    }
}
} // namespace

Q_DECLARE_METATYPE(From)
Q_DECLARE_METATYPE(Op)

class TestLooping : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loopOperations_data();
    void loopOperations();
    void loopGoesRound_data();
    void loopGoesRound();
    void endedLoopPausesAtTheEndMark();
    void passesAreCountedFromTheDesktopsLoop();
    void endedInTheWaitStaysPaused();
};

void TestLooping::loopOperations_data()
{
    QTest::addColumn<From>("from");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<TimeMs>("start");
    QTest::addColumn<TimeMs>("end");
    QTest::addColumn<bool>("looping");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption"); // after the next status pass
    const QStringList none;
    QTest::newRow("track, playing in track 2")
        << From::PlayingTrackTwo << Op::LoopTrack << QStringList{u"To 185000"_s, u"Seek"_s, u"Play"_s} << 185000
        << 412500 << true << int(ModePlaying) << u"[02] 00:00 - Looping"_s;
    QTest::newRow("track, paused in the last track: up to the disc's end")
        << From::PausedInLastTrack << Op::LoopTrack << QStringList{u"To 412500"_s, u"Seek"_s, u"Play"_s} << 412500
        << 600000 << true << int(ModePlaying) << u"[03] 00:00 - Looping"_s;
    QTest::newRow("track, while another passage loops")
        << From::LoopingInTrackOne << Op::LoopTrack << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << 2000
        << 185000 << true << int(ModePlaying) << u"[01] 00:00 - Looping"_s;
    QTest::newRow("the disc, playing in track 2")
        << From::PlayingTrackTwo << Op::LoopDisc << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << 2000
        << 600000 << true << int(ModePlaying) << u"[01] 00:00 - Looping"_s;
    QTest::newRow("the disc, paused in the last track")
        << From::PausedInLastTrack << Op::LoopDisc << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << 2000
        << 600000 << true << int(ModePlaying) << u"[01] 00:00 - Looping"_s;
    // No loop: the drive is not touched, it plays on, the marks stay; the caption loses its word.
    QTest::newRow("none, while a passage loops")
        << From::LoopingInTrackOne << Op::EndLoop << none << 100000 << 102000 << false << int(ModePlaying)
        << u"[01] 01:39"_s;
    QTest::newRow("none, while nothing loops: nothing")
        << From::PausedInLastTrack << Op::EndLoop << none << 500000 << 501000 << false << int(ModePaused)
        << u"[03] 01:29 - Paused"_s;
}

void TestLooping::loopOperations()
{
    QFETCH(From, from);
    QFETCH(Op, op);
    QFETCH(QStringList, commands);
    QFETCH(TimeMs, start);
    QFETCH(TimeMs, end);
    QFETCH(bool, looping);
    QFETCH(int, mode);
    QFETCH(QString, caption);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Begin(f, from);
    f.device.Log.clear();
    Run(*f.player, Operation{op});
    QCOMPARE(f.device.Log, commands);
    QCOMPARE(f.player->S.StartMark, start);
    QCOMPARE(f.player->S.EndMark, end);
    QCOMPARE(f.player->S.Looping, looping);
    QCOMPARE(f.device.Mode(), mode);
    f.Pass();
    QCOMPARE(f.window.caption, caption);
    QCOMPARE(f.device.Mode(), mode);
}

void TestLooping::loopGoesRound_data()
{
    QTest::addColumn<From>("from");
    QTest::addColumn<Op>("op");
    QTest::addColumn<TimeMs>("nearEnd"); // a pass from here runs past the loop's end
    QTest::addColumn<QString>("to");
    QTest::newRow("track 2, into track 3") << From::PlayingTrackTwo << Op::LoopTrack << 412400 << u"To 185000"_s;
    // The drive stops at the disc's end, and its position goes no further.
    QTest::newRow("the last track, at the disc's end")
        << From::PausedInLastTrack << Op::LoopTrack << 599900 << u"To 412500"_s;
    QTest::newRow("the disc, at its end") << From::PlayingTrackTwo << Op::LoopDisc << 599900 << u"To 2000"_s;
}

void TestLooping::loopGoesRound()
{
    QFETCH(From, from);
    QFETCH(Op, op);
    QFETCH(TimeMs, nearEnd);
    QFETCH(QString, to);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Begin(f, from);
    Run(*f.player, Operation{op});
    f.device.JumpPositionTo(nearEnd);
    f.device.Log.clear();
    f.Pass();
    QCOMPARE(f.device.Log, (QStringList{to, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    QVERIFY(f.player->S.Looping);
    // And again on the next round.
    f.device.JumpPositionTo(nearEnd);
    f.device.Log.clear();
    f.Pass();
    QCOMPARE(f.device.Log, (QStringList{to, u"Seek"_s, u"Play"_s}));
}

void TestLooping::endedLoopPausesAtTheEndMark()
{
    // Once the loop is ended the passage plays out and pauses at its end, as one not looped does;
    // a passage that ends at the disc's end stops there and does not go round.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Begin(f, From::LoopingInTrackOne); // 100400, the loop up to 102000
    Run(*f.player, Operation{Op::EndLoop});
    f.Pass(10);
    QCOMPARE(f.device.Mode(), int(ModePaused));
    QVERIFY2(f.window.caption.endsWith(u" - Paused"_s), qPrintable(f.window.caption));

    Run(*f.player, Operation{Op::LoopDisc});
    Run(*f.player, Operation{Op::EndLoop});
    f.device.JumpPositionTo(599900);
    f.device.Log.clear();
    f.Pass(2);
    QCOMPARE(f.device.Log, QStringList());
    QCOMPARE(f.device.Mode(), int(ModeStopped));
    QCOMPARE(f.device.Position(), 600000);
}

void TestLooping::passesAreCountedFromTheDesktopsLoop()
{
    // With three passes set, a loop begun from the desktop plays three, whatever an earlier loop
    // had counted, and then pauses at the passage's end.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetLoopPasses(*f.player, 3);
    Begin(f, From::LoopingInTrackOne);
    f.device.JumpPositionTo(101900);
    f.Pass(2); // LOOP's first pass ends
    Run(*f.player, Operation{Op::LoopTrack});
    for (int pass = 1; pass <= 2; ++pass) {
        f.device.JumpPositionTo(184900);
        f.Pass();
        QVERIFY2(f.device.Mode() == ModePlaying, qPrintable(u"after pass %1"_s.arg(pass)));
        QCOMPARE(f.device.Position(), 2000);
    }
    f.device.JumpPositionTo(184900);
    f.Pass();
    QCOMPARE(f.device.Mode(), int(ModePaused));
    QVERIFY(!f.player->S.Looping);
}

void TestLooping::endedInTheWaitStaysPaused()
{
    // Between passes the drive waits, paused, at the end of the pass: no loop ends it there.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    SetLoopWait(*f.player, 1000);
    Begin(f, From::PlayingTrackTwo);
    Run(*f.player, Operation{Op::LoopTrack});
    f.device.JumpPositionTo(412400);
    f.Pass();
    QCOMPARE(f.device.Mode(), int(ModePaused)); // the wait has begun
    f.device.Log.clear();
    Run(*f.player, Operation{Op::EndLoop});
    f.Pass(10);
    QCOMPARE(f.device.Log.filter(u"Play"_s), QStringList());
    QCOMPARE(f.device.Mode(), int(ModePaused));
    QVERIFY2(f.window.caption.endsWith(u" - Paused"_s), qPrintable(f.window.caption));
}

QTEST_GUILESS_MAIN(TestLooping)
#include "tst_looping.moc"
