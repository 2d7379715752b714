// How a loop repeats, on a whole player with the three-track disc in the simulated drive and a
// one-second passage at 100.0 .. 101.0 s of the disc: the number of passes before it pauses, the
// wait in silence before each repeat, and the tempo ladder's speeds pass by pass, also when the
// loop is a looped entry or a hot key's, and how any other speed change ends the ladder.

#include "support/PlayerFixture.h"

#include "editlist/Entry.h"
#include "player/Keys.h"
#include "player/LoopPractice.h"
#include "player/Looping.h"
#include "player/Marks.h"
#include "player/Operation.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

constexpr TimeMs From = 100000;
constexpr TimeMs To = 101000;

struct Looper {
    PlayerFixture f;
    Player& p;
    Looper() : p(*(f.OpenWith(ThreeTrackDisc()), f.player))
    {
        SetStartMark(p, From);
        SetEndMark(p, To);
    }
    void Loop()
    {
        StartLooping(p); // LOOP sets the end mark where the position is: put it back
        SetEndMark(p, To);
        f.device.Log.clear();
    }
    // Runs status passes until the loop has gone back to its start count more times (or at
    // most limit passes); the speed each new pass plays at, in order.
    QList<int> Passes(int count, int limit = 2000)
    {
        QList<int> speeds;
        int seen = int(f.device.Log.count(u"Seek"_s));
        for (int i = 0; i < limit && speeds.size() < count; ++i) {
            f.Pass();
            const int seeks = int(f.device.Log.count(u"Seek"_s));
            if (seeks > seen)
                speeds << f.device.Speed();
            seen = seeks;
            if (f.device.Mode() != ModePlaying && !p.S.Looping)
                break;
        }
        return speeds;
    }
};

} // namespace

class LoopPracticeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void passesBeforeThePause_data();
    void passesBeforeThePause();
    void waitBeforeEachRepeat();
    void somethingElseEndsTheWait();
    void ladder_data();
    void ladder();
    void anotherSpeedEndsTheLadder();
    void theLadderClimbsLoopedEntriesAndHotKeys();
    void theTrainerAsksAndCanBeCancelled();
};

void LoopPracticeTest::passesBeforeThePause_data()
{
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("repeats"); // times it goes back to the start before it pauses
    QTest::newRow("forever") << 0 << 25; // as many as were waited for
    QTest::newRow("3") << 3 << 2;
    QTest::newRow("5") << 5 << 4;
    QTest::newRow("10") << 10 << 9;
}

void LoopPracticeTest::passesBeforeThePause()
{
    QFETCH(int, passes);
    QFETCH(int, repeats);
    Looper l;
    Run(l.p, {Op::LoopPasses, passes});
    l.Loop();
    QCOMPARE(l.Passes(25).size(), repeats);
    if (passes == 0) {
        QCOMPARE(l.f.device.Mode(), ModePlaying);
        QCOMPARE(l.p.S.CaptionSuffix, u" - Looping"_s);
        return;
    }
    // Paused at the end of the last pass, the passage as it was.
    QCOMPARE(l.f.device.Mode(), ModePaused);
    QCOMPARE(l.f.device.Log.last(), u"Pause"_s);
    QCOMPARE(l.p.S.CaptionSuffix, u" - Paused"_s);
    QVERIFY(!l.p.S.Looping);
    QCOMPARE(l.p.S.StartMark, From);
    QCOMPARE(l.p.S.EndMark, To);
    QVERIFY(l.f.device.Position() >= To);
    // LOOP again counts afresh.
    l.Loop();
    QCOMPARE(l.Passes(25).size(), repeats);
}

void LoopPracticeTest::waitBeforeEachRepeat()
{
    for (const int wait : {1000, 2000, 4000}) {
        Looper l;
        Run(l.p, {Op::LoopWait, wait});
        l.Loop();
        // Up to the end of the first pass: paused there, still looping.
        int i = 0;
        while (!l.f.device.Log.contains(u"Pause"_s) && i++ < 20)
            l.f.Pass();
        QCOMPARE(l.f.device.Log, QStringList{u"Pause"_s});
        QCOMPARE(l.f.device.Mode(), ModePaused);
        QCOMPARE(l.p.S.CaptionSuffix, u" - Looping"_s);
        // Silent for the wait, then the next pass from the start mark.
        l.f.Pass(wait / 200 - 1);
        QCOMPARE(l.f.device.Log, QStringList{u"Pause"_s});
        l.f.Pass();
        QCOMPARE(l.f.device.Log, (QStringList{u"Pause"_s, u"To 100000"_s, u"Seek"_s, u"Play"_s}));
        QCOMPARE(l.f.device.Mode(), ModePlaying);
        QCOMPARE(l.Passes(2).size(), 2); // and so on, each with its wait
    }
}

void LoopPracticeTest::somethingElseEndsTheWait()
{
    Looper l;
    Run(l.p, {Op::LoopWait, 2000});
    l.Loop();
    while (!l.f.device.Log.contains(u"Pause"_s))
        l.f.Pass();
    // PLAY during the wait plays on from there; the wait's end then asks for nothing.
    Run(l.p, {Op::PlayFromCurrent});
    QVERIFY(!l.p.S.Looping);
    l.f.device.Log.clear();
    l.f.Pass(15);
    QVERIFY2(!l.f.device.Log.contains(u"Play"_s), qPrintable(l.f.device.Log.join(u", "_s)));
    QCOMPARE(l.f.device.Mode(), ModePlaying);
}

void LoopPracticeTest::ladder_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("every");
    QTest::addColumn<QList<int>>("speeds"); // of the passes after the first, in order

    QTest::newRow("the defaults") << 70 << 100 << 5 << 2
                                  << QList<int>{70, 75, 75, 80, 80, 85, 85, 90, 90, 95, 95, 100, 100, 100, 100};
    QTest::newRow("every pass") << 80 << 100 << 10 << 1 << QList<int>{90, 100, 100, 100};
    QTest::newRow("a step past the target stops at it") << 90 << 100 << 7 << 1 << QList<int>{97, 100, 100};
    QTest::newRow("down to a slower target") << 100 << 80 << 10 << 2 << QList<int>{100, 90, 90, 80, 80, 80};
}

void LoopPracticeTest::ladder()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, step);
    QFETCH(int, every);
    QFETCH(QList<int>, speeds);
    Looper l;
    StartSpeedLadder(l.p, {from, to, step, every});
    QCOMPARE(l.f.device.Speed(), from); // at once
    l.Loop();
    QCOMPARE(l.Passes(int(speeds.size())), speeds);
    QVERIFY(l.p.S.Looping);
}

void LoopPracticeTest::anotherSpeedEndsTheLadder()
{
    const Operation changes[] = {{Op::FasterSpeed}, {Op::SlowerSpeed}, {Op::NormalSpeed}, {Op::Speed, 85}};
    for (const Operation change : changes) {
        Looper l;
        StartSpeedLadder(l.p, {70, 100, 5, 1});
        l.Loop();
        QCOMPARE(l.Passes(2), (QList<int>{75, 80}));
        Run(l.p, change);
        const int chosen = l.f.device.Speed();
        QCOMPARE(l.Passes(3), (QList<int>{chosen, chosen, chosen}));
        QVERIFY(!l.p.S.Ladder);
    }
}

void LoopPracticeTest::theLadderClimbsLoopedEntriesAndHotKeys()
{
    for (const bool hotKey : {false, true}) {
        Looper l;
        l.p.EDL.Add(MakeEntry(u"[01] 01:38.0"_s, u"[01] 01:39.0"_s, true, hotKey ? u"F4"_s : u"phrase"_s));
        StartSpeedLadder(l.p, {70, 100, 10, 1});
        if (hotKey) {
            HotKeyPlay(l.p, u"F4"_s);
        } else {
            l.p.EDL.Select(0);
            PlaySelectedEntry(l.p);
        }
        QVERIFY(l.p.S.Looping);
        QCOMPARE(l.Passes(4), (QList<int>{80, 90, 100, 100}));
    }
}

void LoopPracticeTest::theTrainerAsksAndCanBeCancelled()
{
    Looper l;
    // Cancelled: nothing changes.
    Run(l.p, {Op::SpeedTrainer});
    QCOMPARE(l.f.window.ladderSuggested, SpeedLadder{});
    QVERIFY(!l.p.S.Ladder);
    QCOMPARE(l.f.device.Speed(), 100);
    // Set: it starts at its first speed, and the next question suggests it again.
    l.f.window.ladderAnswer = SpeedLadder{60, 90, 10, 3};
    Run(l.p, {Op::SpeedTrainer});
    QCOMPARE(l.f.device.Speed(), 60);
    l.f.window.ladderAnswer.reset();
    Run(l.p, {Op::SpeedTrainer});
    QCOMPARE(l.f.window.ladderSuggested, (SpeedLadder{60, 90, 10, 3}));
    QCOMPARE(l.f.device.Speed(), 60);
}

QTEST_GUILESS_MAIN(LoopPracticeTest)
#include "tst_looppractice.moc"
