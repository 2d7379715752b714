// The two picture strips and the shared playback operations, on the simulated device.

#include "PlayerFixture.h"

#include "player/Looping.h"
#include "player/Marks.h"
#include "player/StatusPass.h"
#include "player/Transport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {
constexpr double StripWidth = 3555; // twips
// The middle of a cell, well away from its borders, so that rounding cannot move a press into a
// neighbour. With seven cells each is about 507.86 wide, and CellX(1) is about 761.8.
double CellX(int cell)
{
    return (cell + 0.5) * StripWidth / TransportCells;
}

using Operation = void (*)(Player&);
} // namespace

// Lets a test data column carry the function pointer. The macro specializes a template of the
// global namespace, so it has to stand outside the unnamed one.
Q_DECLARE_METATYPE(Operation)

class TestTransport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellAt_data();
    void cellAt();
    void playPlaysOnFromCurrentPosition();
    void playAtDiscEndStartsOverAtTrackOne();
    void jump_data();
    void jump();
    void jumpWhileLoopingMovesLoopStart();
    void pauseAndResume();
    void skip_data();
    void skip();
    void ejectOpensAndClosesTheDoor();
    void cellsRunTheirNamedOperations_data();
    void cellsRunTheirNamedOperations();
    void helpOpensTheHelpDocument();
    void playFromClampsToTrackOne();
    void typedDigits_data();
    void typedDigits();
};

void TestTransport::cellAt_data()
{
    QTest::addColumn<int>("cells");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("cell");
    QTest::newRow("left edge") << 7 << 0.0 << 3555.0 << 0;
    // 3555 / 7 is 507.857, so 507.8 and 507.9 lie on either side of the first border.
    QTest::newRow("just before cell 1") << 7 << 507.8 << 3555.0 << 0;
    QTest::newRow("start of cell 1") << 7 << 507.9 << 3555.0 << 1;
    QTest::newRow("last pixel") << 7 << 3554.0 << 3555.0 << 6;
    // A strip covers its left edge but not its right one: x equal to the width is already outside
    // and gives -1.
    QTest::newRow("right edge itself") << 7 << 3555.0 << 3555.0 << -1;
    QTest::newRow("left of the strip") << 7 << -1.0 << 3555.0 << -1;
    // Three cells of 505 each: 757.5 is the middle of cell 1, which runs from 505 to 1010.
    QTest::newRow("more strip middle") << 3 << 757.5 << 1515.0 << 1;
    QTest::newRow("more strip right edge") << 3 << 1515.0 << 1515.0 << -1;
}

void TestTransport::cellAt()
{
    QFETCH(int, cells);
    QFETCH(double, x);
    QFETCH(double, width);
    QFETCH(int, cell);
    QCOMPARE(CellAt(cells, x, width), cell);
}

void TestTransport::playPlaysOnFromCurrentPosition()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);
    // Looping is set by hand, without a real loop, to show that PLAY ends it and takes its caption
    // suffix away.
    f.player->S.Looping = true;
    f.player->S.CaptionSuffix = u" - Looping"_s;
    // Opening the disc may log commands of its own; from here the log holds just what the press
    // sends.
    f.device.Log.clear();
    ButtonsMouseDown(*f.player, 1, 0, CellX(0), StripWidth);
    // Play alone, with no seek before it: the device is already where it should start. The start
    // mark comes to that position and the end mark goes to the end of the disc.
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.player->S.StartMark, 200000);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
    QCOMPARE(f.device.Mode(), int(ModePlaying));
}

void TestTransport::playAtDiscEndStartsOverAtTrackOne()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // Exactly the disc length, where nothing is left to play, so PLAY seeks to track 1 at 2000
    // first.
    f.device.JumpPositionTo(600000);
    f.device.Log.clear();
    ButtonsMouseDown(*f.player, 1, 0, CellX(0), StripWidth);
    QCOMPARE(f.device.Log, (QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.player->S.StartMark, 2000);
}

void TestTransport::jump_data()
{
    QTest::addColumn<TimeMs>("position");
    QTest::addColumn<int>("button");
    QTest::addColumn<TimeMs>("target");
    QTest::newRow("left: 3 s back") << 100000 << 1 << 97000;
    QTest::newRow("right: 6 s back") << 100000 << 2 << 94000;
    QTest::newRow("middle: 12 s back") << 100000 << 4 << 88000;
    // 5000 - 6000 would be -1000, before the first track, so the target becomes track 1's start.
    QTest::newRow("right near the start clamps to track 1") << 5000 << 2 << 2000;
    // The position is first held to the disc length: 600000 - 3000 = 597000, not 647000.
    QTest::newRow("past the disc end counts from the end") << 650000 << 1 << 597000;
}

void TestTransport::jump()
{
    QFETCH(TimeMs, position);
    QFETCH(int, button);
    QFETCH(TimeMs, target);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // An end mark other than the disc's end shows that JUMP keeps it, unlike PLAY. It stays even
    // in the row that jumps to 597000, beyond the mark.
    SetEndMark(*f.player, 300000);
    f.device.JumpPositionTo(position);
    f.device.Log.clear();
    ButtonsMouseDown(*f.player, button, 0, CellX(1), StripWidth);
    QCOMPARE(f.device.Log, (QStringList{u"To "_s + QString::number(target), u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.player->S.StartMark, target);
    QCOMPARE(f.player->S.EndMark, 300000);
}

void TestTransport::jumpWhileLoopingMovesLoopStart()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    // Each pass moves the playing device on by 200 ms, so 25 passes make 5000.
    f.Pass(25); // 105000
    ButtonsMouseDown(*f.player, 1, 0, CellX(2), StripWidth); // LOOP 100000 .. 105000
    f.Pass(10); // 102000
    // 102000 - 3000 lies before the old loop start of 100000. The jump is not held inside the
    // loop; it moves the start and leaves the end and the looping as they were.
    ButtonsMouseDown(*f.player, 1, 0, CellX(1), StripWidth); // JUMP back to 99000
    QCOMPARE(f.player->S.StartMark, 99000);
    QCOMPARE(f.player->S.EndMark, 105000);
    QVERIFY(f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, u" - Looping"_s);
    // 31 passes of 200 ms make 6200, and 99000 + 6200 is the first step beyond the end mark at
    // 105000. That same pass seeks back, so the position is exactly the new start.
    f.Pass(31); // 105200: wraps to the new start
    QCOMPARE(f.device.Position(), 99000);
}

void TestTransport::pauseAndResume()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    PlayFrom(*f.player, 100000);
    f.Pass(5);
    ButtonsMouseDown(*f.player, 1, 0, CellX(3), StripWidth);
    QCOMPARE(f.device.Mode(), int(ModePaused));
    // PAUSE puts the end mark where play stopped: 100000 plus five passes of 200 ms.
    QCOMPARE(f.player->S.EndMark, 101000);
    QCOMPARE(f.player->S.CaptionSuffix, u" - Paused"_s);
    f.device.Log.clear();
    ButtonsMouseDown(*f.player, 1, 0, CellX(3), StripWidth);
    // Resuming sends no seek, so play goes on from the pause. The end mark returns to the disc's
    // end, since left at 101000 it would lie at the very point of resuming.
    QCOMPARE(f.device.Log, QStringList{u"Play"_s});
    QCOMPARE(f.device.Mode(), int(ModePlaying));
    QCOMPARE(f.player->S.EndMark, 600000);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
}

void TestTransport::skip_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<TimeMs>("from");
    QTest::addColumn<TimeMs>("to");
    QTest::newRow("back inside a track: its start") << 4 << 200000 << 185000;
    // 186000 is only 1000 ms into track 2, so SKIP back goes on to track 1; at 200000, 15000 ms
    // in, it stops at the track's own start.
    QTest::newRow("back near a track's start: the one before") << 4 << 186000 << 2000;
    QTest::newRow("forward: next track") << 5 << 200000 << 412500;
    // With no track to go to, the start mark still moves to the current position, and looping ends
    // as in the other rows.
    QTest::newRow("forward on the last track: stays") << 5 << 500000 << 500000;
}

void TestTransport::skip()
{
    QFETCH(int, cell);
    QFETCH(TimeMs, from);
    QFETCH(TimeMs, to);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(from);
    f.player->S.Looping = true;
    f.player->S.CaptionSuffix = u" - Looping"_s;
    ButtonsMouseDown(*f.player, 1, 0, CellX(cell), StripWidth);
    QCOMPARE(f.player->S.StartMark, to);
    QCOMPARE(f.player->S.EndMark, 600000);
    QVERIFY(!f.player->S.Looping);
    QCOMPARE(f.player->S.CaptionSuffix, QString());
}

void TestTransport::ejectOpensAndClosesTheDoor()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    ButtonsMouseDown(*f.player, 1, 0, CellX(6), StripWidth);
    QCOMPARE(f.device.Mode(), int(ModeOpen));
    // The player learns of the open door from its status passes, not from the press: the first
    // pass empties the track table, and the caption is checked after the second.
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 0);
    f.Pass();
    QCOMPARE(f.window.caption, u"No Disc"_s);
    ButtonsMouseDown(*f.player, 1, 0, CellX(6), StripWidth);
    // After the door closes, one pass is enough to read the three tracks again.
    f.Pass();
    QCOMPARE(f.player->S.Toc.TrackCount, 3);
}

void TestTransport::cellsRunTheirNamedOperations_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<Operation>("operation");
    QTest::newRow("PLAY") << 0 << false << Operation(PlayFromCurrent);
    // JumpBack also takes the mouse button, so a lambda without captures fixes it to 1, the left
    // one. The cast gives it the exact type of the column, which QTest checks when the row is
    // filled.
    QTest::newRow("JUMP, left button") << 1 << true << Operation([](Player& p) { JumpBack(p, 1); });
    QTest::newRow("LOOP") << 2 << true << Operation(StartLooping);
    QTest::newRow("PAUSE while playing") << 3 << true << Operation(PauseOrResume);
    QTest::newRow("PAUSE while paused") << 3 << false << Operation(PauseOrResume);
    QTest::newRow("SKIP back") << 4 << true << Operation(SkipBack);
    QTest::newRow("SKIP forward") << 5 << true << Operation(SkipForward);
    QTest::newRow("EJECT") << 6 << true << Operation(Eject);
}

// A press on a cell and a call of its operation leave the device and the player alike: what
// the desktop controller calls is what the button does.
void TestTransport::cellsRunTheirNamedOperations()
{
    QFETCH(int, cell);
    QFETCH(bool, playing);
    QFETCH(Operation, operation);
    PlayerFixture pressed;
    PlayerFixture called;
    // Both players go through the same steps, so that a difference found later can come only from
    // the press or the call.
    for (PlayerFixture* f : {&pressed, &called}) {
        f->OpenWith(ThreeTrackDisc());
        PlayFrom(*f->player, 200000);
        f->Pass(10); // 202000
        if (!playing)
            PausePlayback(*f->player);
        f->device.Log.clear();
    }
    ButtonsMouseDown(*pressed.player, 1, 0, CellX(cell), StripWidth);
    operation(*called.player);
    // Two empty logs would compare equal, so a press that did nothing must fail here first.
    QVERIFY(!pressed.device.Log.isEmpty());
    QCOMPARE(called.device.Log, pressed.device.Log);
    QCOMPARE(called.device.Mode(), pressed.device.Mode());
    QCOMPARE(called.device.Position(), pressed.device.Position());
    const WindowState& a = pressed.player->S;
    const WindowState& b = called.player->S;
    QCOMPARE(b.StartMark, a.StartMark);
    QCOMPARE(b.EndMark, a.EndMark);
    QCOMPARE(b.Looping, a.Looping);
    QCOMPARE(b.CaptionSuffix, a.CaptionSuffix);
}

void TestTransport::helpOpensTheHelpDocument()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    // x = 10 falls in the first of the strip's cells, and 2 is the right button.
    MoreButtonsMouseDown(*f.player, 2, 0, 10, 1515);
    QCOMPARE(f.window.helpOpened, QStringList{f.dir.filePath(u"tonewell.html"_s)});
    // A press on the right edge itself does nothing.
    MoreButtonsMouseDown(*f.player, 1, 0, 1515, 1515);
    QCOMPARE(f.window.helpOpened.size(), 1);
}

void TestTransport::playFromClampsToTrackOne()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.Log.clear();
    // 600.4 is a fractional time before the first track; it is raised to 2000 for both the seek
    // and the start mark.
    PlayFrom(*f.player, 600.4);
    QCOMPARE(f.device.Log, (QStringList{u"To 2000"_s, u"Seek"_s, u"Play"_s}));
    QCOMPARE(f.player->S.StartMark, 2000);
}

// Digits typed one after another, with the number of status passes before each digit.
void TestTransport::typedDigits_data()
{
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QList<int>>("digits");
    QTest::addColumn<QList<int>>("passesBefore"); // passes run before each digit
    QTest::addColumn<int>("passesAfter");
    QTest::addColumn<int>("playedTrack"); // 0 = nothing played
    QTest::addColumn<int>("passToPlay");  // passes after the last digit until it plays (-1: at once)

    // No track from 1 to 12 has a two-digit number starting with 2, so there is nothing to wait
    // for.
    QTest::newRow("2 on 12 tracks plays at once") << 12 << QList<int>{2} << QList<int>{0} << 0 << 2 << -1;
    // 1 could still become 10, 11 or 12, so it is held; the 2 completes 12, and no further digit
    // can follow.
    QTest::newRow("1 then 2 before the fifth pass plays 12") << 12 << QList<int>{1, 2} << QList<int>{0, 4} << 0 << 12 << -1;
    QTest::newRow("1 alone plays 1 on the fourth pass") << 12 << QList<int>{1} << QList<int>{0} << 5 << 1 << 4;
    // 15 is not on the disc, and the entry is dropped whole: neither 1 nor 5 is played in its
    // place.
    QTest::newRow("1 then 5 plays nothing") << 12 << QList<int>{1, 5} << QList<int>{0, 1} << 6 << 0 << 0;
    // A leading 0 waits for a second digit and adds nothing to the number.
    QTest::newRow("0 then 7 plays 7") << 12 << QList<int>{0, 7} << QList<int>{0, 2} << 0 << 7 << -1;
    QTest::newRow("5 on 4 tracks plays nothing") << 4 << QList<int>{5} << QList<int>{0} << 6 << 0 << 0;
}

void TestTransport::typedDigits()
{
    QFETCH(int, tracks);
    QFETCH(QList<int>, digits);
    QFETCH(QList<int>, passesBefore);
    QFETCH(int, passesAfter);
    QFETCH(int, playedTrack);
    QFETCH(int, passToPlay);

    PlayerFixture f;
    f.OpenWith(EvenDisc(tracks));
    // The two lists run in parallel, so each row needs a pass count for each digit.
    for (int i = 0; i < digits.size(); ++i) {
        for (int k = 0; k < passesBefore[i]; ++k)
            StatusPass(*f.player);
        EnterTrackDigit(*f.player, digits[i]);
    }
    // Counts the seeks logged so far, reading the log anew at each call. A track played from its
    // start needs one, so this tells whether the entry was carried out.
    const auto played = [&] { return f.device.Log.filter(u"Seek"_s).size(); };
    // Any seek made while typing is dropped here. For rows played by the last digit, the start
    // mark is what shows the result.
    f.device.Log.clear();
    if (passToPlay == -1) {
        // Played by the last digit itself.
        QCOMPARE(f.player->S.StartMark, f.player->S.Toc.TrackStart(playedTrack));
        return;
    }
    for (int k = 1; k <= passesAfter; ++k) {
        StatusPass(*f.player);
        // A held digit must not play early: for 1 alone, the first three passes may send no seek.
        if (playedTrack && k < passToPlay)
            QCOMPARE(played(), 0);
    }
    if (playedTrack == 0) {
        QCOMPARE(played(), 0);
        // The mark is still at track 1, where opening the disc left it, so nothing was played
        // during the typing either.
        QCOMPARE(f.player->S.StartMark, f.player->S.Toc.TrackStart(1));
    } else {
        // Exactly one seek over all the passes: the entry is used up when it plays and does not
        // play again on a later pass.
        QCOMPARE(played(), 1);
        QCOMPARE(f.player->S.StartMark, f.player->S.Toc.TrackStart(playedTrack));
    }
    // Zero means that no typed digit is still waiting, whether the entry was played or dropped.
    QCOMPARE(f.player->S.TrackEntryCountdown, 0);
}

QTEST_GUILESS_MAIN(TestTransport)
#include "tst_transport.moc"
