// How long the window stops answering while "Import Edit List…" reads a large label file into
// a list the window shows: a 10-ms timer runs beside the import, and the longest gap between
// two of its ticks is the longest time the window could not have handled a key. Not a test: it
// prints the figures of each size.
//
//   cmake --build build --target bench_gui_labelimport && QT_QPA_PLATFORM=offscreen build/bench/bench_gui_labelimport

#include "app/Controller.h"
#include "app/gui/Wiring.h"
#include "SimulatedDevice.h"
#include "editlist/EditList.h"
#include "forms/gui/MainWindow.h"
#include "player/LabelFiles.h"
#include "player/Player.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

// The real window with the file dialog answered and the closing note recorded, not shown.
class Window : public MainWindow {
public:
    QString file;
    int notes = 0;
    QString AskFileToOpen(const QString&) override { return file; }
    void ShowMessage(const QString&, const QString&) override { ++notes; }
    void ShowError(const QString&, const QString& text) override
    {
        ++notes;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
};

// n labels on an hour-long disc, no two of the same times.
QByteArray Labels(int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i) {
        const double start = (i % 30000) * 0.1;
        out += QByteArray::number(start, 'f', 3) + '\t' + QByteArray::number(start + 1 + (i / 30000) * 0.1, 'f', 3)
            + "\tlabel " + QByteArray::number(i) + '\n';
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    for (const int n : {20000, 100000}) {
        QTemporaryDir dir;
        SimulatedDevice device;
        SettingsFile settings(dir.filePath(u"tonewell.ini"_s));
        EditList edl;
        Window window;
        Player player{{}, device, window, settings, edl, dir.path()};
        Controller controller(player);
        window.SetEditList(&edl);
        WireWindow(window, controller);
        device.InsertDisc({{2000, 1800000}, 3600000});
        controller.Load();
        window.show();

        window.file = dir.filePath(u"labels.txt"_s);
        QFile file(window.file);
        if (!file.open(QIODevice::WriteOnly) || file.write(Labels(n)) < 0)
            return 1;
        file.close();

        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer probe;
        probe.setInterval(10);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        probe.start();
        // The menu command arrives as any event does, with the probe already running.
        QTimer::singleShot(20, [&] { ImportEditList(player); });
        while (window.notes == 0 && edl.Count() < n)
            app.processEvents(QEventLoop::WaitForMoreEvents, 50);
        const qint64 done = clock.elapsed();
        // A few more ticks, so a stall at the very end (the view's repaint) is seen too.
        const qint64 until = done + 100;
        while (clock.elapsed() < until)
            app.processEvents(QEventLoop::WaitForMoreEvents, 20);
        probe.stop();
        std::printf("%6d labels: %5d entries in the list after %5lld ms; longest gap between 10-ms ticks %4lld ms\n",
                    n, edl.Count(), done - 20, longest);
    }
    return 0;
}
