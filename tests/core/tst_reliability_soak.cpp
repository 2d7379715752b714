// An hour of play on the simulated device: 18,000 status passes of 200 ms while a looped entry
// plays over and over and the ruler's zoom is toggled. The player's memory must not grow: the
// resident size after the hour is compared with the size after a warm-up.

#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "player/Disc.h"
#include "player/Editing.h"
#include "player/Looping.h"
#include "player/Marks.h"
#include "player/Player.h"
#include "player/Ruler.h"
#include "player/StatusPass.h"
#include "settings/SettingsFile.h"
#include "support/FakeWindow.h"
#include "support/PlayerFixture.h"

#include <unistd.h>
#include <cstddef>
#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer runtime's own count
#endif

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// A window that keeps only the latest of what it was asked to show: the recording window of the
// other tests keeps every caption and drawing, which over an hour is the test's own growth.
class LatestOnlyWindow : public FakeWindow {
public:
    int captionChanges = 0;
    int backgroundsDrawn = 0;
    void SetCaption(const QString& text) override
    {
        if (text != caption)
            ++captionChanges;
        caption = text;
    }
    void DrawRulerBackground(const RulerBackground&) override { ++backgroundsDrawn; }
    void DrawRulerOverlay(const RulerOverlay&) override {}
    void ApplyLayout(const WindowLayout&) override {}
};

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer freed memory waits in a quarantine and the resident size only grows;
// the allocator's own count of the bytes in use is the measure there (and an exact one).
constexpr const char* MeasureName = "heap in use";
qint64 ResidentBytes()
{
    return qint64(__sanitizer_get_current_allocated_bytes());
}
#else
constexpr const char* MeasureName = "resident memory";
qint64 ResidentBytes()
{
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}
#endif

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anHourOfLoopingAndZoomingDoesNotGrowMemory();
};

void TestSoak::anHourOfLoopingAndZoomingDoesNotGrowMemory()
{
    QTemporaryDir dir;
    SimulatedDevice device;
    LatestOnlyWindow window;
    SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
    EditList edl;
    Player p{{}, device, window, settings, edl, dir.path()};
    device.InsertDisc(ThreeTrackDisc());
    device.Command(DeviceCommand::Open);
    p.S.Loaded = true;
    ReadTOC(p);

    // A looped 7.5-second passage across the start of track 2, stored and played from the list.
    SetStartMark(p, 180000);
    SetEndMark(p, 187500);
    p.S.Looping = true;
    window.captionBox = u"soak"_s;
    StoreEntry(p);
    QCOMPARE(edl.Count(), 1);
    edl.Select(0);
    PlaySelectedEntry(p);

    int loopsBack = 0;
    const auto play = [&](int passes) {
        for (int i = 0; i < passes; ++i) {
            device.Advance(200);
            const TimeMs before = device.Position();
            StatusPass(p);
            if (device.Position() < before)
                ++loopsBack;
            if (i % 75 == 0)
                ToggleZoom(p);
            if (i % 1000 == 0)
                device.Log.clear(); // the simulated device's command record, not the player's
        }
    };

    constexpr int WarmUp = 1500;   // five minutes
    constexpr int Hour = 18000;    // an hour of 200 ms passes
    play(WarmUp);
    const qint64 start = ResidentBytes();
    const int loopsAtStart = loopsBack;
    const int changesAtStart = window.captionChanges;
    play(Hour);
    const qint64 end = ResidentBytes();

    qInfo("%s after warm-up %lld KiB, after an hour %lld KiB (%+lld KiB); "
          "%d loops back to the start mark, %d caption changes, %d ruler backgrounds drawn",
          MeasureName, start / 1024, end / 1024, (end - start) / 1024, loopsBack - loopsAtStart,
          window.captionChanges - changesAtStart, window.backgroundsDrawn);
    QVERIFY(start > 0);
    // The player really looped all hour: 7.5 s a loop is 480 loops in an hour.
    QVERIFY2(loopsBack - loopsAtStart >= 400, "the entry did not keep looping");
    QVERIFY(p.S.Looping);
    QVERIFY(window.caption.endsWith(u" - Looping"_s));
    // Generous: only a real leak (some bytes on every pass) breaks it.
    QVERIFY2(end - start < 1024 * 1024, "memory grew by a megabyte or more in an hour of play");
}

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_reliability_soak.moc"
