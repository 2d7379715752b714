// The disc's loudness for the ruler: what the meter measures of a made rip (a loud half, a
// silent half with one click), the cache that spares measuring it again and when it does not,
// how quickly measuring stops, and what the reader measures of what is played.

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "device/discs/DiscDrive.h"
#include "device/discs/LoudnessCache.h"
#include "device/discs/LoudnessTap.h"
#include "device/discs/Ring.h"
#include "support/DiscFixtures.h"

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

constexpr int StatusEveryMs = 10;
constexpr qint64 RipSeconds = 20;
constexpr qint64 RipFrames = RipSeconds * CdSampleRate;
constexpr qint64 LoudFrames = RipFrames / 2;
// The click: one full-scale sample of the left channel, 15.0 s and a few frames into the rip.
constexpr qint64 ClickFrame = 15 * CdSampleRate + 1234;
constexpr qint64 LeadSectors = LeadInFrames / FramesPerSector;
constexpr qint64 RipSectors = LeadSectors + RipFrames / FramesPerSector;
constexpr qint64 ClickSector = LeadSectors + ClickFrame / FramesPerSector;

// −6 dBFS: half of full scale, which the peak scale makes 127.
qint16 LoudSample(qint64 i)
{
    return qint16(std::lround(16384.0 * std::sin(2.0 * M_PI * 441.0 * double(i) / CdSampleRate)));
}

bool WriteRip(const QString& dir)
{
    std::vector<qint16> samples(size_t(2 * RipFrames), 0);
    for (qint64 i = 0; i < LoudFrames; ++i)
        samples[size_t(2 * i)] = samples[size_t(2 * i + 1)] = LoudSample(i);
    samples[size_t(2 * ClickFrame)] = -32768;
    SF_INFO info {};
    info.samplerate = CdSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(dir + u"/rip.wav"_s).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    const sf_count_t written = sf_writef_short(f, samples.data(), RipFrames);
    sf_close(f);
    return written == RipFrames
        && fixtures::WriteText(dir + u"/rip.cue"_s, "FILE \"rip.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
}

// A disc of ten hours of silence in a sparse raw file: long enough to be measuring for seconds,
// costing no space.
QString WriteLongDisc(const QString& dir)
{
    QFile raw(dir + u"/long.bin"_s);
    if (!raw.open(QIODevice::WriteOnly) || !raw.resize(qint64(10) * 3600 * CdSampleRate * 4))
        return {};
    const QString cue = dir + u"/long.cue"_s;
    return fixtures::WriteText(cue, "FILE \"long.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n") ? cue : QString();
}

std::unique_ptr<DiscDrive> DriveWith(const QString& disc, bool ownThread = true)
{
    auto drive = std::make_unique<DiscDrive>(AudioEngine::OutputChoice::SilentClock);
    drive->Meter().SetOwnThread(ownThread);
    if (!drive->LoadDisc(disc))
        return nullptr;
    drive->Command(DeviceCommand::Open);
    drive->SetUpdateInterval(StatusEveryMs);
    return drive;
}

// Measures the disc at path through a drive of its own; the peaks, or empty when it did not end.
DiscLoudness MeasuredWhole(const QString& path, qint64* sectorsRead = nullptr)
{
    auto drive = DriveWith(path);
    if (!drive)
        return {};
    drive->SetLoudnessWanted(true);
    // The meter counts what it read once its thread is through, after the last peaks are out.
    if (!QTest::qWaitFor([&] { return drive->Loudness().Complete && !drive->Meter().Measuring(); }, 20000))
        return {};
    if (sectorsRead)
        *sectorsRead = drive->Meter().SectorsRead();
    return drive->Loudness();
}

qint64 Measured(const QByteArray& peaks)
{
    return std::count_if(peaks.cbegin(), peaks.cend(), [](char c) { return quint8(c) != PeakNotMeasured; });
}

} // namespace

class TestLoudness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void peakIsTheLargestMagnitudeOfEitherChannel_data();
    void peakIsTheLargestMagnitudeOfEitherChannel();
    void meterMeasuresEverySectorOfTheRip();
    void secondOpenTakesThePeaksFromTheCache();
    void changedImageIsMeasuredAgain_data();
    void changedImageIsMeasuredAgain();
    void damagedCacheFileIsMeasuredAgainAndReplaced_data();
    void damagedCacheFileIsMeasuredAgainAndReplaced();
    void measuringStopsPromptly_data();
    void measuringStopsPromptly();
    void tapMeasuresSectorsSplitAcrossReads_data();
    void tapMeasuresSectorsSplitAcrossReads();
    void playingMeasuresWhatWasReadOnly_data();
    void playingMeasuresWhatWasReadOnly();

private:
    QString Rip() const { return m_dir->path() + u"/rip.cue"_s; }
    QString CacheFile() const
    {
        return PeaksCachePath(DiscIdOfLayout(OpenDisc(Rip()).Take()->Layout()));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_cache;
    QByteArray m_oldCache;
    bool m_hadCache = false;
};

void TestLoudness::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_cache = std::make_unique<QTemporaryDir>();
    m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache->path()));
    QVERIFY(WriteRip(m_dir->path()));
}

void TestLoudness::cleanup()
{
    if (m_hadCache)
        qputenv("XDG_CACHE_HOME", m_oldCache);
    else
        qunsetenv("XDG_CACHE_HOME");
}

void TestLoudness::peakIsTheLargestMagnitudeOfEitherChannel_data()
{
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<qint64>("at"); // the sample index of the one loud sample
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("peak");
    QTest::newRow("silence") << qint64(588) << qint64(0) << 0 << 0;
    QTest::newRow("the least sound is not silence") << qint64(588) << qint64(3) << 1 << 1;
    QTest::newRow("negative full scale") << qint64(588) << qint64(100) << -32768 << int(PeakFull);
    QTest::newRow("positive full scale") << qint64(588) << qint64(1175) << 32767 << int(PeakFull);
    QTest::newRow("half scale, right channel") << qint64(588) << qint64(501) << 16384 << 127;
    QTest::newRow("in the tail of an odd length") << qint64(37) << qint64(73) << -16384 << 127;
    QTest::newRow("one frame") << qint64(1) << qint64(1) << 8192 << 64;
}

void TestLoudness::peakIsTheLargestMagnitudeOfEitherChannel()
{
    QFETCH(qint64, frames);
    QFETCH(qint64, at);
    QFETCH(int, value);
    QFETCH(int, peak);
    // Quieter sound around the loud sample, to be outdone by it.
    std::vector<qint16> samples(size_t(2 * frames + 2), qint16(0));
    for (qint64 i = 0; i < 2 * frames && value != 0 && std::abs(value) > 1; ++i)
        samples[size_t(i)] = qint16(i % 2 ? -std::abs(value) / 2 : std::abs(value) / 2);
    samples[size_t(at)] = qint16(value);
    samples[size_t(2 * frames)] = qint16(32767); // past the end: not counted
    QCOMPARE(int(PeakOfFrames(samples.data(), frames)), peak);
}

void TestLoudness::meterMeasuresEverySectorOfTheRip()
{
    auto drive = DriveWith(Rip());
    QVERIFY(drive);
    QCOMPARE(drive->Loudness().Peaks.size(), 0); // nothing until it is wanted
    QTest::qWait(50);
    QCOMPARE(drive->Meter().SectorsRead(), 0);

    drive->SetLoudnessWanted(true);
    QVERIFY(drive->Meter().Measuring());
    QTRY_VERIFY_WITH_TIMEOUT(drive->Loudness().Complete, 20000);
    const DiscLoudness l = drive->Loudness();
    QCOMPARE(l.Peaks.size(), RipSectors);
    QVERIFY(!l.WholeDiscOnRequest);
    QVERIFY(l.Generation > 0);
    for (qint64 s = 0; s < RipSectors; ++s) {
        const int peak = PeakAt(l.Peaks, s);
        const bool loud = s >= LeadSectors && s < LeadSectors + LoudFrames / FramesPerSector;
        const int expected = loud ? 127 : s == ClickSector ? PeakFull : 0;
        if (peak != expected)
            QFAIL(qPrintable(u"sector %1: peak %2, expected %3"_s.arg(s).arg(peak).arg(expected)));
    }
    // The count and the file come after the last peaks are out.
    QTRY_VERIFY(!drive->Meter().Measuring());
    QCOMPARE(drive->Meter().SectorsRead(), RipSectors);
    QVERIFY(QFile::exists(CacheFile()));
    // Nothing changes once it is measured: the ruler has nothing to draw again.
    QTest::qWait(100);
    QCOMPARE(drive->Loudness().Generation, l.Generation);
}

void TestLoudness::secondOpenTakesThePeaksFromTheCache()
{
    const DiscLoudness first = MeasuredWhole(Rip());
    QVERIFY(first.Complete);
    QVERIFY(QFileInfo(CacheFile()).size() < 1024 * 1024);

    auto drive = DriveWith(Rip());
    QVERIFY(drive);
    drive->SetLoudnessWanted(true);
    QTRY_VERIFY_WITH_TIMEOUT(drive->Loudness().Complete, 5000);
    QCOMPARE(drive->Loudness().Peaks, first.Peaks);
    QTRY_VERIFY(!drive->Meter().Measuring());
    QCOMPARE(drive->Meter().SectorsRead(), 0);
}

void TestLoudness::changedImageIsMeasuredAgain_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("grow");
    QTest::newRow("audio file touched") << u"rip.wav"_s << false;
    QTest::newRow("audio file longer") << u"rip.wav"_s << true;
    QTest::newRow("sheet touched") << u"rip.cue"_s << false;
    QTest::newRow("sheet longer") << u"rip.cue"_s << true;
}

void TestLoudness::changedImageIsMeasuredAgain()
{
    QFETCH(QString, file);
    QFETCH(bool, grow);
    QVERIFY(MeasuredWhole(Rip()).Complete);

    QFile f(m_dir->path() + u'/' + file);
    QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Append));
    const QDateTime was = f.fileTime(QFileDevice::FileModificationTime);
    if (grow) {
        QVERIFY(f.write(file.endsWith(u".cue"_s) ? QByteArray("REM again\n") : QByteArray(4, '\0')) > 0);
        f.flush();
        QVERIFY(f.setFileTime(was, QFileDevice::FileModificationTime)); // the size alone differs
    } else {
        QVERIFY(f.setFileTime(was.addSecs(10), QFileDevice::FileModificationTime));
    }
    f.close();

    qint64 read = 0;
    QVERIFY(MeasuredWhole(Rip(), &read).Complete);
    QCOMPARE(read, RipSectors);
    // And it was kept again: a third opening reads nothing.
    QVERIFY(MeasuredWhole(Rip(), &read).Complete);
    QCOMPARE(read, 0);
}

void TestLoudness::damagedCacheFileIsMeasuredAgainAndReplaced_data()
{
    QTest::addColumn<int>("damage");
    enum { Truncated, Magic, Version, Length, CountAndLength, Garbage, Empty, PeakOutOfRange };
    QTest::newRow("truncated") << int(Truncated);
    QTest::newRow("wrong magic") << int(Magic);
    QTest::newRow("wrong version") << int(Version);
    QTest::newRow("a byte too many") << int(Length);
    QTest::newRow("another length, consistently") << int(CountAndLength);
    QTest::newRow("garbage") << int(Garbage);
    QTest::newRow("empty") << int(Empty);
    QTest::newRow("peak out of range") << int(PeakOutOfRange);
}

void TestLoudness::damagedCacheFileIsMeasuredAgainAndReplaced()
{
    QFETCH(int, damage);
    const DiscLoudness first = MeasuredWhole(Rip());
    QVERIFY(first.Complete);
    const QString path = CacheFile();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    QVERIFY(DecodeCachedPeaks(good));

    QByteArray bad = good;
    switch (damage) {
    case 0: bad.chop(100); break;
    case 1: bad[0] = 'X'; break;
    case 2: bad[4] = char(2); break;
    case 3: bad.append('\0'); break;
    case 4: {
        // Header and peaks agree with each other, not with the disc: one sector fewer.
        bad.chop(1);
        const quint32 n = quint32(RipSectors - 1);
        qToLittleEndian(n, bad.data() + 8);
        qToLittleEndian(n, bad.data() + 32);
        QVERIFY(DecodeCachedPeaks(bad)); // well formed, and still not this disc's
        break;
    }
    case 5:
        for (qsizetype i = 0; i < bad.size(); ++i)
            bad[i] = char((i * 7919) & 0xff);
        break;
    case 6: bad.clear(); break;
    case 7: bad[bad.size() - 1] = char(PeakNotMeasured); break;
    }
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bad);
    f.close();

    qint64 read = 0;
    const DiscLoudness again = MeasuredWhole(Rip(), &read);
    QCOMPARE(read, RipSectors);
    QCOMPARE(again.Peaks, first.Peaks);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), good);
}

void TestLoudness::measuringStopsPromptly_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("disc changed") << 0;
    QTest::newRow("no longer wanted") << 1;
    QTest::newRow("drive destroyed") << 2;
}

void TestLoudness::measuringStopsPromptly()
{
    QFETCH(int, how);
    const QString longDisc = WriteLongDisc(m_dir->path());
    QVERIFY(!longDisc.isEmpty());
    auto drive = DriveWith(longDisc);
    QVERIFY(drive);
    drive->SetLoudnessWanted(true);
    QTRY_VERIFY(drive->Loudness().Peaks.size() > 0); // well under way, and far from done
    QVERIFY(drive->Meter().Measuring());

    QElapsedTimer clock;
    clock.start();
    switch (how) {
    case 0: QVERIFY(drive->ChangeDisc(Rip())); break;
    case 1: drive->SetLoudnessWanted(false); break;
    case 2: drive.reset(); break;
    }
    const qint64 tookMs = clock.elapsed();
    // Idle, a stop takes a few ms; with 24 busy loops on 15 cores the measuring thread, low in
    // priority, took up to 0.7 s to see it. A stop that waited for the measurement would take
    // the rest of a 10-hour disc; what it left unmeasured is checked below.
    QVERIFY2(tookMs < 2000, qPrintable(u"stopping took %1 ms"_s.arg(tookMs)));
    if (!drive)
        return;
    if (how == 0) {
        // The disc that came in is measured in its turn.
        QTRY_VERIFY_WITH_TIMEOUT(drive->Loudness().Complete, 20000);
        QCOMPARE(drive->Loudness().Peaks.size(), RipSectors);
        return;
    }
    QVERIFY(!drive->Meter().Measuring());
    const DiscLoudness l = drive->Loudness();
    QVERIFY(!l.Complete);
    QTest::qWait(300);
    QCOMPARE(drive->Loudness().Generation, l.Generation);
}

void TestLoudness::tapMeasuresSectorsSplitAcrossReads_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<QList<qint64>>("reads");
    QTest::addColumn<QByteArray>("measured"); // per sector 0 .. 3: '1' measured, '0' not
    QTest::newRow("whole sectors") << qint64(0) << QList<qint64>{588 * 4} << QByteArray("1111");
    QTest::newRow("split inside sectors") << qint64(0) << QList<qint64>{100, 488, 1000, 764} << QByteArray("1111");
    QTest::newRow("begun inside a sector") << qint64(300) << QList<qint64>{288 + 588 * 3} << QByteArray("0111");
    QTest::newRow("a gap between reads") << qint64(0) << QList<qint64>{700, -100, 1552} << QByteArray("1011");
    QTest::newRow("ends inside a sector") << qint64(0) << QList<qint64>{588 * 3 + 10} << QByteArray("1110");
}

void TestLoudness::tapMeasuresSectorsSplitAcrossReads()
{
    QFETCH(qint64, start);
    QFETCH(QList<qint64>, reads);
    QFETCH(QByteArray, measured);
    // Four sectors, each with one sample of its own height, so a peak shows where it came from.
    constexpr qint64 Frames = 4 * FramesPerSector;
    std::vector<qint16> samples(size_t(2 * Frames), 0);
    for (qint64 s = 0; s < 4; ++s)
        samples[size_t(2 * (s * FramesPerSector + 400) + 1)] = qint16(4000 * (s + 1));
    auto peaks = std::make_shared<MeasuredPeaks>();
    LoudnessTap tap(peaks, peaks->Reset(4), Frames);
    DiscFrame at = start;
    for (const qint64 n : reads) {
        if (n < 0) { // skipped: a seek
            at += -n;
            continue;
        }
        tap.Heard(at, samples.data() + 2 * at, n);
        at += n;
    }
    const QByteArray got = peaks->Snapshot().Peaks;
    for (qint64 s = 0; s < 4; ++s) {
        const quint8 expected = measured[s] == '1' ? PeakOfFrames(samples.data() + 2 * s * FramesPerSector, FramesPerSector)
                                                   : PeakNotMeasured;
        QCOMPARE(PeakAt(got, s), expected);
    }
}

void TestLoudness::playingMeasuresWhatWasReadOnly_data()
{
    QTest::addColumn<double>("fromMs");
    QTest::newRow("from a sector's start") << 6000.0; // sector 450
    QTest::newRow("from inside a sector") << 6005.0;
}

void TestLoudness::playingMeasuresWhatWasReadOnly()
{
    QFETCH(double, fromMs);
    auto drive = DriveWith(Rip(), false);
    QVERIFY(drive);
    drive->SetLoudnessWanted(true);
    drive->SetTo(fromMs);
    drive->Command(DeviceCommand::Seek);
    drive->Command(DeviceCommand::Play);
    QTRY_VERIFY(drive->Position() >= fromMs + 1000);
    drive->Command(DeviceCommand::Pause);
    QTest::qWait(100); // the reader has filled its ring again

    const DiscLoudness l = drive->Loudness();
    const qint64 startFrame = FrameOfMs(fromMs);
    const qint64 firstWhole = (startFrame + FramesPerSector - 1) / FramesPerSector;
    const qint64 heard = FrameOfMs(drive->Position()) / FramesPerSector;
    QVERIFY(!l.Complete);
    QCOMPARE(drive->Meter().SectorsRead(), 0);
    // Before the seek, the reader may have begun filling its ring at track 1 (a ring and a
    // chunk); nothing after that and before the seek point was read.
    const qint64 firstFill = LeadSectors + RingFrames / FramesPerSector + ChunkFrames / FramesPerSector + 1;
    QVERIFY(firstFill < firstWhole);
    for (qint64 s = firstFill; s < firstWhole; ++s)
        QCOMPARE(PeakAt(l.Peaks, s), PeakNotMeasured);
    for (qint64 s = firstWhole; s < heard; ++s)
        QCOMPARE(PeakAt(l.Peaks, s), quint8(127));
    // What the reader read ahead of the listener, a ring's worth and no more.
    const qint64 measured = Measured(l.Peaks.mid(firstFill));
    QVERIFY2(measured >= heard - firstWhole && measured <= heard - firstWhole + 2 * 75 + 8,
             qPrintable(u"%1 sectors measured for %2 heard"_s.arg(measured).arg(heard - firstWhole)));
    QVERIFY(PeakAt(l.Peaks, firstWhole + measured - 1) != PeakNotMeasured);
    QCOMPARE(PeakAt(l.Peaks, firstWhole + measured), PeakNotMeasured);

    // Not wanted: playing on measures nothing more.
    drive->SetLoudnessWanted(false);
    drive->Command(DeviceCommand::Play);
    QTRY_VERIFY(drive->Position() >= fromMs + 3000);
    drive->Command(DeviceCommand::Pause);
    QCOMPARE(Measured(drive->Loudness().Peaks.mid(firstFill)), measured);
}

QTEST_GUILESS_MAIN(TestLoudness)
#include "tst_loudness.moc"
