// The popup menu's "Export Passage Audio…" on the simulated device with a writer that records
// what it was asked: which passage goes out (the marks, or the entry selected in the open list),
// the refusals before anything is written, the question at another speed, and Cancel.

#include "PlayerFixture.h"

#include "device/PassageOrder.h"
#include "editlist/Entry.h"
#include "player/Marks.h"
#include "player/Operation.h"
#include "player/PassageAudio.h"
#include "timeline/TimeText.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// Records the orders it gets; a writer that is held waits for the test's release, and stops at
// a cancel the way the real one does, between chunks.
struct RecordingWriter {
    QList<PassageOrder> orders;
    bool held = false;
    QSemaphore release;

    // The returned function captures this, so the recorder has to outlive any export that uses it.
    // It runs off the test's thread, since Export returns while a held call is still looping here;
    // the tests therefore read orders only after Ended, or when nothing was started.
    PassageWriterFn Fn()
    {
        return [this](const PassageOrder& order, PassageProgress& progress) -> Result<PassageWritten> {
            orders.append(order);
            progress.Total.store(1000);
            // Each round waits up to 10 ms for a permit, then looks at Cancel, so a cancel is
            // noticed soon without a release. When held is false the semaphore is not touched and
            // the call finishes at once.
            while (held && !release.tryAcquire(1, 10)) {
                if (progress.Cancel.load())
                    return PassageWritten{true, progress.Done.load()};
                // Half of the Total of 1000, a value that cancelStopsTheWriterAndClosesTheBox
                // waits to see in the box.
                progress.Done.store(500);
            }
            return PassageWritten{false, 1000};
        };
    }
};

void Export(PlayerFixture& f)
{
    Run(*f.player, Operation{Op::ExportPassageAudio});
}

// qWaitFor keeps processing events while it polls, so work queued to this thread can still run. It
// gives false if the export is still running after 5 s, hence the QVERIFY around each call.
bool Ended(PlayerFixture& f)
{
    return QTest::qWaitFor([&] { return !PassageExportRunning(*f.player); }, 5000);
}

} // namespace

class TestPassageAudio : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void exportsTheMarkedPassage();
    void exportsTheSelectedEntryOnlyWhileTheListIsOpen();
    void refusesWithoutWriting_data();
    void refusesWithoutWriting();
    void asksBeforeWritingAtAnotherSpeedOrPitch_data();
    void asksBeforeWritingAtAnotherSpeedOrPitch();
    void cancelStopsTheWriterAndClosesTheBox();
    void aFailureOfTheWriterIsShown();
    void closingTheWindowCancelsARunningExport();

private:
    // Left to the destructor, writer would go first, being declared last, while the player in f
    // still holds a function pointing into it; cleanup resets them the other way round.
    std::unique_ptr<PlayerFixture> f;
    std::unique_ptr<RecordingWriter> writer;
};

void TestPassageAudio::init()
{
    f = std::make_unique<PlayerFixture>();
    writer = std::make_unique<RecordingWriter>();
    f->OpenWith(ThreeTrackDisc());
    f->player->S.WritePassage = writer->Fn();
    f->window.fileToSave = f->dir.filePath(u"out.flac"_s);
}

// Also runs after a test that failed halfway with the writer held: the permits let its loop end,
// and EndPassageExport waits for it before anything it uses is destroyed. Most tests get here with
// no export running, so that call has to accept this too.
void TestPassageAudio::cleanup()
{
    writer->release.release(100);
    EndPassageExport(*f->player);
    f.reset();
    writer.reset();
}

void TestPassageAudio::exportsTheMarkedPassage()
{
    SetStartMark(*f->player, 180000);
    SetEndMark(*f->player, 190500); // across the start of track 2 at 185000
    Export(*f);
    QVERIFY(Ended(*f));
    QCOMPARE(writer->orders.size(), 1);
    const PassageOrder& order = writer->orders[0];
    QCOMPARE(order.From, 180000);
    QCOMPARE(order.To, 190500);
    QCOMPARE(order.File, f->dir.filePath(u"out.flac"_s));
    QCOMPARE(order.DiscLength, 600000);
    QCOMPARE(order.Speed, 100);
    QCOMPARE(order.Pitch, 0);
    // The recorded dialog is split at the bars and its first two fields compared, the kind and the
    // title. With no dialog, value(0) gives an empty string and the comparison fails without an
    // out-of-range access.
    QCOMPARE(f->window.fileDialogs.value(0).section(u'|', 0, 1), u"save|Export Passage Audio"_s);
    QVERIFY(f->window.errors.isEmpty());
    QVERIFY(!f->window.progressUp);
    QCOMPARE(f->window.progressOpened.size(), 1);
}

void TestPassageAudio::exportsTheSelectedEntryOnlyWhileTheListIsOpen()
{
    const TrackTable& toc = f->player->S.Toc;
    SetStartMark(*f->player, 10000);
    SetEndMark(*f->player, 20000);
    // The entry keeps its times as text in tenths. Both positions are whole tenths, 15.0 s and
    // 45.5 s into track 2, so they come back exactly as 200000 and 230500.
    f->edl.Add(MakeEntry(TimeTextTenths(toc, 200000), TimeTextTenths(toc, 230500), false, u"bridge"_s));
    f->edl.Select(0);

    f->player->S.Expanded = false; // a selection in a list out of sight is not what is marked
    Export(*f);
    QVERIFY(Ended(*f));
    // Marks and selection stay as they were, so only this flag can account for the second order's
    // different passage.
    f->player->S.Expanded = true;
    Export(*f);
    QVERIFY(Ended(*f));

    QCOMPARE(writer->orders.size(), 2);
    QCOMPARE(writer->orders[0].From, 10000);
    QCOMPARE(writer->orders[0].To, 20000);
    QCOMPARE(writer->orders[1].From, 200000);
    QCOMPARE(writer->orders[1].To, 230500);
}

void TestPassageAudio::refusesWithoutWriting_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why");
    QTest::newRow("mp3") << u"out.mp3"_s << u"must end in .wav or .flac"_s;
    QTest::newRow("no ending") << u"out"_s << u"must end in .wav or .flac"_s;
    QTest::newRow("a folder") << u"folder.wav"_s << u"it is a folder, not a regular file"_s;
    QTest::newRow("a dangling link") << u"dangling.flac"_s << u"which does not exist"_s;
}

void TestPassageAudio::refusesWithoutWriting()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    QVERIFY(QDir(f->dir.path()).mkdir(u"folder.wav"_s));
    // The first argument is the target: the folder nowhere is never made, so the link points at
    // nothing. Folder and link are made for each row, though a row names at most one of them.
    QVERIFY(QFile::link(f->dir.filePath(u"nowhere/x.flac"_s), f->dir.filePath(u"dangling.flac"_s)));
    f->window.fileToSave = f->dir.filePath(name);
    Export(*f);
    // Checked without waiting, because a refusal is decided before Export returns.
    QVERIFY(!PassageExportRunning(*f->player));
    QVERIFY(writer->orders.isEmpty());
    QCOMPARE(f->window.errors.size(), 1);
    QVERIFY2(f->window.errors[0].contains(why), qPrintable(f->window.errors[0]));
    QVERIFY(f->window.progressOpened.isEmpty());
}

// Yes keeps the speed and pitch in use, no writes at the disc's own: 80 declined becomes 100. A
// changed pitch alone, at speed 100, is enough to raise the question.
void TestPassageAudio::asksBeforeWritingAtAnotherSpeedOrPitch_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("speedWritten");
    QTest::addColumn<int>("pitchWritten");
    QTest::newRow("slower, as it plays") << 80 << 0 << true << 80 << 0;
    QTest::newRow("slower, the disc's own") << 80 << 0 << false << 100 << 0;
    QTest::newRow("transposed, as it plays") << 100 << -3 << true << 100 << -3;
}

void TestPassageAudio::asksBeforeWritingAtAnotherSpeedOrPitch()
{
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(bool, yes);
    QFETCH(int, speedWritten);
    QFETCH(int, pitchWritten);
    QVERIFY(f->device.SetSpeed(speed));
    QVERIFY(f->device.SetPitch(pitch));
    f->window.answerYes = yes;
    Export(*f);
    QVERIFY(Ended(*f));
    // Either answer leads to an order; the question chooses how to write, not whether to.
    QCOMPARE(f->window.questions.size(), 1);
    QCOMPARE(writer->orders.size(), 1);
    QCOMPARE(writer->orders[0].Speed, speedWritten);
    QCOMPARE(writer->orders[0].Pitch, pitchWritten);
}

void TestPassageAudio::cancelStopsTheWriterAndClosesTheBox()
{
    writer->held = true;
    Export(*f);
    QVERIFY(PassageExportRunning(*f->player));
    QVERIFY(f->window.progressUp);
    // The box is kept up to date while the writer works.
    QVERIFY(QTest::qWaitFor([&] { return f->window.progressValues.contains(500); }, 5000));
    Export(*f); // one at a time
    // Still the first export's dialog: the second call gave up before asking for a file.
    QCOMPARE(f->window.fileDialogs.size(), 1);
    f->window.progressCancel();
    QVERIFY(Ended(*f));
    QVERIFY(!f->window.progressUp);
    QVERIFY(f->window.errors.isEmpty()); // a cancel is no failure
}

// Replaces the recorder set in init. The failure's text names disc.wav, and the message shown puts
// the output file's name in front of it.
void TestPassageAudio::aFailureOfTheWriterIsShown()
{
    f->player->S.WritePassage = [](const PassageOrder&, PassageProgress&) -> Result<PassageWritten> {
        return Failure(u"disc.wav: Input/output error"_s);
    };
    Export(*f);
    QVERIFY(Ended(*f));
    QCOMPARE(f->window.errors.size(), 1);
    QVERIFY(f->window.errors[0].contains(u"out.flac: disc.wav: Input/output error"_s));
}

void TestPassageAudio::closingTheWindowCancelsARunningExport()
{
    writer->held = true;
    Export(*f);
    QVERIFY(PassageExportRunning(*f->player));
    // Nothing releases the held writer, so only the cancel can end it. Unlike the box's Cancel,
    // which is followed by a wait in Ended, this call blocks, and the next line can check at once.
    EndPassageExport(*f->player); // returns once the writer has stopped
    QVERIFY(!PassageExportRunning(*f->player));
    QVERIFY(f->window.errors.isEmpty());
}

QTEST_GUILESS_MAIN(TestPassageAudio)
#include "tst_passageaudio.moc"
