// What the sound output says the listener has heard, from the sound server's timing reports:
// each row is a stretch begun at 0 ms with a run of reports, drains and questions, and what each
// question must answer.

#include <vector>

#include <QTest>

#include "device/discs/HeardEstimate.h"

namespace tw {

namespace {

// Added to both the written and the read count of a report, so an answer is right only if the
// frames of earlier stretches are taken off again.
constexpr qint64 Earlier = 100000; // frames the stream took in earlier stretches

// Whole-number division: 10 ms is exactly 441 frames, while 1 ms would be cut to 44.
constexpr qint64 F(qint64 ms) // frames in ms, for the multiples of 10 ms used here
{
    return ms * 441 / 10;
}

struct Step {
    enum Kind { Report, Drain, Ask } What;
    qint64 AtMs;
    qint64 ReadFrames = 0; // into this stretch (negative: still in an earlier one)
    qint64 SinkMs = 0;
    qint64 TransportMs = 0;
    qint64 Heard = 0; // what an Ask must answer
};

Step Report(qint64 atMs, qint64 read, qint64 sinkMs, qint64 transportMs = 0)
{
    return {Step::Report, atMs, read, sinkMs, transportMs};
}
Step Ask(qint64 atMs, qint64 heard)
{
    // The three zeros fill the report's fields, so that heard lands in Heard, the last member.
    return {Step::Ask, atMs, 0, 0, 0, heard};
}
Step Drain(qint64 atMs)
{
    return {Step::Drain, atMs};
}

} // namespace

} // namespace tw

// The macro specialises a template of the global namespace, so tw is closed before it and opened
// again after.
Q_DECLARE_METATYPE(std::vector<tw::Step>)

namespace tw {

class TestHeardEstimate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void heardPositionFollowsTheReports_data();
    void heardPositionFollowsTheReports();
};

void TestHeardEstimate::heardPositionFollowsTheReports_data()
{
    QTest::addColumn<qint64>("written");
    QTest::addColumn<std::vector<Step>>("steps");
    const qint64 two = F(2000);
    QTest::newRow("read less what the sink holds, carried on at the stream's rate")
        << two << std::vector<Step>{Report(1000, F(900), 100), Ask(1000, F(800)), Ask(1200, F(1000))};
    // 900 − 100 + 20 / 2 = 810 ms.
    QTest::newRow("half the report's way back counts")
        << two << std::vector<Step>{Report(1000, F(900), 100, 20), Ask(1000, F(810))};
    QTest::newRow("never ahead of the time since the stretch began")
        << two << std::vector<Step>{Report(100, F(500), 50), Ask(100, F(100))};
    QTest::newRow("never more than was written")
        << F(100) << std::vector<Step>{Report(1000, F(1000), 0), Ask(1000, F(100))};
    // Carried on for 100 ms, −5000 frames is still −590, and the answer stops at 0.
    QTest::newRow("a read position still in an earlier stretch is nothing heard")
        << two << std::vector<Step>{Report(500, -5000, 0), Ask(600, 0)};
    // Four reports lag the clock by 100 ms; a mean would let the fifth pull the answer 400 frames
    // ahead.
    QTest::newRow("the middle of the reports, not the last one a block off")
        << two << std::vector<Step>{Report(1000, F(1000), 100), Report(1100, F(1100), 100),
                                    Report(1200, F(1200), 100), Report(1300, F(1300), 100),
                                    Report(1400, F(1400) + 2000, 100), Ask(1400, F(1300))};
    // The last five hold two lags of 1000 ms and three of 100, so the middle is 100; over all
    // eight it would be 1000.
    QTest::newRow("only the last five reports are weighed")
        << two << std::vector<Step>{Report(900, F(900), 1000), Report(950, F(950), 1000),
                                    Report(1000, F(1000), 1000), Report(1050, F(1050), 1000),
                                    Report(1100, F(1100), 1000), Report(1150, F(1150), 100),
                                    Report(1200, F(1200), 100), Report(1250, F(1250), 100),
                                    Ask(1250, F(1150))};
    // Two low reports are needed to bring the middle down to 700 ms; the 900 already answered must
    // still stand.
    QTest::newRow("what was heard never goes back")
        << two << std::vector<Step>{Report(1000, F(1000), 100), Ask(1000, F(900)),
                                    Report(1000, F(800), 100), Report(1000, F(800), 100), Ask(1000, F(900))};
    // From the drain on, the last answer holds instead of running with the clock, until 2000 + 200
    // ms.
    QTest::newRow("drained: all of it heard once the sink has played what it held")
        << two << std::vector<Step>{Report(1900, F(1900), 200), Ask(1900, F(1700)), Drain(2000),
                                    Ask(2190, F(1700)), Ask(2200, two)};
    // Nothing was asked before the drain, so the answer held until 2000 + 400 ms is 0.
    QTest::newRow("drained: a sink holding more is waited for 400 ms only")
        << two << std::vector<Step>{Report(1900, F(1900), 1000), Drain(2000), Ask(2390, 0), Ask(2400, two)};
}

void TestHeardEstimate::heardPositionFollowsTheReports()
{
    QFETCH(qint64, written);
    QFETCH(std::vector<Step>, steps);
    constexpr qint64 NsPerMs = 1000000;
    HeardEstimate estimate;
    estimate.Begin(0);
    // One estimate serves the whole row, as answers depend on earlier reports and earlier answers.
    for (const Step& step : steps) {
        switch (step.What) {
        case Step::Report:
            // The time goes in as nanoseconds, the two delays as microseconds.
            estimate.Report(step.AtMs * NsPerMs,
                            {Earlier + written, Earlier + step.ReadFrames, step.SinkMs * 1000, step.TransportMs * 1000},
                            written);
            break;
        case Step::Drain:
            estimate.Drained(step.AtMs * NsPerMs);
            break;
        case Step::Ask:
            // On a mismatch QCOMPARE returns from the test function, so the row's later steps are
            // not run.
            QCOMPARE(estimate.HeardAt(step.AtMs * NsPerMs, written), step.Heard);
            break;
        }
    }
}

} // namespace tw

QTEST_MAIN(tw::TestHeardEstimate)
#include "tst_heardestimate.moc"
