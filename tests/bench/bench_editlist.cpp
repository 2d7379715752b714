// Times storing, saving and loading long edit lists, to show that a save and a load grow with
// the number of entries and no faster. Not a test: it prints medians of a few runs.
//
// A second table takes lists too long to fill by Store (20,000 and 100,000 entries, put in at
// once as an import puts them): a save, a close with Yes (the list and the window's keys), a
// load by a settings object that has not read the file yet, and the heap that load holds, per
// entry (mallinfo2: the list, the stored entries and the parsed file together).
//
// Build (links the player library, the simulated device and the core test support):
//   add_executable(bench_editlist tests/bench/bench_editlist.cpp
//                  tests/core/support/PlayerFixture.cpp)
//   target_include_directories(bench_editlist PRIVATE tests/core/support)
//   target_link_libraries(bench_editlist PRIVATE tonewell_player tonewell_test_support
//                         tonewell_warnings)

#include "PlayerFixture.h"

#include "player/Editing.h"
#include "player/Keeping.h"
#include "player/Lifecycle.h"
#include "player/Marks.h"

#include <malloc.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tw;

namespace {
constexpr int Runs = 5;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// n entries of 46 characters each, in the list's order.
QStringList BigList(int n)
{
    QStringList entries;
    entries.reserve(n);
    // Each its own times (an import keeps one entry per pair of times): 6000 starts 0.1 s apart
    // a track, on as many tracks as it takes.
    for (int i = 0; i < n; ++i) {
        const int track = 1 + i / 6000;
        const int tenths = i % 6000;
        const auto time = [track](int t) {
            return QStringLiteral("[%1] %2:%3.%4").arg(track, 2, 10, QLatin1Char('0'))
                .arg(t / 600, 2, 10, QLatin1Char('0')).arg(t / 10 % 60, 2, 10, QLatin1Char('0')).arg(t % 10);
        };
        entries.append(time(tenths) + QStringLiteral(" - ") + time(tenths + 50)
                       + QStringLiteral("     passage %1").arg(i, 6, 10, QLatin1Char('0')));
    }
    return entries;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BigLists()
{
    std::printf("\n%8s %10s %14s %10s %16s %11s\n", "entries", "save ms", "close Yes ms", "load ms",
                "heap B / entry", "file bytes");
    for (int n : {20000, 100000}) {
        std::vector<double> save, close, load, heap;
        qint64 bytes = 0;
        for (int run = 0; run < Runs; ++run) {
            PlayerFixture f;
            f.OpenWith(EvenDisc(12));
            Player& p = *f.player;
            f.edl.AddAbsent(BigList(n));
            p.S.EDLChanged = true;
            QElapsedTimer timer;
            timer.start();
            AskSaveEDL(p);
            save.push_back(Ms(timer));

            // One entry more, then the close: the question, the list and the window's keys.
            SetStartMark(p, 3000);
            StoreEntry(p);
            timer.start();
            Shutdown(p);
            close.push_back(Ms(timer));
            bytes = QFileInfo(f.settings->Path()).size();

            f.edl.Clear();
            p.S.EDLStoredEntries.Clear();
            p.S.EDLKeptUnsaved = false;
            malloc_trim(0);
            const size_t before = HeapInUse();
            {
                SettingsFile fresh(f.settings->Path());
                Player q{p.S, f.device, f.window, fresh, f.edl, f.dir.path()};
                timer.start();
                LoadEDL(q);
                load.push_back(Ms(timer));
                heap.push_back(double(HeapInUse() - before) / n);
                if (f.edl.Count() != n + 1)
                    std::fprintf(stderr, "loaded %d of %d\n", f.edl.Count(), n + 1);
            }
        }
        std::printf("%8d %10.1f %14.1f %10.1f %16.0f %11lld\n", n, Median(save), Median(close),
                    Median(load), Median(heap), static_cast<long long>(bytes));
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%8s %14s %14s %10s %10s %10s %11s\n", "entries", "n stores ms",
                "one more ms", "save ms", "load ms", "reload ms", "file bytes");
    for (int n : {1000, 10000, 20000}) {
        if (qEnvironmentVariableIsSet("BENCH_LONG_ONLY"))
            break;
        std::vector<double> store, storeOne, save, load, reload;
        qint64 bytes = 0;
        for (int run = 0; run < Runs; ++run) {
            PlayerFixture f;
            f.OpenWith(EvenDisc(12)); // 36 minutes: room for 20000 start marks 0.1 s apart
            Player& p = *f.player;
            QElapsedTimer timer;

            // Store walks the whole list for entries with the same times, so n stores are
            // quadratic by design; shown for scale.
            timer.start();
            for (int i = 0; i < n; ++i) {
                SetStartMark(p, 2000 + i * 100);
                SetEndMark(p, 2000 + i * 100 + 5000);
                f.window.captionBox = QStringLiteral("passage %1").arg(i);
                StoreEntry(p);
            }
            store.push_back(Ms(timer));

            // One press of Store on a list of n entries: what the user waits for.
            timer.start();
            SetStartMark(p, 1000 + 2000);
            StoreEntry(p);
            storeOne.push_back(Ms(timer));
            DeleteEntry(p);

            timer.start();
            AskSaveEDL(p);
            save.push_back(Ms(timer));
            if (!f.window.errors.isEmpty())
                std::fprintf(stderr, "save failed: %s\n", qPrintable(f.window.errors.first()));

            // Load from the settings object that just wrote (its cache holds the file) ...
            timer.start();
            LoadEDL(p);
            load.push_back(Ms(timer));

            // ... and as the next run would: a new settings object parses the file first.
            SettingsFile fresh(f.settings->Path());
            Player q{p.S, f.device, f.window, fresh, f.edl, f.dir.path()};
            timer.start();
            LoadEDL(q);
            reload.push_back(Ms(timer));
            if (f.edl.Count() != n)
                std::fprintf(stderr, "loaded %d of %d\n", f.edl.Count(), n);
            bytes = QFileInfo(f.settings->Path()).size();
        }
        std::printf("%8d %14.1f %14.3f %10.1f %10.1f %10.1f %11lld\n", n, Median(store),
                    Median(storeOne), Median(save), Median(load), Median(reload),
                    static_cast<long long>(bytes));
    }
    BigLists();
    return 0;
}
