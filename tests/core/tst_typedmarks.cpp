// Both marks typed as text, on a whole player with the simulated drive: which texts set the marks
// and to what, which are refused and with what reason, and that a refusal changes nothing; the
// edit's events through the controller, and the keys while the edit is open.
//
// The three-track disc: track 1 at 2000 (3:03.0 long), track 2 at 185000 (3:47.5), track 3 at
// 412500 (3:07.5), the disc 600000 long. The odd disc has tracks that are no whole tenth long:
// track 1 at 2000 (3:03.06, which the label shows as 03:03.1), track 2 at 185060 (1:55.03, shown
// as 01:55.0), the disc 300090 long.

#include "support/PlayerFixture.h"

#include "app/Controller.h"
#include "device/CdDevice.h"
#include "input/KeyCodes.h"
#include "editlist/Entry.h"
#include "player/Editing.h"
#include "player/Keys.h"
#include "player/Looping.h"
#include "player/Marks.h"
#include "player/Transport.h"
#include "player/TypedMarks.h"
#include "timeline/MarkTimesText.h"
#include "timeline/TimeText.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

SimulatedDisc OddDisc()
{
    return {{2000, 185060}, 300090};
}

} // namespace

class TypedMarksTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodTextSetsBothMarks_data();
    void goodTextSetsBothMarks();
    void refusedTextChangesNothing_data();
    void refusedTextChangesNothing();
    void theLabelsOwnTextReadsBack();
    void noDiscRefusesAndOpensNothing();
    void theEditOpensOnlyInTheExpandedWindow();
    void keysTypeIntoTheOpenEdit();
    void typedTimesLoopAnEntryStoredWithoutLoop();
};

void TypedMarksTest::goodTextSetsBothMarks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("label");

    const QString usual = u"[02] 01:23.4 - [02] 01:31.0"_s;
    QTest::newRow("the label's form") << usual << 268400 << 276000 << usual;
    QTest::newRow("blanks anywhere, no leading zeros, an en dash")
        << u"  [ 2 ]1 : 23.4\u2013[2]  1:31.0 "_s << 268400 << 276000 << usual;
    QTest::newRow("a minus sign and no blanks") << u"[02]01:23.4\u2212[02]01:31.0"_s << 268400 << 276000 << usual;
    QTest::newRow("no dash at all") << u"[02] 01:23.4 [02] 01:31.0"_s << 268400 << 276000 << usual;
    QTest::newRow("hundredths round half up, no decimals is .0")
        << u"[01] 00:10.45 - [01] 00:20"_s << 12500 << 22000 << u"[01] 00:10.5 - [01] 00:20.0"_s;
    QTest::newRow("below the half rounds down") << u"[01] 00:10.449 - [01] 00:20.04"_s << 12400 << 22000
                                                << u"[01] 00:10.4 - [01] 00:20.0"_s;
    QTest::newRow("the whole disc") << u"[01] 00:00.0 - [03] 03:07.5"_s << 2000 << 600000
                                    << u"[01] 00:00.0 - [03] 03:07.5"_s;
    QTest::newRow("across tracks") << u"[01] 02:59.9 - [03] 00:00.1"_s << 181900 << 412600
                                   << u"[01] 02:59.9 - [03] 00:00.1"_s;
    // A track's start is written as the end of the track before, as the label writes it.
    QTest::newRow("a track's start from the track before") << u"[02] 00:00.0 - [02] 03:47.5"_s << 185000
                                                           << 412500 << u"[01] 03:03.0 - [02] 03:47.5"_s;
    QTest::newRow("a tenth apart") << u"[02] 01:00.0 - [02] 01:00.1"_s << 245000 << 245100
                                   << u"[02] 01:00.0 - [02] 01:00.1"_s;
    QTest::newRow("60.0 as the label may show it") << u"[02] 00:60.0 - [02] 01:00.1"_s << 245000 << 245100
                                                   << u"[02] 01:00.0 - [02] 01:00.1"_s;
}

void TypedMarksTest::goodTextSetsBothMarks()
{
    QFETCH(QString, typed);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, label);

    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);
    SetEndMark(p, 200000);
    p.S.EndMarkPlaced = true;
    p.S.MarkTimesEditing = true;
    f.window.markTimesEditOpen = true;
    const QString suffix = p.S.CaptionSuffix;
    f.window.overlays.clear();

    EnterTypedMarks(p, typed);

    QCOMPARE(f.window.errors, QStringList());
    QCOMPARE(p.S.StartMark, start);
    QCOMPARE(p.S.EndMark, end);
    QCOMPARE(f.window.markLabel, label);
    // The ruler's ticks are drawn at once, where the marks now are.
    QVERIFY(!f.window.overlays.isEmpty());
    QCOMPARE(f.window.overlays.last().StartMarkX, RulerUnitOf(p.S.Toc, start));
    QCOMPARE(f.window.overlays.last().EndMarkX, RulerUnitOf(p.S.Toc, end));
    // The edit closes; a typed end is no nudged one, and nothing else of the window changes.
    QVERIFY(!f.window.markTimesEditOpen);
    QVERIFY(!p.S.MarkTimesEditing);
    QVERIFY(!p.S.EndMarkPlaced);
    QCOMPARE(p.S.CaptionSuffix, suffix);
}

void TypedMarksTest::refusedTextChangesNothing_data()
{
    QTest::addColumn<bool>("odd"); // on the odd disc, else on the three-track one
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("why");

    const QString tail = u"type the start and the end, such as [01] 01:23.4 - [01] 01:31.0."_s;
    QTest::newRow("empty") << false << u""_s << u"The text does not read as two times: "_s + tail;
    QTest::newRow("garbage") << false << u"from here to there"_s << u"The text does not read as two times: "_s + tail;
    QTest::newRow("one time only") << false << u"[02] 01:23.4"_s << u"Only one time was typed: "_s + tail;
    QTest::newRow("three times") << false << u"[02] 01:23.4 - [02] 01:31.0 - [02] 01:40.0"_s
                                 << u"The text does not read as two times: "_s + tail;
    QTest::newRow("no track") << false << u"01:23.4 - 01:31.0"_s << u"The text does not read as two times: "_s + tail;
    QTest::newRow("other digits") << false << u"[\u0660\u0662] 01:23.4 - [02] 01:31.0"_s
                                  << u"The text does not read as two times: "_s + tail;
    QTest::newRow("track 0") << false << u"[00] 00:10.0 - [01] 00:20.0"_s
                             << u"[00] 00:10.0: the disc has no track 0, only tracks 1 to 3."_s;
    QTest::newRow("beyond the last track") << false << u"[01] 00:10.0 - [04] 00:00.0"_s
                                           << u"[04] 00:00.0: the disc has no track 4, only tracks 1 to 3."_s;
    QTest::newRow("before track 1") << false << u"[01]-00:01.0 - [01] 00:20.0"_s
                                    << u"[01]-00:01.0 is before track 1 starts."_s;
    QTest::newRow("past the disc's end") << false << u"[03] 00:10.0 - [03] 03:07.6"_s
                                         << u"[03] 03:07.6 is past the end of the disc, which ends at [03] 03:07.5."_s;
    QTest::newRow("past the track's end") << false << u"[01] 03:03.1 - [02] 00:10.0"_s
                                          << u"[01] 03:03.1 is past the end of track 1, which ends at [01] 03:03.0."_s;
    QTest::newRow("a minute of 75 seconds") << false << u"[01] 00:75.0 - [02] 00:10.0"_s
                                            << u"[01] 00:75.0: the seconds run from 00 to 59.9."_s;
    QTest::newRow("end before start") << false << u"[02] 01:31.0 - [02] 01:23.4"_s
                                      << u"The end, [02] 01:23.4, is not after the start, [02] 01:31.0."_s;
    QTest::newRow("end equal to start") << false << u"[02] 01:23.4 - [02] 01:23.4"_s
                                        << u"The end, [02] 01:23.4, is not after the start, [02] 01:23.4."_s;
    QTest::newRow("the same time in two tracks' terms") << false << u"[01] 03:03.0 - [02] 00:00.0"_s
                                                        << u"The end, [02] 00:00.0, is not after the start, [01] 03:03.0."_s;
    QTest::newRow("end less than a tenth after start") << true << u"[01] 03:03.0 - [02] 00:00.0"_s
                                                       << u"The end, [02] 00:00.0, is less than a tenth of a second after the start, [01] 03:03.0."_s;
}

void TypedMarksTest::refusedTextChangesNothing()
{
    QFETCH(bool, odd);
    QFETCH(QString, typed);
    QFETCH(QString, why);

    PlayerFixture f;
    f.OpenWith(odd ? OddDisc() : ThreeTrackDisc());
    Player& p = *f.player;
    SetStartMark(p, 100000);
    SetEndMark(p, 200000);
    p.S.MarkTimesEditing = true;
    f.window.markTimesEditOpen = true;
    const QString label = f.window.markLabel;
    const double startX = p.S.StartMarkX;
    f.device.Log.clear();

    EnterTypedMarks(p, typed);

    QCOMPARE(f.window.errors, QStringList{u"CD Player|"_s + why});
    QCOMPARE(p.S.StartMark, 100000);
    QCOMPARE(p.S.EndMark, 200000);
    QCOMPARE(p.S.StartMarkX, startX);
    QCOMPARE(f.window.markLabel, label);
    QCOMPARE(f.device.Log, QStringList());
    // The edit stays open with the text, for the user to correct.
    QVERIFY(f.window.markTimesEditOpen);
    QVERIFY(p.S.MarkTimesEditing);
}

// Opening the edit and pressing Enter on what the label shows puts the marks on what it shows:
// a mark on a tenth of its track stays where it is, also at the very end of a track that is no
// whole tenth long, which the label shows rounded up past that end (track 1) or down before it
// (track 2, the disc's end); a mark between tenths goes to the tenth the label shows.
void TypedMarksTest::theLabelsOwnTextReadsBack()
{
    struct Case {
        TimeMs start, end, readStart, readEnd;
    };
    const Case cases[] = {
        {2000, 300090, 2000, 300090},
        {2000, 185060, 2000, 185060},
        {185060, 185160, 185060, 185160},
        {100037, 200011, 100000, 200060},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.OpenWith(OddDisc());
        Player& p = *f.player;
        SetStartMark(p, c.start);
        SetEndMark(p, c.end);
        const QString label = f.window.markLabel;

        EnterTypedMarks(p, label);

        QVERIFY2(f.window.errors.isEmpty(), qPrintable(label + u": "_s + f.window.errors.join(u'\n')));
        QCOMPARE(p.S.StartMark, c.readStart);
        QCOMPARE(p.S.EndMark, c.readEnd);
        QCOMPARE(f.window.markLabel, label);
    }
}

void TypedMarksTest::noDiscRefusesAndOpensNothing()
{
    PlayerFixture f;
    Player& p = *f.player;
    p.S.Expanded = true;
    OpenMarkTimesEdit(p);
    QVERIFY(!f.window.markTimesEditOpen);
    QVERIFY(!p.S.MarkTimesEditing);

    EnterTypedMarks(p, u"[01] 00:00.0 - [01] 00:10.0"_s);
    QCOMPARE(f.window.errors, QStringList{u"CD Player|There is no disc to set the marks on."_s});
    QCOMPARE(p.S.StartMark, 0);
    QCOMPARE(p.S.EndMark, 0);
    QVERIFY(f.device.Log.isEmpty());
}

// The window's events, as the controller takes them: the double click opens the edit only when
// the edit-list area is out; Enter sets the marks; leaving it changes nothing.
void TypedMarksTest::theEditOpensOnlyInTheExpandedWindow()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    Controller controller(p);
    using Step = MarkTimesTyping::Step;

    controller.Handle(MarkTimesTyping{Step::Open, {}});
    QVERIFY(!f.window.markTimesEditOpen);
    QVERIFY(!p.S.MarkTimesEditing);

    p.S.Expanded = true;
    controller.Handle(MarkTimesTyping{Step::Open, {}});
    QVERIFY(f.window.markTimesEditOpen);
    QVERIFY(p.S.MarkTimesEditing);

    controller.Handle(MarkTimesTyping{Step::Enter, u"[02] 01:23.4 - [02] 01:31.0"_s});
    QCOMPARE(p.S.StartMark, 268400);
    QCOMPARE(p.S.EndMark, 276000);
    QVERIFY(!f.window.markTimesEditOpen);
    QVERIFY(!p.S.MarkTimesEditing);

    controller.Handle(MarkTimesTyping{Step::Open, {}});
    f.window.markTimesEditOpen = false; // the window closed it itself: Escape
    controller.Handle(MarkTimesTyping{Step::Leave, {}});
    QVERIFY(!p.S.MarkTimesEditing);
    QCOMPARE(p.S.StartMark, 268400);
    QCOMPARE(p.S.EndMark, 276000);
}

// While the edit is open, digits, '-', '[' and the other keys the caption box types act on
// nothing; the nudges, which the window keeps from the caption box, still nudge. Once it is
// left, the keys act again.
void TypedMarksTest::keysTypeIntoTheOpenEdit()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    p.S.Expanded = true;
    SetStartMark(p, 100000);
    SetEndMark(p, 200000);
    OpenMarkTimesEdit(p);
    const double volume = f.device.Volume();
    const int speed = f.device.Speed();
    f.device.Log.clear();

    for (const int code : {Vk::Digit0 + 2, Vk::Pad0 + 3, Vk::Minus, Vk::EqualsPlus,
                           Vk::BracketLeft, Vk::BracketRight, Vk::Backslash})
        KeyDown(p, code, 0);
    QCOMPARE(p.S.TrackEntryCountdown, 0);
    QCOMPARE(f.device.Volume(), volume);
    QCOMPARE(f.device.Speed(), speed);
    QCOMPARE(f.device.Log, QStringList());

    KeyDown(p, Vk::Right, 4); // Alt+Right
    QCOMPARE(p.S.StartMark, 100100);

    MarkTimesEditLeft(p);
    KeyDown(p, Vk::Digit0 + 2, 0);
    QVERIFY2(f.device.Log.contains(u"To 185000"_s), qPrintable(f.device.Log.join(u' ')));
}

// What the help tells a user whose entry was stored without L: play it, press LOOP, type the
// entry's times, and store it again with its caption. The loop then goes round the entry's own
// times, and the entry is replaced by a looped one, not joined by a second.
void TypedMarksTest::typedTimesLoopAnEntryStoredWithoutLoop()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    p.S.Expanded = true;
    const QString once = MakeEntry(u"[02] 01:23.4"_s, u"[02] 01:31.0"_s, false, u"bridge"_s);
    p.EDL.Add(once);
    p.EDL.Select(0);
    PlaySelectedEntry(p);
    QVERIFY(!p.S.Looping);
    f.Pass(10); // two seconds into the entry

    StartLooping(p); // LOOP: the end mark goes to where play is
    QVERIFY(p.S.Looping);
    QCOMPARE(p.S.StartMark, 268400);
    QVERIFY(p.S.EndMark < 276000);

    OpenMarkTimesEdit(p);
    EnterTypedMarks(p, EntryStartText(once).toString() + u" - "_s + EntryEndText(once).toString());
    QVERIFY(f.window.errors.isEmpty());
    QVERIFY(p.S.Looping);
    QCOMPARE(p.S.StartMark, 268400);
    QCOMPARE(p.S.EndMark, 276000);

    // Play runs on to the typed end and goes round to the start, not past it.
    f.device.Log.clear();
    f.Pass(45);
    QVERIFY2(f.device.Log.contains(u"To 268400"_s), qPrintable(f.device.Log.join(u", "_s)));
    QVERIFY(p.S.Looping);
    QVERIFY(p.CD.Position() >= 268400 && p.CD.Position() <= 276000 + 200);

    f.window.captionBox = u"bridge"_s;
    StoreEntry(p);
    QCOMPARE(p.EDL.Count(), 1);
    QVERIFY(EntryIsLooped(p.EDL.Text(0)));
    QCOMPARE(EntryStartText(p.EDL.Text(0)), EntryStartText(once));
    QCOMPARE(EntryEndText(p.EDL.Text(0)), EntryEndText(once));

    // Played from the list now, it loops by itself.
    PausePlayback(p);
    PlaySelectedEntry(p);
    QVERIFY(p.S.Looping);
    QCOMPARE(p.S.EndMark, 276000);
}

QTEST_GUILESS_MAIN(TypedMarksTest)
#include "tst_typedmarks.moc"
