// The status pass on the simulated device: discs arriving and leaving, the end of a marked
// passage, the caption and the failure rule.

#include "PlayerFixture.h"
#include "StderrCapture.h"

#include "player/Looping.h"
#include "player/Marks.h"
#include "player/StatusPass.h"
#include "player/Transport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

class TestStatusPass : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noDiscShowsNoDiscOnceAndKeepsReading();
    void noDiscPassesTellTheMarkLabelNothingNew();
    void discArrivingIsReadOnTheNextPass();
    void ejectWhilePlayingShowsPositionThenNoDisc();
    void endOfPassage_data();
    void endOfPassage();
    void loopingSeeksBackToStartMark();
    void unchangedCaptionIsNotWrittenAgain();
    void captionShowsSuffix();
    void unreadablePositionSkipsOnlyTheStepsThatNeedIt();
    void failingPauseAbandonsOnlyItself();
    void aStepThatKeepsFailingIsSaidOnce();
};

void TestStatusPass::noDiscShowsNoDiscOnceAndKeepsReading()
{
    PlayerFixture f;
    f.device.Command(DeviceCommand::Open);
    f.edl.Add(u"[01] 00:00.0 - [01] 00:01.0     x"_s);
    f.player->S.EDLChanged = true;
    f.player->S.EDLDiscId = u"ABC"_s;
    f.Pass(5);
    QCOMPARE(f.window.captionWrites, QStringList{u"No Disc"_s});
    QCOMPARE(f.window.questions.size(), 1);
    QCOMPARE(f.edl.Count(), 0);
    // DrawRuler and ReadTOC run on every pass while no disc is known.
    QCOMPARE(f.window.backgrounds.size(), 5);
    QCOMPARE(f.window.markLabel, QString());
}

void TestStatusPass::noDiscPassesTellTheMarkLabelNothingNew()
{
    // A drive keeps its passes without a disc, and each reads the table again: the label is
    // told only the empty text it already shows, never the marks' text on the way to it.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.Pass();
    SetEndMark(*f.player, 300000);
    QVERIFY(!f.window.markLabel.isEmpty());
    f.device.Command(DeviceCommand::Eject);
    f.Pass(2);
    QCOMPARE(f.window.markLabel, QString());
    f.window.markLabelWrites.clear();
    f.Pass(3);
    QVERIFY(!f.window.markLabelWrites.isEmpty());
    for (const QString& text : std::as_const(f.window.markLabelWrites))
        QCOMPARE(text, QString());
    QCOMPARE(f.player->S.StartMark, 0);
    QCOMPARE(f.player->S.EndMark, 0);
}

void TestStatusPass::discArrivingIsReadOnTheNextPass()
{
    PlayerFixture f;
    f.device.Command(DeviceCommand::Open);
    f.Pass(2);
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    f.device.InsertDisc(ThreeTrackDisc());
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
    QCOMPARE(f.window.caption, u"Reading TOC..."_s);
    f.Pass();
    QCOMPARE(f.window.caption, u"[01] 00:00"_s);
}

void TestStatusPass::ejectWhilePlayingShowsPositionThenNoDisc()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 190000);
    f.Pass(5); // 1 s into track 2
    QCOMPARE(f.window.caption, u"[02] 00:06"_s);
    f.device.Command(DeviceCommand::Eject);
    f.device.JumpPositionTo(191500);
    StatusPass(*f.player);
    QCOMPARE(f.window.caption, u"[02] 00:07"_s);
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    StatusPass(*f.player);
    QCOMPARE(f.window.caption, u"No Disc"_s);
}

void TestStatusPass::endOfPassage_data()
{
    QTest::addColumn<TimeMs>("endMark");
    QTest::addColumn<TimeMs>("position");
    QTest::addColumn<bool>("pauses");
    QTest::newRow("before end mark plays on") << 300000 << 299999 << false;
    QTest::newRow("at end mark plays on") << 300000 << 300000 << false;
    QTest::newRow("past end mark pauses") << 300000 << 300001 << true;
    QTest::newRow("past end mark at disc end does nothing") << 590000 << 600000 << false;
}

void TestStatusPass::endOfPassage()
{
    QFETCH(TimeMs, endMark);
    QFETCH(TimeMs, position);
    QFETCH(bool, pauses);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 250000);
    SetEndMark(*f.player, endMark);
    f.device.JumpPositionTo(position);
    f.device.Log.clear();
    StatusPass(*f.player);
    QCOMPARE(f.device.Log.contains(u"Pause"_s), pauses);
    QCOMPARE(f.device.Mode() == ModePaused, pauses);
    if (pauses) {
        QCOMPARE(f.player->S.EndMark, position);
        QVERIFY(f.window.caption.endsWith(u" - Paused"_s));
    } else {
        QCOMPARE(f.player->S.EndMark, endMark);
        QCOMPARE(f.player->S.CaptionSuffix, QString());
    }
}

void TestStatusPass::loopingSeeksBackToStartMark()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Pass(10); // 2 s on
    StartLooping(*f.player);
    QCOMPARE(f.player->S.EndMark, 102000);
    QCOMPARE(f.device.Position(), 100000);
    f.Pass(10);
    QCOMPARE(f.device.Position(), 102000);
    f.device.Log.clear();
    f.Pass(); // 102200: past the end mark
    QCOMPARE(f.device.Log, (QStringList{u"To 100000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.device.Position(), 100000);
    QVERIFY(f.player->S.Looping);
    QCOMPARE(f.window.caption, u"[01] 01:40 - Looping"_s);
}

void TestStatusPass::unchangedCaptionIsNotWrittenAgain()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.window.captionWrites.clear();
    f.Pass(4); // stopped: the same position every pass
    QCOMPARE(f.window.captionWrites, QStringList{u"[01] 00:00"_s});
    PlayFrom(*f.player, 2000);
    f.Pass(10); // two seconds of play: 00:00 .. 00:02, one write per change
    QCOMPARE(f.window.captionWrites,
             (QStringList{u"[01] 00:00"_s, u"[01] 00:01"_s, u"[01] 00:02"_s}));
}

void TestStatusPass::captionShowsSuffix()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 197350);
    PausePlayback(*f.player);
    f.Pass();
    QCOMPARE(f.window.caption, u"[02] 00:12 - Paused"_s);
}

void TestStatusPass::unreadablePositionSkipsOnlyTheStepsThatNeedIt()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.Pass();
    const QString before = f.window.caption;
    const qsizetype overlays = f.window.overlays.size();
    f.device.SetPositionFails(true);
    f.device.OpenDoor();
    StatusPass(*f.player);
    QCOMPARE(f.window.caption, before);
    QCOMPARE(f.window.overlays.size(), overlays);
    // The disc-gone step still ran.
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
}

void TestStatusPass::failingPauseAbandonsOnlyItself()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 250000);
    SetEndMark(*f.player, 250100);
    f.device.SetCommandFails(DeviceCommand::Pause, true);
    f.Pass();
    // PausePlayback moved the end mark, then the Pause command failed: the suffix was never set,
    // and the pass still went on to write the caption and draw the overlay.
    QCOMPARE(f.player->S.EndMark, 250200);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QCOMPARE(f.window.caption, u"[02] 01:05"_s);
    QVERIFY(!f.window.overlays.isEmpty());
    f.device.SetCommandFails(DeviceCommand::Pause, false);
    f.Pass();
    QCOMPARE(f.window.caption, u"[02] 01:05 - Paused"_s);
}

void TestStatusPass::aStepThatKeepsFailingIsSaidOnce()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Pass(); // the position reads: whatever an earlier test left failing is over

    StderrCapture err;
    f.device.SetPositionFails(true);
    f.Pass(5); // a second of passes
    const QString line = u"tonewell: reading the position failed: simulated failure reading the position\n"_s;
    QCOMPARE(err.Text(), line);
    f.device.SetPositionFails(false);
    f.Pass();
    QCOMPARE(f.window.caption, u"[01] 01:39"_s); // 101400: the pass is whole again
    f.device.SetPositionFails(true);
    f.Pass(2);
    QCOMPARE(err.Text(), line + line);
}

QTEST_GUILESS_MAIN(TestStatusPass)
#include "tst_statuspass.moc"
