// Playing slower or faster with the pitch kept: the disc's own samples at 100 % (before and after
// another speed), a tone that keeps its pitch, what is heard at the disc time the engine reports,
// a speed change that does not move the position, the end of the disc at any speed, and the
// drive's range and volume. On the silent clock, so no sound server is needed: what the output
// takes from the ring (the played tap) is what would be heard.

#include <cmath>
#include <vector>

#include <QElapsedTimer>
#include <QTest>

#include "core/support/StderrCapture.h"
#include "device/discs/AudioEngine.h"
#include "device/discs/DiscDrive.h"
#include "device/discs/DiscSource.h"
#include "support/DiscFixtures.h"
#include "support/PlayedSound.h"

using namespace tw;
using namespace tw::fixtures;

namespace {

qint16 Noise(DiscFrame frame, int channel)
{
    return fixtures::NoiseSample(frame, channel);
}

} // namespace

class TestSpeed : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalSpeedPlaysTheDiscsOwnSamples();
    void toneKeepsItsPitchAndIsHeardAtItsDiscTime_data();
    void toneKeepsItsPitchAndIsHeardAtItsDiscTime();
    void speedChangeWhilePlayingKeepsThePosition();
    void slowPlayFromTheFirstTrackReadsNothingBeforeIt();
    void endOfTheDiscAtAnySpeed_data();
    void endOfTheDiscAtAnySpeed();
    void driveTakesSpeedsAndVolumesInRangeOnly();
};

void TestSpeed::normalSpeedPlaysTheDiscsOwnSamples()
{
    // At 100 % the output gets the decoded disc sample for sample, also after playing at
    // another speed (nothing of the stretcher is left in the path), and after a seek there.
    auto disc = std::make_shared<MadeDisc>(20, Noise);
    auto engine = SilentEngine(disc, LeadInFrames);
    Heard heard;
    heard.Attach(*engine);
    for (int speed : {100, 75, 100, 150, 100}) {
        engine->SetSpeed(speed);
        heard.Clear(speed);
        QVERIFY(engine->Play());
        QTRY_VERIFY(heard.Frames() > CdSampleRate / 4);
        QCOMPARE(heard.Breaks, 0);
        if (speed == 100) {
            for (qint64 i = 0; i < heard.Frames(); ++i)
                for (int ch = 0; ch < CdChannels; ++ch)
                    QCOMPARE(heard.Samples[size_t(2 * i + ch)], Noise(heard.First + i, ch));
        } else {
            // Stretched: not the disc's samples any more.
            qint64 same = 0;
            for (qint64 i = 0; i < heard.Frames(); ++i)
                same += heard.Samples[size_t(2 * i)] == Noise(heard.First + i, 0);
            QVERIFY2(same < heard.Frames() / 10, qPrintable(QString::number(same)));
        }
        engine->MoveTo(engine->Position() + CdSampleRate);
    }
}

void TestSpeed::toneKeepsItsPitchAndIsHeardAtItsDiscTime_data()
{
    QTest::addColumn<int>("speed");
    for (int speed : {50, 75, 125, 200})
        QTest::addRow("%d %%", speed) << speed;
}

void TestSpeed::toneKeepsItsPitchAndIsHeardAtItsDiscTime()
{
    QFETCH(int, speed);
    auto disc = std::make_shared<MadeDisc>(30, GatedTone);
    // Started in the middle of a silence, so that the first onset heard is a whole one.
    const DiscFrame start = LeadInFrames + GatePeriod + GateOn + GatePeriod / 6;
    auto engine = SilentEngine(disc, start);
    Heard heard;
    heard.Attach(*engine);
    engine->SetSpeed(speed);
    heard.Clear(speed);
    QVERIFY(engine->Play());
    QElapsedTimer wall;
    wall.start();
    const DiscFrame before = engine->Position();
    QTest::qWait(1600);
    const DiscFrame after = engine->Position();
    const qint64 elapsed = wall.nsecsElapsed();
    QCOMPARE(heard.First, start);
    QCOMPARE(heard.Breaks, 0);

    // The disc moves on at the speed: 0.75 s of disc per second of play at 75 %.
    const double discPerWall = double(after - before) / (double(elapsed) * CdSampleRate / 1e9);
    QVERIFY2(std::fabs(discPerWall - speed / 100.0) < 0.02 * speed / 100.0, qPrintable(QString::number(discPerWall)));

    // Each time the tone starts it is heard where the disc has it: the output frame, taken
    // back to disc time at the speed, lands within 25 ms of the start on the disc. (The
    // stretcher plays each short piece of the disc, some 30-80 ms of output, at normal speed, so
    // what is heard runs up to half a piece's worth either side of the straight line: about
    // 20 ms of disc at 50 % and at 200 %.)
    const std::vector<qint64> onsets = Onsets(heard.Samples);
    QVERIFY2(onsets.size() >= 2, qPrintable(QString::number(onsets.size())));
    for (qint64 k : onsets) {
        const DiscFrame at = start + k * speed / 100 - LeadInFrames;
        const DiscFrame nearest = (at + GatePeriod / 2) / GatePeriod * GatePeriod;
        const double offMs = double(at - nearest) * 1000.0 / CdSampleRate;
        QVERIFY2(std::fabs(offMs) <= 25.0, qPrintable(QStringLiteral("onset %1 ms off its disc time").arg(offMs)));

        // And it keeps its pitch: 440 Hz within 0.5 % over the middle of the tone.
        const qint64 length = GateOn * 100 / speed;
        const double hz = ToneHz(heard.Samples, k + length / 5, std::min(k + length * 4 / 5, heard.Frames()));
        QVERIFY2(std::fabs(hz / 440.0 - 1.0) < 0.005, qPrintable(QStringLiteral("%1 Hz").arg(hz)));
    }
}

void TestSpeed::speedChangeWhilePlayingKeepsThePosition()
{
    auto disc = std::make_shared<MadeDisc>(60, Noise);
    auto engine = SilentEngine(disc, LeadInFrames);
    Heard heard;
    heard.Attach(*engine);
    QVERIFY(engine->Play());
    QTest::qWait(300);
    for (int speed : {75, 150, 50, 100}) {
        const DiscFrame was = engine->Position();
        engine->SetSpeed(speed);
        heard.Clear(speed);
        const DiscFrame now = engine->Position();
        QVERIFY(engine->Playing());
        QCOMPARE(engine->Speed(), speed);
        // No jump beyond 20 ms either way, and play goes on from there: the first sample
        // taken afterwards carries that disc frame.
        QVERIFY2(std::llabs(now - was) <= CdSampleRate / 50, qPrintable(QString::number(now - was)));
        QTRY_VERIFY(heard.Frames() > 0);
        QVERIFY2(std::llabs(heard.First - now) <= CdSampleRate / 50, qPrintable(QString::number(heard.First - now)));
        QTest::qWait(300);
        QCOMPARE(heard.Breaks, 0);
    }
}

void TestSpeed::slowPlayFromTheFirstTrackReadsNothingBeforeIt()
{
    // Slower than normal the stretcher is fed from a little before where play starts; before
    // the first track that is the lead-in's silence, not a read the disc refuses.
    auto disc = std::make_shared<MadeDisc>(10, Noise, false);
    StderrCapture errors;
    auto engine = SilentEngine(disc, LeadInFrames);
    Heard heard;
    heard.Attach(*engine);
    engine->SetSpeed(50);
    heard.Clear(50);
    QVERIFY(engine->Play());
    QTRY_VERIFY(heard.Frames() > CdSampleRate / 5);
    QCOMPARE(heard.First, LeadInFrames);
    QCOMPARE(errors.Text(), QString());
    // and what is heard is the disc's noise from the start, not silence
    qint64 loud = 0;
    for (qint64 i = 0; i < CdSampleRate / 10; ++i)
        loud += std::abs(heard.Samples[size_t(2 * i)]) > 1000;
    QVERIFY2(loud > CdSampleRate / 20, qPrintable(QString::number(loud)));
}

void TestSpeed::endOfTheDiscAtAnySpeed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("semitones");
    for (int speed : {50, 75, 125, 200})
        QTest::addRow("%d %%", speed) << speed << 0;
    QTest::newRow("a fifth higher") << 100 << 7;
    QTest::newRow("slower and an octave lower") << 75 << -12;
}

void TestSpeed::endOfTheDiscAtAnySpeed()
{
    QFETCH(int, speed);
    QFETCH(int, semitones);
    // A steady tone to the last frame.
    auto disc = std::make_shared<MadeDisc>(5, [](DiscFrame frame, int) {
        return qint16(std::lround(12000.0 * std::sin(2 * M_PI * 440.0 * double(frame) / CdSampleRate)));
    });
    const DiscFrame end = disc->Layout().End;
    const DiscFrame from = end - CdSampleRate * 4 / 10;
    auto engine = SilentEngine(disc, from);
    Heard heard;
    heard.Attach(*engine);
    engine->SetSpeed(speed);
    engine->SetPitch(semitones);
    heard.Clear(speed);
    QVERIFY(engine->Play());
    QElapsedTimer wall;
    wall.start();
    bool ended = false;
    QTRY_VERIFY_WITH_TIMEOUT(ended || (ended = engine->Poll()), 5000);
    const qint64 tookMs = wall.elapsed();
    QVERIFY(!engine->Playing());
    QCOMPARE(engine->Position(), end);
    // It took what 400 ms of disc take at the speed (and not, say, the normal speed's time, or
    // the stretcher's tail played out): a slow machine may be late, never early.
    const qint64 expectedMs = 400 * 100 / speed;
    QVERIFY2(tookMs >= expectedMs - 40, qPrintable(QString::number(tookMs)));
    // All of what was between was played, at the speed.
    QVERIFY2(std::llabs(heard.Frames() * speed / 100 - (end - from)) < CdSampleRate / 20,
             qPrintable(QString::number(heard.Frames())));
    // And it sounds to the end: no 2-ms window of the last 300 ms heard (the first stretches
    // are the stretcher settling in) falls below half the tone's level.
    const qint64 window = CdSampleRate / 500;
    for (qint64 w = std::max<qint64>(0, heard.Frames() - CdSampleRate * 3 / 10); w + window <= heard.Frames(); w += window) {
        int peak = 0;
        for (qint64 f = w; f < w + window; ++f)
            peak = std::max(peak, std::abs(int(heard.Samples[size_t(2 * f)])));
        QVERIFY2(peak > 6000, qPrintable(QStringLiteral("%1 ms before the end: a peak of %2")
                                             .arg((heard.Frames() - w) * 1000 / CdSampleRate)
                                             .arg(peak)));
    }
    QVERIFY(!engine->Play()); // at the end of the disc
}

void TestSpeed::driveTakesSpeedsAndVolumesInRangeOnly()
{
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    drive.InsertDisc(MakeDemoDisc());
    drive.Command(DeviceCommand::Open);
    QCOMPARE(drive.Speed(), 100);
    QCOMPARE(drive.Volume(), 1.0);
    struct Case {
        int Speed;
        bool Taken;
    };
    for (const Case& c : {Case{49, false}, Case{50, true}, Case{201, false}, Case{200, true}, Case{0, false},
                          Case{-100, false}, Case{137, true}, Case{100, true}}) {
        const int had = drive.Speed();
        QCOMPARE(drive.SetSpeed(c.Speed), c.Taken);
        QCOMPARE(drive.Speed(), c.Taken ? c.Speed : had);
    }
    for (double v : {-0.1, 1.01, std::nan("")}) {
        QVERIFY(!drive.SetVolume(v));
        QCOMPARE(drive.Volume(), 1.0);
    }
    for (double v : {0.0, 0.35, 1.0}) {
        QVERIFY(drive.SetVolume(v));
        QCOMPARE(drive.Volume(), v);
    }
    // Both hold for the next disc and for play on the silent clock, which goes at the speed.
    QVERIFY(drive.SetSpeed(50));
    QVERIFY(drive.SetVolume(0.5));
    drive.InsertDisc(MakeDemoDisc());
    drive.Command(DeviceCommand::Open);
    QCOMPARE(drive.Speed(), 50);
    QCOMPARE(drive.Volume(), 0.5);
    const TimeMs from = drive.Position();
    QElapsedTimer wall;
    wall.start();
    drive.Command(DeviceCommand::Play);
    QTest::qWait(600);
    const double rate = double(drive.Position() - from) / double(wall.elapsed());
    QVERIFY2(rate > 0.45 && rate <= 0.51, qPrintable(QString::number(rate)));
}

QTEST_GUILESS_MAIN(TestSpeed)
#include "tst_speed.moc"
