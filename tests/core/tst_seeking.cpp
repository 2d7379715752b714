// Presses on the ruler, on a whole player with the three-track disc in the simulated drive:
// what reaches the device, and what happens to the marks, looping and the caption suffix.

#include "support/PlayerFixture.h"

#include "player/Marks.h"
#include "player/Ruler.h"
#include "player/Seeking.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

// Runs presses through RulerMouseDown on a player opened with the three-track disc and checks both
// the commands the device logged and the player's state in p.S. The table test gives each press a
// fresh fixture with looping on, so a press that does nothing can be told from one that acts. The
// second test drives status passes by hand to see playback stop at a new end mark.
class SeekingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rulerPress_data();
    void rulerPress();
    void previewPausesAtTheNewEndMark();
};

// The rows take x 0 to 10000 as the whole disc of 600000 ms, so x 5000 is 600000 * 5000 / 10000 =
// 300000.
void SeekingTest::rulerPress_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("startMarkBefore");
    QTest::addColumn<bool>("zoomed");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("startMark");
    QTest::addColumn<int>("endMark");
    QTest::addColumn<bool>("looping");

    // Before every press the passage loops from startMarkBefore to the disc's end.
    QTest::newRow("left plays from the time under the pointer")
        << 1 << 5000.0 << 2000 << false << QStringList{u"To 300000"_s, u"Seek"_s, u"Play"_s}
        << 300000 << 600000 << false;
    // x 10 is 600 ms, which lies before track 1 at 2000, so the press plays from 2000.
    QTest::newRow("left before track 1 plays from track 1")
        << 1 << 10.0 << 2000 << false << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << 2000
        << 600000 << false;
    QTest::newRow("left in a zoomed view means the same time")
        << 1 << 5000.0 << 2000 << true << QStringList{u"To 300000"_s, u"Seek"_s, u"Play"_s}
        << 300000 << 600000 << false;
    QTest::newRow("right at the start mark does nothing")
        << 2 << 5000.0 << 300000 << false << QStringList{} << 300000 << 600000 << true;
    QTest::newRow("right before the start mark does nothing")
        << 2 << 5000.0 << 400000 << false << QStringList{} << 400000 << 600000 << true;
    QTest::newRow("right sets the end mark and plays the two seconds before")
        << 2 << 5000.0 << 100000 << false << QStringList{u"To 298000"_s, u"Seek"_s, u"Play"_s}
        << 100000 << 300000 << false;
    // x 50 puts the end mark at 3000. Two seconds earlier would be 1000, so the lead-in is raised
    // to 2000.
    QTest::newRow("right lead-in starts no earlier than track 1")
        << 2 << 50.0 << 2000 << false << QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s} << 2000
        << 3000 << false;
    // x 1234.56 is 74073.6 ms: the device gets 72073.6 as it is, while the stored end mark is
    // rounded to 74074.
    QTest::newRow("right passes a fraction on unrounded")
        << 2 << 1234.56 << 2000 << false
        << QStringList{u"To "_s + QString::number(600000 * 1234.56 / 10000 - 2000, 'g', 12),
                       u"Seek"_s, u"Play"_s}
        << 2000 << 74074 << false;
    QTest::newRow("middle does nothing")
        << 4 << 5000.0 << 2000 << false << QStringList{} << 2000 << 600000 << true;
}

void SeekingTest::rulerPress()
{
    QFETCH(int, button);
    QFETCH(double, x);
    QFETCH(int, startMarkBefore);
    QFETCH(bool, zoomed);
    QFETCH(QStringList, log);
    QFETCH(int, startMark);
    QFETCH(int, endMark);
    QFETCH(bool, looping);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    if (zoomed) {
        f.device.JumpPositionTo(200000);
        ToggleZoom(p);
        QCOMPARE(p.S.ViewStart, 185000.0);
    }
    SetStartMark(p, startMarkBefore);
    p.S.Looping = true;
    p.S.CaptionSuffix = u" - Looping"_s;
    // Opening, jumping and zooming may log commands too; clearing here leaves just those of the
    // press.
    f.device.Log.clear();

    RulerMouseDown(p, button, 0, x);

    QCOMPARE(f.device.Log, log);
    QCOMPARE(p.S.StartMark, startMark);
    QCOMPARE(p.S.EndMark, endMark);
    QCOMPARE(p.S.Looping, looping);
    // An empty log marks a row where the press is ignored, and there the suffix must survive.
    QCOMPARE(p.S.CaptionSuffix, log.isEmpty() ? u" - Looping"_s : QString());
    if (!log.isEmpty())
        QCOMPARE(f.device.Mode(), int(ModePlaying));
}

// The right button plays up to the new end mark; the status pass stops it there.
void SeekingTest::previewPausesAtTheNewEndMark()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);

    RulerMouseDown(p, 2, 0, 5000);
    QCOMPARE(f.device.Position(), 298000);
    QCOMPARE(p.S.EndMarkX, 5000.0);
    f.Pass(10); // 2 s: the position reaches 300000 but does not pass it
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    // Ten passes of 200 ms went from 298000 to exactly 300000; the eleventh goes past the mark and
    // pauses.
    f.Pass(1);
    QCOMPARE(f.device.Mode(), int(ModePaused));
    QCOMPARE(p.S.CaptionSuffix, u" - Paused"_s);
    // The mark at 300000 has served its purpose once playback pauses there, and it has moved on.
    QVERIFY(p.S.EndMark > 300000);
}

QTEST_GUILESS_MAIN(SeekingTest)
#include "tst_seeking.moc"
