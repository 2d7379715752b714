// The waveform behind the ruler: the disc's peaks folded into pixel columns (a made disc with a
// loud half, a silent half and a click), and the popup menu's line on a whole player with the
// simulated drive: what it asks of the device, what it keeps, and when the ruler is drawn again.

#include "support/PlayerFixture.h"

#include "player/Lifecycle.h"
#include "player/Operation.h"
#include "player/Waveform.h"
#include "settings/SettingsKeys.h"
#include "timeline/Waveform.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// 20 s of disc, 1500 sectors: the 2-s lead (sectors 0 .. 149) silent, 150 .. 824 loud at half
// scale, 825 .. 1499 silent but for a full-scale click in sector 1200 (16.000 .. 16.013 s).
constexpr TimeMs MadeDiscMs = 20000;
QByteArray MadeDiscPeaks()
{
    QByteArray peaks(1500, char(0));
    for (int s = 150; s < 825; ++s)
        peaks[s] = char(127);
    peaks[1200] = char(PeakFull);
    return peaks;
}

// The columns of a view that differ from expected, as "column: got", for a readable failure.
QStringList Differences(const QList<quint8>& got, const QList<quint8>& expected)
{
    QStringList out;
    if (got.size() != expected.size())
        return {u"%1 columns, not %2"_s.arg(got.size()).arg(expected.size())};
    for (qsizetype c = 0; c < got.size(); ++c)
        if (got[c] != expected[c])
            out << u"%1: %2 not %3"_s.arg(c).arg(got[c]).arg(expected[c]);
    return out;
}

} // namespace

class WaveformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columns_data();
    void columns();
    void nothingToDraw();
    void theMenuLineShowsItAndKeepsTheChoice();
    void startUpShowsWhatWasKept();
    void theRulerFollowsTheMeasurement();
    void aDriveReadsTheWholeDiscOnlyWhenTheUserSaysSo();
};

void WaveformTest::columns_data()
{
    QTest::addColumn<QByteArray>("peaks");
    QTest::addColumn<double>("leftMs");
    QTest::addColumn<double>("widthMs");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QList<quint8>>("expected");

    // The full view, 100 columns of 200 ms (15 sectors): the lead, the loud half, the click's
    // column 80 (16.0 s) and nothing else.
    QList<quint8> full(100, 0);
    for (int c = 10; c < 55; ++c)
        full[c] = 127;
    full[80] = PeakFull;
    QTest::newRow("full view") << MadeDiscPeaks() << 0.0 << 20000.0 << 100 << full;

    // Zoomed on 14 .. 18 s at 10 ms a column, narrower than a sector: the click's sector is in
    // the two columns that start inside it, and no other.
    QList<quint8> zoomed(400, 0);
    zoomed[200] = zoomed[201] = PeakFull;
    QTest::newRow("zoomed finer than a sector") << MadeDiscPeaks() << 14000.0 << 4000.0 << 400 << zoomed;

    // Zoomed on 10 .. 12 s across the end of the loud half (11.0 s, sector 825), 20 ms columns.
    QList<quint8> edge(100, 0);
    for (int c = 0; c < 50; ++c)
        edge[c] = 127;
    QTest::newRow("zoomed on the loud half's end") << MadeDiscPeaks() << 10000.0 << 2000.0 << 100 << edge;

    // Measured only up to 8 s (sector 600): the rest is not drawn, and the column that holds
    // both shows what was measured.
    QList<quint8> partial(10, PeakNotMeasured);
    partial[0] = 0; // the lead
    for (int c = 1; c < 4; ++c)
        partial[c] = 127; // 2 .. 8 s
    QTest::newRow("measured in part") << MadeDiscPeaks().left(600) << 0.0 << 20000.0 << 10 << partial;

    // Sectors nobody measured inside a column do not count against those measured.
    QByteArray holes = MadeDiscPeaks();
    for (int s = 150; s < 800; ++s)
        holes[s] = char(PeakNotMeasured);
    QList<quint8> holey(10, 0);
    holey[0] = 0;   // 0 .. 2 s: the lead, measured silent
    holey[1] = holey[2] = holey[3] = holey[4] = PeakNotMeasured;
    holey[5] = 127; // 10 .. 12 s: sectors 800 .. 824 measured loud
    holey[8] = PeakFull;
    QTest::newRow("holes in the measurement") << holes << 0.0 << 20000.0 << 10 << holey;
}

void WaveformTest::columns()
{
    QFETCH(QByteArray, peaks);
    QFETCH(double, leftMs);
    QFETCH(double, widthMs);
    QFETCH(int, columns);
    QFETCH(QList<quint8>, expected);
    const double unitsPerMs = 10000.0 / MadeDiscMs;
    const QList<quint8> got = WaveformColumns(peaks, MadeDiscMs, leftMs * unitsPerMs, widthMs * unitsPerMs, columns);
    const QStringList wrong = Differences(got, expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
}

void WaveformTest::nothingToDraw()
{
    QCOMPARE(WaveformColumns({}, MadeDiscMs, 0, 10000, 3), (QList<quint8>(3, PeakNotMeasured)));
    QVERIFY(WaveformColumns(MadeDiscPeaks(), MadeDiscMs, 0, 0, 3).isEmpty());
    QVERIFY(WaveformColumns(MadeDiscPeaks(), MadeDiscMs, 0, 10000, 0).isEmpty());
    // A view that lies past the disc's end shows nothing.
    QCOMPARE(WaveformColumns(MadeDiscPeaks(), MadeDiscMs, 10000, 5000, 2), (QList<quint8>(2, PeakNotMeasured)));
}

void WaveformTest::theMenuLineShowsItAndKeepsTheChoice()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    DiscLoudness loudness;
    loudness.Peaks = QByteArray(1000, char(40));
    loudness.Generation = 3;
    f.device.SetLoudness(loudness);
    QVERIFY(!f.device.LoudnessWanted());
    f.window.backgrounds.clear();

    Run(p, {Op::ShowWaveform});
    QVERIFY(f.device.LoudnessWanted());
    QVERIFY(f.window.waveformChecked);
    QVERIFY2(f.SettingsText().contains(u"[Options]\nWaveform=1\n"_s), qPrintable(f.SettingsText()));
    QCOMPARE(f.window.backgrounds.size(), 1);
    QCOMPARE(f.window.backgrounds.last().Loudness, loudness.Peaks);
    QCOMPARE(f.window.backgrounds.last().DiscLength, 600000);
    // An image measures on its own: no question.
    QVERIFY(f.window.questions.isEmpty());

    Run(p, {Op::ShowWaveform});
    QVERIFY(!f.device.LoudnessWanted());
    QVERIFY(!f.window.waveformChecked);
    QVERIFY(f.SettingsText().contains(u"[Options]\nWaveform=0\n"_s));
    QCOMPARE(f.window.backgrounds.size(), 2);
    QVERIFY(f.window.backgrounds.last().Loudness.isEmpty());
}

void WaveformTest::startUpShowsWhatWasKept()
{
    for (const auto& [stored, shown] : {std::pair{u"1"_s, true}, {u" 1 "_s, true}, {u"0"_s, false},
                                        {u"yes"_s, false}, {u""_s, false}}) {
        PlayerFixture f;
        QVERIFY(f.settings->WriteSetting(WaveformKey, stored));
        f.OpenWith(ThreeTrackDisc());
        RestoreWaveform(*f.player);
        QCOMPARE(f.player->S.ShowWaveform, shown);
        QCOMPARE(f.device.LoudnessWanted(), shown);
        QCOMPARE(f.window.waveformChecked, shown);
    }
}

void WaveformTest::theRulerFollowsTheMeasurement()
{
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    Player& p = *f.player;
    DiscLoudness loudness;
    loudness.Peaks = QByteArray(100, char(10));
    loudness.Generation = 1;
    f.device.SetLoudness(loudness);
    Run(p, {Op::ShowWaveform});
    f.window.backgrounds.clear();

    // Nothing new measured: the background is not drawn again.
    f.Pass(3 * WaveformLookPasses);
    QCOMPARE(f.window.backgrounds.size(), 0);

    // More measured: drawn again within one look, with what is known now, and only once.
    loudness.Peaks = QByteArray(200, char(10));
    loudness.Generation = 2;
    f.device.SetLoudness(loudness);
    f.Pass(WaveformLookPasses);
    QCOMPARE(f.window.backgrounds.size(), 1);
    QCOMPARE(f.window.backgrounds.last().Loudness.size(), 200);
    // The position line and the marks are drawn again over the new background in that pass.
    QCOMPARE(f.window.rulerDraws.last(), u"overlay"_s);
    f.Pass(3 * WaveformLookPasses);
    QCOMPARE(f.window.backgrounds.size(), 1);

    // Hidden, the measurement is not looked at.
    Run(p, {Op::ShowWaveform});
    f.window.backgrounds.clear();
    loudness.Generation = 3;
    f.device.SetLoudness(loudness);
    f.Pass(3 * WaveformLookPasses);
    QCOMPARE(f.window.backgrounds.size(), 0);
}

void WaveformTest::aDriveReadsTheWholeDiscOnlyWhenTheUserSaysSo()
{
    for (const bool yes : {true, false}) {
        PlayerFixture f;
        f.OpenWith(ThreeTrackDisc());
        DiscLoudness loudness;
        loudness.WholeDiscOnRequest = true;
        f.device.SetLoudness(loudness);
        f.window.answerYes = yes;
        f.device.Log.clear();
        Run(*f.player, {Op::ShowWaveform});
        QCOMPARE(f.window.questions.size(), 1);
        QCOMPARE(f.device.Log.contains(u"MeasureWholeDisc"_s), yes);
    }
    // A drive whose disc is measured already asks nothing.
    PlayerFixture f;
    f.OpenWith(ThreeTrackDisc());
    DiscLoudness loudness;
    loudness.WholeDiscOnRequest = true;
    loudness.Complete = true;
    f.device.SetLoudness(loudness);
    Run(*f.player, {Op::ShowWaveform});
    QVERIFY(f.window.questions.isEmpty());
}

QTEST_GUILESS_MAIN(WaveformTest)
#include "tst_waveform.moc"
