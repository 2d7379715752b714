// The ruler: the background's lines and labels for the full and the zoomed view (pure), and the
// view operations on a whole player: zooming, following the position, the overlay.

#include "PlayerFixture.h"

#include "player/Ruler.h"
#include "timeline/Ruler.h"
#include "timeline/TimeText.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace tw;

Q_DECLARE_METATYPE(QList<double>)

namespace {

// Ruler units are shown to two decimals in every example.
bool Near(double a, double b)
{
    // Half a unit of the second decimal: 3083.33 matches a computed 3083.3333, while 3083.34 would
    // be 0.0067 away and fail.
    return std::abs(a - b) < 0.005;
}

// Picks lines by the height they start at, keeping their order. In the zoomed view a Top of 0
// marks a full-height minute line and 75 a short ten-second tick, so the two kinds can be checked
// apart.
QList<double> XsOf(const QList<RulerLine>& lines, double top)
{
    QList<double> xs;
    for (const RulerLine& line : lines)
        if (line.Top == top)
            xs.append(line.X);
    return xs;
}

// Returns the first match, or null if there is none. The pointer leads into bg.Labels, so it is
// good only while bg lives and its labels are unchanged.
const RulerLabel* LabelWithText(const RulerBackground& bg, const QString& text)
{
    for (const RulerLabel& label : bg.Labels)
        if (label.Text == text)
            return &label;
    return nullptr;
}

} // namespace

// QTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. Positions are in ruler units, 10000 for the whole disc: on the three-track disc of
// 600000 ms, track 2 starts at 185000 ms, or 3083.33, and track 3 at 412500 ms, or 6875.
class RulerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // the background, pure
    void fullViewDividesTracksAndLabelsThem();
    void labelOnlyInAStretchWiderThanIt_data();
    void labelOnlyInAStretchWiderThanIt();
    void zoomedViewShowsMinutesTicksAndPlayingTrack();
    void zoomedMinuteLineAtTheViewsEnd();
    void zoomedViewWithoutPlayingTrackHasNoLabel();
    void noDiscGivesBlankBackground_data();
    void noDiscGivesBlankBackground();

    // the view on a player
    void drawRulerTakesItsWidthFromTheLayout_data();
    void drawRulerTakesItsWidthFromTheLayout();
    void toggleZoomGoesToThePlayingTrackAndBack();
    void toggleZoomAtATrackStartZoomsTheTrackBefore();
    void followPositionInZoomedView_data();
    void followPositionInZoomedView();
    void followPositionNeverMovesTheFullView();
    void failingPositionCostsOnlyTheLabel();
    void failingPositionLeavesTheViewOnZoom();
    void overlayShowsPositionAndMarks();
};

void RulerTest::fullViewDividesTracksAndLabelsThem()
{
    // The last argument is the playing track. Zero means none, and the full view still labels all
    // the tracks.
    const RulerBackground bg = ComputeRulerBackground(ThreeTracks(), 0, 600000, 7250, 0);
    QCOMPARE(bg.Left, 0.0);
    QCOMPARE(bg.Width, 10000.0);

    // Track 1 has no division line (its start would be at 33.33).
    QCOMPARE(bg.Lines.size(), 2);
    QVERIFY(Near(bg.Lines[0].X, 3083.33));
    QCOMPARE(bg.Lines[1].X, 6875.0);
    for (const RulerLine& line : bg.Lines) {
        QCOMPARE(line.Top, 0.0);
        QCOMPARE(line.Bottom, 100.0);
        QCOMPARE(line.Colour, ColourBlack);
    }

    QCOMPARE(bg.Labels.size(), 3);
    QCOMPARE(bg.Labels[0].Text, u" 1"_s);
    // The middle of track 1 is (33.33 + 3083.33) / 2 = 1558.33. The label starts 150 * 5500 / 7250
    // = 113.79 to the left of it, which gives 1444.54.
    QVERIFY2(Near(bg.Labels[0].X, 1444.54), qPrintable(QString::number(bg.Labels[0].X)));
    QCOMPARE(bg.Labels[0].Y, 8.0);
    QCOMPARE(bg.Labels[1].Text, u" 2"_s);
    QVERIFY(Near(bg.Labels[1].X, 3083.333 - 150 * 5500.0 / 7250 + 7250.0 * 227500 / 600000 * 5000 / 7250));
    QCOMPARE(bg.Labels[2].Text, u" 3"_s);
}

// Eleven tracks on a disc of 725000 ms and a ruler of 7250 twips, so a track of n ms spans
// n / 100 twips: track `track` gets `lengthMs`, the other ten share the rest.
void RulerTest::labelOnlyInAStretchWiderThanIt_data()
{
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<bool>("labelled");

    // The limits are strict, and they depend on the number of digits: a one-digit track needs more
    // than 150 twips, a two-digit track more than 260.
    QTest::newRow("track 9 of 150 twips") << 9 << 15000 << false;
    QTest::newRow("track 9 of 151 twips") << 9 << 15100 << true;
    QTest::newRow("track 10 of 151 twips") << 10 << 15100 << false;
    QTest::newRow("track 10 of 260 twips") << 10 << 26000 << false;
    QTest::newRow("track 10 of 261 twips") << 10 << 26100 << true;
    // The last track has no following start to end its stretch, so this row checks that the
    // stretch is measured to the end of the disc.
    QTest::newRow("track 11 of 261 twips") << 11 << 26100 << true;
}

void RulerTest::labelOnlyInAStretchWiderThanIt()
{
    QFETCH(int, track);
    QFETCH(int, lengthMs);
    QFETCH(bool, labelled);

    const TimeMs length = 725000;
    const TimeMs other = (length - lengthMs) / 10;
    QList<TimeMs> starts;
    TimeMs t = 0;
    for (int i = 1; i <= 11; ++i) {
        starts.append(t);
        t += i == track ? lengthMs : other;
    }
    // Guards the rows themselves: a lengthMs that leaves a rest not divisible by ten would make
    // the tracks fall short of the disc. For 15100 the others get 70990 ms each, and the sum is
    // exactly 725000.
    QCOMPARE(t, length);
    const RulerBackground bg = ComputeRulerBackground(MakeToc(starts, length), 0, length, 7250, 0);
    QCOMPARE(LabelWithText(bg, u' ' + QString::number(track)) != nullptr, labelled);
    QCOMPARE(bg.Lines.size(), 10); // a line for every track but the first, label or not
}

void RulerTest::zoomedViewShowsMinutesTicksAndPlayingTrack()
{
    const TrackTable toc = ThreeTracks();
    const RulerBackground bg = ComputeRulerBackground(toc, 185000, 412500, 7250, 2);
    // Zooming does not change the scale: Left and Width are still parts of the 10000 units of the
    // whole disc, here 227500 / 600000 * 10000 = 3791.67 wide.
    QVERIFY(Near(bg.Left, 3083.33));
    QVERIFY(Near(bg.Width, 3791.67));

    const QList<double> minutes = XsOf(bg.Lines, 0);
    // Minutes count from the start of the view, not of the disc: 185000 + 60000 = 245000 and so
    // on. The next, 425000, would lie past the view's end at 412500.
    QCOMPARE(minutes, (QList<double>{RulerUnitOf(toc, 245000), RulerUnitOf(toc, 305000),
                                     RulerUnitOf(toc, 365000)}));
    const QList<double> ticks = XsOf(bg.Lines, 75);
    // A tick every ten seconds from the view's start. The minutes get one too, so 245000 appears
    // both here and among the full-height lines.
    QCOMPARE(ticks.size(), 22); // 195000, 205000, ... 405000
    QCOMPARE(ticks.first(), RulerUnitOf(toc, 195000));
    QCOMPARE(ticks.last(), RulerUnitOf(toc, 405000));
    for (const RulerLine& line : bg.Lines) {
        QCOMPARE(line.Colour, ColourLightGrey);
        QCOMPARE(line.Bottom, 100.0);
    }

    QCOMPARE(bg.Labels.size(), 1);
    QCOMPARE(bg.Labels[0].Text, u"2"_s); // plain digits, no blank before
    // The exact middle of track 2, (3083.33 + 6875) / 2, without the shift to the left that labels
    // have in the full view.
    QVERIFY(Near(bg.Labels[0].X, 4979.17));
    QCOMPARE(bg.Labels[0].Y, 8.0);
}

void RulerTest::zoomedMinuteLineAtTheViewsEnd()
{
    // A track of exactly three minutes: the line at its end is drawn, none at its start.
    const TrackTable toc = MakeToc({2000, 182000}, 600000);
    const RulerBackground bg = ComputeRulerBackground(toc, 2000, 182000, 7250, 1);
    QCOMPARE(XsOf(bg.Lines, 0), (QList<double>{RulerUnitOf(toc, 62000), RulerUnitOf(toc, 122000),
                                               RulerUnitOf(toc, 182000)}));
    // 180 seconds give 18 ticks, the last of them at 182000, so the end of the view counts for
    // ticks as it does for minute lines.
    QCOMPARE(XsOf(bg.Lines, 75).size(), 18);
}

void RulerTest::zoomedViewWithoutPlayingTrackHasNoLabel()
{
    const RulerBackground bg = ComputeRulerBackground(ThreeTracks(), 185000, 412500, 7250, 0);
    QVERIFY(bg.Labels.isEmpty());
    // The 3 minute lines and 22 ticks of the same view with a playing track: only the label
    // depends on that track.
    QCOMPARE(bg.Lines.size(), 25);
}

void RulerTest::noDiscGivesBlankBackground_data()
{
    QTest::addColumn<double>("viewStart");
    QTest::addColumn<double>("viewEnd");
    QTest::addColumn<double>("width");

    QTest::newRow("full view") << 0.0 << 1000.0 << 10000.0;
    // A zoom pressed with no disc takes the view from what the table holds.
    QTest::newRow("zoomed view") << 0.0 << 500.0 << 5000.0;
}

void RulerTest::noDiscGivesBlankBackground()
{
    QFETCH(double, viewStart);
    QFETCH(double, viewEnd);
    QFETCH(double, width);
    TrackTable toc; // TrackCount 0, DiscLength 1000
    toc.SetTrackStart(1, 1000);
    const RulerBackground bg = ComputeRulerBackground(toc, viewStart, viewEnd, 7250, 1);
    QVERIFY(bg.Lines.isEmpty());
    QVERIFY(bg.Labels.isEmpty());
    QCOMPARE(bg.Width, width);
}

void RulerTest::drawRulerTakesItsWidthFromTheLayout_data()
{
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<double>("rulerWidth");

    // The ruler is 220 twips narrower than the window: 7470 gives 7250 and 15220 gives 15000. At
    // 4000 it stops at 5480 instead of shrinking to 3780.
    QTest::newRow("start-up width") << 7470 << 7250.0;
    QTest::newRow("below the minimum") << 4000 << 5480.0;
    QTest::newRow("wide window") << 15220 << 15000.0;
}

void RulerTest::drawRulerTakesItsWidthFromTheLayout()
{
    QFETCH(int, windowWidth);
    QFETCH(double, rulerWidth);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.window.rect = QRect(300, 200, windowWidth, CompactHeight);
    f.window.backgrounds.clear();

    DrawRuler(*f.player);

    QCOMPARE(f.window.backgrounds.size(), 1);
    const RulerBackground& bg = f.window.backgrounds.last();
    QCOMPARE(bg.Labels.size(), 3);
    const double stretch = rulerWidth * 183000 / 600000;
    // Of the values checked here, only the label's place shows which ruler width was used, because
    // its shift to the left is fixed in twips. It comes to 1407.79 at 5480, 1444.54 at 7250 and
    // 1503.33 at 15000.
    QVERIFY(Near(bg.Labels[0].X, 33.333 - 150 * 5500 / rulerWidth + stretch * 5000 / rulerWidth));
    QCOMPARE(f.player->S.RulerScaleLeft, 0.0);
    QCOMPARE(f.player->S.RulerScaleWidth, 10000.0);
    QVERIFY(!IsZoomed(*f.player));
}

void RulerTest::toggleZoomGoesToThePlayingTrackAndBack()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);

    ToggleZoom(*f.player);
    // A reference, not a copy, so the checks after the second ToggleZoom read the new state.
    const WindowState& s = f.player->S;
    QCOMPARE(s.ViewStart, 185000.0);
    QCOMPARE(s.ViewEnd, 412500.0);
    QVERIFY(Near(s.RulerScaleLeft, 3083.33));
    QVERIFY(Near(s.RulerScaleWidth, 3791.67));
    QVERIFY(IsZoomed(*f.player));
    // Refers to an element of the recorded list. The next ToggleZoom adds a drawing and may move
    // the elements, so this must be read before that call.
    const RulerBackground& zoomed = f.window.backgrounds.last();
    QCOMPARE(zoomed.Labels.size(), 1);
    QCOMPARE(zoomed.Labels[0].Text, u"2"_s);
    QVERIFY(Near(zoomed.Labels[0].X, 4979.17));

    ToggleZoom(*f.player);
    QCOMPARE(s.ViewStart, 0.0);
    QCOMPARE(s.ViewEnd, 600000.0);
    QCOMPARE(s.RulerScaleWidth, 10000.0);
    QVERIFY(!IsZoomed(*f.player));
    QCOMPARE(f.window.backgrounds.last().Labels.size(), 3);
}

// A position exactly on a boundary belongs to the track that ends there: 412500 is the start of
// track 3, yet the view and the label are those of track 2. FollowPosition keeps the same rule, or
// a fresh zoom would jump away at once.
void RulerTest::toggleZoomAtATrackStartZoomsTheTrackBefore()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(412500);
    ToggleZoom(*f.player);
    QCOMPARE(f.player->S.ViewStart, 185000.0);
    QCOMPARE(f.player->S.ViewEnd, 412500.0);
    QCOMPARE(f.window.backgrounds.last().Labels[0].Text, u"2"_s);
}

void RulerTest::followPositionInZoomedView_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("viewStart");
    QTest::addColumn<double>("viewEnd");
    QTest::addColumn<bool>("redrawn");

    QTest::newRow("inside") << 300000 << 185000.0 << 412500.0 << false;
    // Both ends belong to the view. One millisecond beyond either, at 412501 or 184999, moves the
    // view to the neighbouring track and draws it once.
    QTest::newRow("exactly at the end stays") << 412500 << 185000.0 << 412500.0 << false;
    QTest::newRow("exactly at the start stays") << 185000 << 185000.0 << 412500.0 << false;
    QTest::newRow("just past the end") << 412501 << 412500.0 << 600000.0 << true;
    QTest::newRow("before the start") << 184999 << 2000.0 << 185000.0 << true;
    // Past the end of the disc the last track stays the one shown, and its view ends at the disc's
    // length.
    QTest::newRow("past the disc end") << 650000 << 412500.0 << 600000.0 << true;
}

void RulerTest::followPositionInZoomedView()
{
    QFETCH(int, position);
    QFETCH(double, viewStart);
    QFETCH(double, viewEnd);
    QFETCH(bool, redrawn);
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);
    ToggleZoom(*f.player);
    const qsizetype drawn = f.window.backgrounds.size();

    // The device is moved along with the argument because drawing asks the device for the position
    // itself, as failingPositionCostsOnlyTheLabel shows.
    f.device.JumpPositionTo(position);
    FollowPosition(*f.player, position);

    QCOMPARE(f.player->S.ViewStart, viewStart);
    QCOMPARE(f.player->S.ViewEnd, viewEnd);
    QCOMPARE(f.window.backgrounds.size(), drawn + (redrawn ? 1 : 0));
    QVERIFY(IsZoomed(*f.player));
}

void RulerTest::followPositionNeverMovesTheFullView()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    const qsizetype drawn = f.window.backgrounds.size();
    // 700000 lies outside the view of 0 to 600000 and would move a zoomed one. Here neither the
    // view nor the number of drawings may change.
    for (TimeMs position : {0, 300000, 600000, 700000}) {
        FollowPosition(*f.player, position);
        QCOMPARE(f.player->S.ViewStart, 0.0);
        QCOMPARE(f.player->S.ViewEnd, 600000.0);
    }
    QCOMPARE(f.window.backgrounds.size(), drawn);
}

void RulerTest::failingPositionCostsOnlyTheLabel()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);
    ToggleZoom(*f.player);

    // Set only after the zoom, since zooming needs a position too. The label needs the playing
    // track and is dropped, while the lines need only the stored view and remain.
    f.device.SetPositionFails(true);
    f.window.backgrounds.clear();
    DrawRuler(*f.player);

    QCOMPARE(f.window.backgrounds.size(), 1);
    QVERIFY(f.window.backgrounds[0].Labels.isEmpty());
    QCOMPARE(f.window.backgrounds[0].Lines.size(), 25);
    QVERIFY(IsZoomed(*f.player));
}

// Without a position there is no track to zoom to, so ToggleZoom must change nothing: the view
// stays whole and nothing is drawn.
void RulerTest::failingPositionLeavesTheViewOnZoom()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.SetPositionFails(true);
    const qsizetype drawn = f.window.backgrounds.size();

    ToggleZoom(*f.player);

    QCOMPARE(f.player->S.ViewStart, 0.0);
    QCOMPARE(f.player->S.ViewEnd, 600000.0);
    QVERIFY(!IsZoomed(*f.player));
    QCOMPARE(f.window.backgrounds.size(), drawn);
}

void RulerTest::overlayShowsPositionAndMarks()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    f.device.JumpPositionTo(200000);
    ToggleZoom(*f.player);

    // The position passed in differs from the device's 200000 on purpose: the 5000 expected below
    // is 300000 of 600000 ms, where the device's own position would give 3333.33.
    DrawRulerOverlay(*f.player, 300000);

    QCOMPARE(f.window.overlays.size(), 1);
    const RulerOverlay& o = f.window.overlays[0];
    QCOMPARE(o.PositionX, 5000.0);
    // Both marks lie outside the zoomed view, which runs from 3083.33 to 6875. The overlay passes
    // them on unclipped, in units of the whole disc, together with the view's Left and Width.
    QVERIFY(Near(o.StartMarkX, 33.33)); // the marks of a freshly read disc: its whole length
    QCOMPARE(o.EndMarkX, 10000.0);
    QCOMPARE(o.Left, f.player->S.RulerScaleLeft);
    QCOMPARE(o.Width, f.player->S.RulerScaleWidth);
}

QTEST_GUILESS_MAIN(RulerTest)
#include "tst_ruler.moc"
