// Transposing with the speed kept, through the real stretcher: a tone an exact interval higher or
// lower, alone and with the speed changed too; the disc moving on at the speed alone and the tone
// heard at its disc time; a pitch change that does not move the position; the disc's own samples
// again at 100 % and 0 st; and the drive's range, kept for the next disc. On the silent clock:
// what the output takes from the ring is what would be heard.

#include <algorithm>
#include <cmath>
#include <vector>

#include <QElapsedTimer>
#include <QTest>

#include "device/discs/AudioEngine.h"
#include "device/discs/DiscDrive.h"
#include "support/DiscFixtures.h"
#include "support/PlayedSound.h"

using namespace Qt::StringLiterals;
using namespace tw;
using namespace tw::fixtures;

namespace {

qint16 Noise(DiscFrame frame, int channel)
{
    return NoiseSample(frame, channel);
}

double Cents(double hz, double wantedHz)
{
    return 1200.0 * std::log2(hz / wantedHz);
}

// The frequency of the tone over the middle three fifths of each stretch of it heard (from
// each onset, a gate's length of disc at the speed): one figure per stretch.
std::vector<double> ToneStretchesHz(const Heard& heard, const std::vector<qint64>& onsets, int speed)
{
    std::vector<double> hz;
    const qint64 length = GateOn * 100 / speed;
    for (qint64 k : onsets) {
        if (k + length * 4 / 5 > heard.Frames())
            break;
        hz.push_back(ToneHz(heard.Samples, k + length / 5, k + length * 4 / 5));
    }
    return hz;
}

} // namespace

class TestPitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toneIsTheIntervalAwayAndHeardAtItsDiscTime_data();
    void toneIsTheIntervalAwayAndHeardAtItsDiscTime();
    void normalSpeedAndPitchPlayTheDiscsOwnSamples();
    void pitchChangeWhilePlayingKeepsThePosition();
    void driveTakesPitchesInRangeAndKeepsThemForTheNextDisc();
};

void TestPitch::toneIsTheIntervalAwayAndHeardAtItsDiscTime_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("semitones");
    for (int speed : {100, 50, 200})
        for (int semitones : {-12, -7, -1, 1, 7, 12})
            QTest::addRow("%d %% %+d st", speed, semitones) << speed << semitones;
}

void TestPitch::toneIsTheIntervalAwayAndHeardAtItsDiscTime()
{
    QFETCH(int, speed);
    QFETCH(int, semitones);
    auto disc = std::make_shared<MadeDisc>(30, GatedTone);
    // Started in the middle of a silence, so that the first onset heard is a whole one.
    const DiscFrame start = LeadInFrames + GatePeriod + GateOn + GatePeriod / 6;
    auto engine = SilentEngine(disc, start);
    Heard heard;
    heard.Attach(*engine);
    engine->SetSpeed(speed);
    engine->SetPitch(semitones);
    QCOMPARE(engine->Pitch(), semitones);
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

    // The disc moves on at the speed alone: the pitch takes nothing from it or adds to it.
    const double discPerWall = double(after - before) / (double(elapsed) * CdSampleRate / 1e9);
    QVERIFY2(std::fabs(discPerWall - speed / 100.0) < 0.02 * speed / 100.0, qPrintable(QString::number(discPerWall)));

    // Each time the tone starts it is heard where the disc has it, as at any speed: within
    // 25 ms of disc time. Transposing, the stretcher overlaps at speed / 2^(semitones / 12) on
    // the resampled sound; beyond the speeds' own range of that (50 % .. 200 %) its pieces
    // wander further from the straight line, up to 31 ms measured: there 35 ms.
    const double overlapTempo = speed / 100.0 / std::exp2(semitones / 12.0);
    const double withinMs = overlapTempo >= 0.5 && overlapTempo <= 2.0 ? 25.0 : 35.0;
    const std::vector<qint64> onsets = Onsets(heard.Samples);
    QVERIFY2(onsets.size() >= 2, qPrintable(QString::number(onsets.size())));
    for (qint64 k : onsets) {
        const DiscFrame at = start + k * speed / 100 - LeadInFrames;
        const DiscFrame nearest = (at + GatePeriod / 2) / GatePeriod * GatePeriod;
        const double offMs = double(at - nearest) * 1000.0 / CdSampleRate;
        QVERIFY2(std::fabs(offMs) <= withinMs, qPrintable(u"onset %1 ms off its disc time"_s.arg(offMs)));
    }

    // And it sounds the interval away: 440 Hz times 2^(semitones / 12), within 5 cents, in
    // every stretch of the tone heard.
    const double wanted = GateHz * std::exp2(semitones / 12.0);
    const std::vector<double> hz = ToneStretchesHz(heard, onsets, speed);
    QVERIFY(!hz.empty());
    for (double f : hz)
        QVERIFY2(std::fabs(Cents(f, wanted)) < 5.0,
                 qPrintable(u"%1 Hz for %2 Hz: %3 cents"_s.arg(f).arg(wanted).arg(Cents(f, wanted))));
}

void TestPitch::normalSpeedAndPitchPlayTheDiscsOwnSamples()
{
    // At 100 % and 0 st the output gets the decoded disc sample for sample, also after playing
    // transposed (at normal speed or not); transposed at normal speed it is not the disc's
    // samples (the stretcher is in the path).
    auto disc = std::make_shared<MadeDisc>(20, Noise);
    auto engine = SilentEngine(disc, LeadInFrames);
    Heard heard;
    heard.Attach(*engine);
    struct Rate {
        int Speed;
        int Semitones;
    };
    for (const Rate r : {Rate{100, 0}, Rate{100, 2}, Rate{100, 0}, Rate{75, -3}, Rate{100, 0}, Rate{100, -12}}) {
        engine->SetSpeed(r.Speed);
        engine->SetPitch(r.Semitones);
        heard.Clear(r.Speed);
        QVERIFY(engine->Play());
        QTRY_VERIFY(heard.Frames() > CdSampleRate / 4);
        QCOMPARE(heard.Breaks, 0);
        if (r.Speed == 100 && r.Semitones == 0) {
            for (qint64 i = 0; i < heard.Frames(); ++i)
                for (int ch = 0; ch < CdChannels; ++ch)
                    QCOMPARE(heard.Samples[size_t(2 * i + ch)], Noise(heard.First + i, ch));
        } else {
            qint64 same = 0;
            for (qint64 i = 0; i < heard.Frames(); ++i)
                same += heard.Samples[size_t(2 * i)] == Noise(heard.First + i, 0);
            QVERIFY2(same < heard.Frames() / 10, qPrintable(QString::number(same)));
        }
        engine->MoveTo(engine->Position() + CdSampleRate);
    }
}

void TestPitch::pitchChangeWhilePlayingKeepsThePosition()
{
    auto disc = std::make_shared<MadeDisc>(60, Noise);
    auto engine = SilentEngine(disc, LeadInFrames);
    Heard heard;
    heard.Attach(*engine);
    engine->SetSpeed(75);
    heard.Clear(75);
    QVERIFY(engine->Play());
    QTest::qWait(300);
    for (int semitones : {3, -12, 12, 0}) {
        const DiscFrame was = engine->Position();
        engine->SetPitch(semitones);
        heard.Clear(75);
        const DiscFrame now = engine->Position();
        QVERIFY(engine->Playing());
        QCOMPARE(engine->Pitch(), semitones);
        QCOMPARE(engine->Speed(), 75);
        // No jump beyond 20 ms either way, and play goes on from there.
        QVERIFY2(std::llabs(now - was) <= CdSampleRate / 50, qPrintable(QString::number(now - was)));
        QTRY_VERIFY(heard.Frames() > 0);
        QVERIFY2(std::llabs(heard.First - now) <= CdSampleRate / 50, qPrintable(QString::number(heard.First - now)));
        QTest::qWait(300);
        QCOMPARE(heard.Breaks, 0);
    }
}

void TestPitch::driveTakesPitchesInRangeAndKeepsThemForTheNextDisc()
{
    DiscDrive drive(AudioEngine::OutputChoice::SilentClock);
    drive.InsertDisc(MakeDemoDisc());
    drive.Command(DeviceCommand::Open);
    QCOMPARE(drive.Pitch(), 0);
    struct Case {
        int Semitones;
        bool Taken;
    };
    for (const Case& c : {Case{-13, false}, Case{-12, true}, Case{13, false}, Case{12, true}, Case{100, false},
                          Case{5, true}, Case{0, true}, Case{7, true}}) {
        const int had = drive.Pitch();
        QCOMPARE(drive.SetPitch(c.Semitones), c.Taken);
        QCOMPARE(drive.Pitch(), c.Taken ? c.Semitones : had);
    }
    QCOMPARE(drive.Speed(), 100); // the pitch is its own: the speed stays

    // The next disc plays a fifth up, and so does the same disc after a jump.
    drive.InsertDisc(std::make_unique<MadeDisc>(30, GatedTone));
    drive.Command(DeviceCommand::Open);
    QCOMPARE(drive.Pitch(), 7);
    Heard heard;
    heard.Attach(drive.Engine());
    const double wanted = GateHz * std::exp2(7 / 12.0);
    for (double fromMs : {2000.0 + 100.0, 2000.0 + 6100.0}) {
        heard.Clear(100);
        drive.SetTo(fromMs);
        drive.Command(DeviceCommand::Seek);
        drive.Command(DeviceCommand::Play);
        QTRY_VERIFY_WITH_TIMEOUT(heard.Frames() > CdSampleRate * 3 / 10, 3000);
        // From 100 ms into a stretch of tone: its middle is 100 .. 300 ms in.
        const double hz = ToneHz(heard.Samples, CdSampleRate / 20, CdSampleRate / 4);
        QVERIFY2(std::fabs(Cents(hz, wanted)) < 5.0, qPrintable(u"%1 Hz"_s.arg(hz)));
        drive.Command(DeviceCommand::Pause);
    }
}

QTEST_GUILESS_MAIN(TestPitch)
#include "tst_pitch.moc"
