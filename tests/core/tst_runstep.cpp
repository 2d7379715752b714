// The one place failures are caught: a failing step is abandoned and said on standard error
// when it starts to fail, not again while it keeps failing, and again once it has run through.
// What is not a failure of a step goes on to the caller.

#include "StderrCapture.h"

#include "device/CdDevice.h"
#include "types/RunStep.h"

#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace tw;

class TestRunStep : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureIsSaidWhenTheStepStartsToFail();
    void stepsAreSaidEachOnItsOwn();
    void whatIsNoStepFailureGoesOn();
};

void TestRunStep::failureIsSaidWhenTheStepStartsToFail()
{
    StderrCapture err;
    int ran = 0;
    const auto fail = [&] {
        ++ran;
        throw DeviceError(Failure(QStringLiteral("the drive does not answer")));
    };
    const auto work = [&] { ++ran; };

    QVERIFY(!RunStep("reading the drive", fail));
    QVERIFY(!RunStep("reading the drive", fail));
    QVERIFY(!RunStep("reading the drive", fail));
    const QString once = u"tonewell: reading the drive failed: the drive does not answer\n"_s;
    QCOMPARE(err.Text(), once);

    QVERIFY(RunStep("reading the drive", work));
    QCOMPARE(err.Text(), once); // success says nothing
    QVERIFY(!RunStep("reading the drive", fail));
    QCOMPARE(err.Text(), once + once);
    QCOMPARE(ran, 5);
}

void TestRunStep::stepsAreSaidEachOnItsOwn()
{
    StderrCapture err;
    const auto failWith = [](const char* why) { return [why] { throw std::runtime_error(why); }; };
    RunStep("step A", failWith("first"));
    RunStep("step B", failWith("second"));
    RunStep("step A", failWith("third")); // A is still failing: not said again
    QCOMPARE(err.Text(), u"tonewell: step A failed: first\ntonewell: step B failed: second\n"_s);
    // The text of the failure is passed on as it is, not as Latin-1.
    RunStep("step C", failWith("cannot read \xc3\xa9tude.wav"));
    QVERIFY(err.Text().endsWith(u"tonewell: step C failed: cannot read étude.wav\n"_s));
}

void TestRunStep::whatIsNoStepFailureGoesOn()
{
    StderrCapture err;
    QVERIFY_THROWS_EXCEPTION(int, RunStep("a step", [] { throw 42; }));
    QCOMPARE(err.Text(), QString());
}

QTEST_GUILESS_MAIN(TestRunStep)
#include "tst_runstep.moc"
