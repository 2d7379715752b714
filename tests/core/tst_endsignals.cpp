// The signals that end the program arrive as an event of the UI thread, once, whichever comes
// first; and Finish ends the process as that signal would have.

#include "app/EndSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace tw;

class TestEndSignals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void eachSignalArrivesOnTheEventLoop_data();
    void eachSignalArrivesOnTheEventLoop();
    void finishEndsTheProcessByTheSignal_data();
    void finishEndsTheProcessByTheSignal();
    void aSignalIgnoredAtStartStaysIgnored();
};

void TestEndSignals::init()
{
    // Whatever the test runner was started with (a background job ignores SIGINT).
    for (const int s : {SIGTERM, SIGHUP, SIGINT})
        std::signal(s, SIG_DFL);
}

void TestEndSignals::eachSignalArrivesOnTheEventLoop_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("TERM, then INT") << int(SIGTERM) << int(SIGINT);
    QTest::newRow("HUP, then TERM") << int(SIGHUP) << int(SIGTERM);
    QTest::newRow("INT, then HUP") << int(SIGINT) << int(SIGHUP);
}

void TestEndSignals::eachSignalArrivesOnTheEventLoop()
{
    QFETCH(int, first);
    QFETCH(int, second);
    EndSignals signals;
    QVERIFY(signals.Install());
    QSignalSpy received(&signals, &EndSignals::Received);
    // The handler only writes; nothing is emitted until the event loop runs.
    QCOMPARE(::raise(first), 0);
    QCOMPARE(received.size(), 0);
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), first);
    // A second signal while the program is ending does not start the ending again.
    QCOMPARE(::raise(second), 0);
    QTest::qWait(100);
    QCOMPARE(received.size(), 1);
    signals.Uninstall();
    struct sigaction now {};
    QCOMPARE(::sigaction(first, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_DFL);
}

void TestEndSignals::finishEndsTheProcessByTheSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("TERM") << int(SIGTERM);
    QTest::newRow("HUP") << int(SIGHUP);
    QTest::newRow("INT") << int(SIGINT);
}

void TestEndSignals::finishEndsTheProcessByTheSignal()
{
    QFETCH(int, signal);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // As in the program: the handlers are in, the work is done, the process ends.
        EndSignals signals;
        signals.Install();
        EndSignals::Finish(signal);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status), "the process ended by itself, not by the signal");
    QCOMPARE(WTERMSIG(status), signal);
}

void TestEndSignals::aSignalIgnoredAtStartStaysIgnored()
{
    std::signal(SIGHUP, SIG_IGN);
    EndSignals signals;
    QVERIFY(signals.Install());
    QSignalSpy received(&signals, &EndSignals::Received);
    struct sigaction now {};
    QCOMPARE(::sigaction(SIGHUP, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);
    QCOMPARE(::raise(SIGHUP), 0);
    QTest::qWait(100);
    QCOMPARE(received.size(), 0);
    // The others are caught all the same.
    QCOMPARE(::raise(SIGTERM), 0);
    QTRY_COMPARE(received.size(), 1);
    signals.Uninstall();
    QCOMPARE(::sigaction(SIGHUP, nullptr, &now), 0);
    QVERIFY(now.sa_handler == SIG_IGN);
}

QTEST_GUILESS_MAIN(TestEndSignals)
#include "tst_endsignals.moc"
