// The rules every drive follows, the simulated one in milliseconds and the real one in sample
// frames: where Prev, Next and Seek land. Each case runs through both instantiations, so the two
// units cannot come to disagree either.

#include "device/DriveRules.h"

#include <QTest>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using namespace tw;

// Test columns hold their cells as Qt metatypes, so the optional needs to be one. The macro
// specialises a Qt template and therefore stands at global scope, outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Tracks at 2 s, 30 s, 64 s and 88 s, as on the demo disc.
const QList<qint64> FourTracks = {2000, 30000, 64000, 88000};

// Casts each start without a range check, so a row's starts must fit in 32 bits, as all the rows
// here do; a larger one would reach the rule as a different time.
QList<qint32> Narrow(const QList<qint64>& starts)
{
    QList<qint32> narrow;
    for (qint64 s : starts)
        narrow.append(qint32(s));
    return narrow;
}

// Brings a 32-bit answer back to the type of the expected column. An empty optional stays empty,
// so "stays" can't be confused with a target of 0.
std::optional<qint64> Widen(std::optional<qint32> v)
{
    return v ? std::optional<qint64>(*v) : std::nullopt;
}

} // namespace

// Qt Test calls each slot once per row of the _data slot that shares its name, so the two names
// must stay in step.
class TestDriveRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prevGoesToThisTrackOrTheOneBefore_data();
    void prevGoesToThisTrackOrTheOneBefore();
    void nextGoesToTheTrackAfterOrStays_data();
    void nextGoesToTheTrackAfterOrStays();
    void seekLandsBetweenTrackOneAndTheEnd_data();
    void seekLandsBetweenTrackOneAndTheEnd();
};

void TestDriveRules::prevGoesToThisTrackOrTheOneBefore_data()
{
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("grace");
    QTest::addColumn<qint64>("target");
    const qint64 g = PrevGraceMs;
    QTest::newRow("well into track 2") << FourTracks << qint64(40000) << g << qint64(30000);
    // 32999 is 2999 ms past track 2's start at 30000, still under the grace, so Prev goes back to
    // track 1 at 2000; one ms later, in the next row, it returns to 30000.
    QTest::newRow("1 ms inside the grace") << FourTracks << qint64(32999) << g << qint64(2000);
    QTest::newRow("exactly the grace after the start") << FourTracks << qint64(33000) << g << qint64(30000);
    QTest::newRow("at a track start") << FourTracks << qint64(30000) << g << qint64(2000);
    // There is no track before the first, so Prev lands on track 1's own start, inside the grace
    // or not.
    QTest::newRow("on track 1, within the grace") << FourTracks << qint64(3000) << g << qint64(2000);
    QTest::newRow("well into track 1") << FourTracks << qint64(20000) << g << qint64(2000);
    QTest::newRow("before track 1") << FourTracks << qint64(0) << g << qint64(2000);
    QTest::newRow("last track") << FourTracks << qint64(100000) << g << qint64(88000);
    QTest::newRow("one track") << QList<qint64>{2000} << qint64(2500) << g << qint64(2000);
    // With no start to go to, the answer is the current position itself, 700, where Next answers
    // with an empty optional.
    QTest::newRow("no tracks: stays") << QList<qint64>{} << qint64(700) << g << qint64(700);
    // The real drive's unit: frames from address 0, tracks at 2 s and 30 s, 3 s = 132300 frames.
    const QList<qint64> frames = {88200, 1323000};
    QTest::newRow("frames: 1 frame inside the grace") << frames << qint64(1323000 + 132299) << qint64(132300)
                                                      << qint64(88200);
    QTest::newRow("frames: at the grace") << frames << qint64(1323000 + 132300) << qint64(132300)
                                          << qint64(1323000);
}

void TestDriveRules::prevGoesToThisTrackOrTheOneBefore()
{
    QFETCH(QList<qint64>, starts);
    QFETCH(qint64, now);
    QFETCH(qint64, grace);
    QFETCH(qint64, target);
    QCOMPARE(PrevTarget(starts, now, grace), target);
    // The 32-bit run is skipped for a position that would not survive the cast. Only the position
    // is tested, so a new row must keep its starts and grace within range itself.
    if (now <= std::numeric_limits<qint32>::max())
        QCOMPARE(qint64(PrevTarget(Narrow(starts), qint32(now), qint32(grace))), target);
}

void TestDriveRules::nextGoesToTheTrackAfterOrStays_data()
{
    QTest::addColumn<QList<qint64>>("starts");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::newRow("from track 1") << FourTracks << qint64(5000) << std::optional<qint64>(30000);
    // A start equal to the position does not count as after it: at 30000 the next one is 64000,
    // otherwise Next would stay put.
    QTest::newRow("at a track start") << FourTracks << qint64(30000) << std::optional<qint64>(64000);
    QTest::newRow("1 ms before a start") << FourTracks << qint64(63999) << std::optional<qint64>(64000);
    QTest::newRow("on the last track: stays") << FourTracks << qint64(100000) << std::optional<qint64>();
    QTest::newRow("at the last start: stays") << FourTracks << qint64(88000) << std::optional<qint64>();
    QTest::newRow("one track: stays") << QList<qint64>{2000} << qint64(2000) << std::optional<qint64>();
    QTest::newRow("no tracks: stays") << QList<qint64>{} << qint64(0) << std::optional<qint64>();
}

void TestDriveRules::nextGoesToTheTrackAfterOrStays()
{
    QFETCH(QList<qint64>, starts);
    QFETCH(qint64, now);
    QFETCH(std::optional<qint64>, target);
    QCOMPARE(NextTarget(starts, now), target);
    QCOMPARE(Widen(NextTarget(Narrow(starts), qint32(now))), target);
}

// Both bounds belong to the range: 2000 and 119000 come back unchanged, while anything outside
// lands on the nearer one.
void TestDriveRules::seekLandsBetweenTrackOneAndTheEnd_data()
{
    QTest::addColumn<qint64>("to");
    QTest::addColumn<qint64>("target");
    // Track 1 at 2000, the end at 119000.
    QTest::newRow("inside") << qint64(5001) << qint64(5001);
    QTest::newRow("at track 1") << qint64(2000) << qint64(2000);
    QTest::newRow("before track 1") << qint64(0) << qint64(2000);
    QTest::newRow("negative") << qint64(-5) << qint64(2000);
    QTest::newRow("at the end") << qint64(119000) << qint64(119000);
    // Large, yet still within 32 bits, so the narrowed run gets the same value.
    QTest::newRow("past the end") << qint64(99999999) << qint64(119000);
}

void TestDriveRules::seekLandsBetweenTrackOneAndTheEnd()
{
    QFETCH(qint64, to);
    QFETCH(qint64, target);
    QCOMPARE(SeekTarget<qint64>(to, 2000, 119000), target);
    QCOMPARE(qint64(SeekTarget<qint32>(qint32(to), 2000, 119000)), target);
}

QTEST_GUILESS_MAIN(TestDriveRules)
#include "tst_driverules.moc"
