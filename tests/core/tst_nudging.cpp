// Nudging the marks by a tenth from the keyboard, on a whole player with the three-track disc
// (track 1 at 2000, length 600000) in the simulated drive: where the marks go, what the device
// is asked to play, and what the pause at the end of that play leaves.

#include "support/PlayerFixture.h"

#include "input/KeyCodes.h"
#include "player/Bindings.h"
#include "player/Keys.h"
#include "player/Marks.h"
#include "player/Nudging.h"
#include "timeline/TimeText.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

class NudgingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nudge_data();
    void nudge();
    void thePauseLeavesTheNudgedEndMark();
    void aLoopGoesOnLooping();
    void keysReachTheNudgesEvenInTheCaptionBox();
    void noDiscNoNudge();
};

void NudgingTest::nudge_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("endMark"); // which mark is nudged
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("newStart");
    QTest::addColumn<int>("newEnd");
    QTest::addColumn<QString>("playsFrom");

    QTest::newRow("start later") << 100000 << 200000 << false << +1 << 100100 << 200000 << u"To 100100"_s;
    QTest::newRow("start earlier") << 100000 << 200000 << false << -1 << 99900 << 200000 << u"To 99900"_s;
    QTest::newRow("start held for five repeats") << 100000 << 200000 << false << -5 << 99500 << 200000 << u"To 99500"_s;
    QTest::newRow("start stops at track 1") << 2000 << 200000 << false << -1 << 2000 << 200000 << u"To 2000"_s;
    QTest::newRow("start stays a tenth before the end") << 199900 << 200000 << false << +1 << 199900 << 200000
                                                        << u"To 199900"_s;
    QTest::newRow("end earlier plays the two seconds before it") << 100000 << 200000 << true << -1 << 100000
                                                                  << 199900 << u"To 197900"_s;
    QTest::newRow("end later") << 100000 << 200000 << true << +1 << 100000 << 200100 << u"To 198100"_s;
    QTest::newRow("end stops at the disc's end") << 100000 << 600000 << true << +1 << 100000 << 600000
                                                 << u"To 598000"_s;
    QTest::newRow("end stays a tenth after the start") << 100000 << 100100 << true << -1 << 100000 << 100100
                                                       << u"To 100000"_s;
    QTest::newRow("a short passage plays from its start") << 100000 << 101000 << true << +1 << 100000 << 101100
                                                          << u"To 100000"_s;
}

void NudgingTest::nudge()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(bool, endMark);
    QFETCH(int, steps);
    QFETCH(int, newStart);
    QFETCH(int, newEnd);
    QFETCH(QString, playsFrom);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, start);
    SetEndMark(p, end);
    f.device.Log.clear();

    // One nudge per step, as a held key repeats.
    for (int i = 0; i < std::abs(steps); ++i)
        endMark ? NudgeEndMark(p, steps > 0 ? 1 : -1) : NudgeStartMark(p, steps > 0 ? 1 : -1);

    QCOMPARE(p.S.StartMark, newStart);
    QCOMPARE(p.S.EndMark, newEnd);
    QCOMPARE(f.device.Log.mid(f.device.Log.size() - 3), (QStringList{playsFrom, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.device.Mode(), ModePlaying);
    QCOMPARE(p.S.CaptionSuffix, QString());
    QVERIFY(f.window.markLabel.contains(TimeTextTenths(p.S.Toc, newStart)));
    QVERIFY(f.window.markLabel.contains(TimeTextTenths(p.S.Toc, newEnd)));
}

// A play that runs past the end mark is paused; after a nudge the end mark stays where the
// nudge put it, where the design's pause would have moved it to the pause point.
void NudgingTest::thePauseLeavesTheNudgedEndMark()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);
    SetEndMark(p, 200000);

    NudgeEndMark(p, +1);
    f.Pass(12); // 2.4 s: past the end mark
    QCOMPARE(f.device.Mode(), ModePaused);
    QCOMPARE(p.S.CaptionSuffix, u" - Paused"_s);
    QCOMPARE(p.S.EndMark, 200100);

    // Without a nudge the pause still moves the end mark to where it fell, as before.
    SetEndMark(p, 300000);
    f.device.JumpPositionTo(299000);
    f.device.Command(DeviceCommand::Play);
    f.Pass(6);
    QCOMPARE(f.device.Mode(), ModePaused);
    QVERIFY(p.S.EndMark > 300000);
}

void NudgingTest::aLoopGoesOnLooping()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);
    SetEndMark(p, 101000);
    p.S.Looping = true;

    NudgeStartMark(p, +1);
    QCOMPARE(p.S.CaptionSuffix, u" - Looping"_s);
    f.Pass(6); // 1.2 s: past the end, back to the start mark
    QCOMPARE(f.device.Mode(), ModePlaying);
    QVERIFY2(f.device.Position() < 101000, qPrintable(QString::number(f.device.Position())));
    QCOMPARE(p.S.StartMark, 100100);
    QCOMPARE(p.S.EndMark, 101000);
}

// The keys: Alt with the arrows, the comma and the full stop, in the caption box too, where
// the window keeps them from the box.
void NudgingTest::keysReachTheNudgesEvenInTheCaptionBox()
{
    struct Case {
        int code, shift;
        Operation op;
    };
    const Case cases[] = {
        {Vk::Left, 4, {Op::NudgeStart, -1}},  {Vk::Right, 4, {Op::NudgeStart, +1}},
        {Vk::Comma, 4, {Op::NudgeEnd, -1}},   {Vk::Period, 4, {Op::NudgeEnd, +1}},
        {Vk::Left, 5, {Op::NudgeEnd, -1}},    {Vk::Right, 5, {Op::NudgeEnd, +1}},
    };
    for (const Case& c : cases) {
        for (const bool inBox : {false, true}) {
            const std::optional<Operation> op = KeyOperation(c.code, c.shift, inBox);
            QVERIFY2(op && *op == c.op, qPrintable(QString::number(c.code)));
        }
        QVERIFY(KeyTakenFromFocus(c.code, c.shift));
    }
    // Without Alt the arrows are the focused control's, and Ctrl+Alt is no nudge.
    QVERIFY(!KeyOperation(Vk::Left, 0, false));
    QVERIFY(!KeyTakenFromFocus(Vk::Left, 0));
    QVERIFY(!KeyOperation(Vk::Left, 6, false));

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);
    SetEndMark(p, 200000);
    CaptionBoxGotFocus(p);
    KeyDown(p, Vk::Comma, 4);
    QCOMPARE(p.S.EndMark, 199900);
}

void NudgingTest::noDiscNoNudge()
{
    PlayerFixture f;
    Player& p = *f.player;
    NudgeStartMark(p, +1);
    NudgeEndMark(p, -1);
    QVERIFY(f.device.Log.isEmpty());
}

QTEST_GUILESS_MAIN(NudgingTest)
#include "tst_nudging.moc"
