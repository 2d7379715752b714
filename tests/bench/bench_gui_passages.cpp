// How long "All Passages…" takes with many discs: 100,000 entries over 2,000 discs in a settings
// file made here. "read" is the file parsed and every disc's entries gathered (what the popup
// line does before the window opens); "open" is the window built, shown and painted once; each
// keystroke is one character typed into the search, with the table repainted after it. Not a
// test: it prints the figures.
//
//   cmake --build build --target bench_gui_passages && QT_QPA_PLATFORM=offscreen build/bench/bench_gui_passages

#include "editlist/AllPassages.h"
#include "editlist/Entry.h"
#include "forms/gui/PassageListWindow.h"
#include "settings/DiscPlaces.h"
#include "settings/ProfileFormat.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace tw;

namespace {

constexpr int Discs = 2000;
constexpr int PerDisc = 50;

const char* const Words[] = {"verse", "chorus", "bridge", "solo", "intro", "coda", "riff", "fill", "break", "outro"};

QByteArray SettingsBytes()
{
    QByteArray out = "[Window]\nX=100\n";
    for (int d = 0; d < Discs; ++d) {
        out += '[' + QByteArray::number(0x100000 + d, 16).toUpper() + "]\n";
        for (int i = 0; i < PerDisc; ++i) {
            const int track = 1 + i / 5;
            const QString start = u"[%1] %2:%3.0"_s.arg(track, 2, 10, QChar(u'0')).arg(i % 5, 2, 10, QChar(u'0')).arg(10, 2);
            const QString end = u"[%1] %2:%3.0"_s.arg(track, 2, 10, QChar(u'0')).arg(i % 5, 2, 10, QChar(u'0')).arg(40, 2);
            const QString caption = QString::fromLatin1(Words[(d + i) % 10]) + u' ' + QString::number(d * PerDisc + i);
            out += EntryKey(i).toUtf8() + '=' + MakeEntry(start, end, i % 3 == 0, caption).toUtf8() + '\n';
        }
    }
    return out;
}

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ini = dir.filePath(u"tonewell.ini"_s);
    {
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly) || file.write(SettingsBytes()) < 0)
            return 1;
    }
    const QString places = dir.filePath(u"discs.ini"_s);
    for (int d = 0; d < Discs; d += 10)
        (void)RememberDiscPlace(places, QString::number(0x100000 + d, 16).toUpper(),
                                DiscPlace{u"/discs/%1.cue"_s.arg(d), u"Album %1"_s.arg(d), u"Band"_s});

    SettingsFile settings(ini);
    QElapsedTimer t;
    t.start();
    std::vector<Passage> passages = ReadAllPassages(settings.Document(), ReadDiscPlaces(places));
    const double readMs = Ms(t);
    std::printf("passages: %zu over %d discs (%lld bytes)\n", passages.size(), Discs, QFileInfo(ini).size());
    std::printf("read:  %.1f ms\n", readMs);

    t.restart();
    PassageListWindow window(std::move(passages));
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    std::printf("open:  %.1f ms\n", Ms(t));

    // "chorus 1" narrows step by step; then the search is emptied again, one key at a time.
    const QString typed = u"chorus 12"_s;
    std::vector<double> keys;
    for (const QChar c : typed) {
        t.restart();
        window.Search()->insert(QString(c)); // as a typed key: textChanged, then the filter
        window.Table()->viewport()->repaint();
        keys.push_back(Ms(t));
        std::printf("  typed '%c': %d rows, %.1f ms\n", c.toLatin1(), window.Table()->model()->rowCount(), keys.back());
    }
    for (qsizetype i = 0; i < typed.size(); ++i) {
        t.restart();
        window.Search()->backspace();
        window.Table()->viewport()->repaint();
        keys.push_back(Ms(t));
    }
    std::printf("  backspaces back to all: %d rows, last %.1f ms\n", window.Table()->model()->rowCount(), keys.back());
    std::sort(keys.begin(), keys.end());
    std::printf("keystroke: median %.1f ms, slowest %.1f ms (%zu keys)\n", keys[keys.size() / 2], keys.back(), keys.size());

    t.restart();
    window.Table()->sortByColumn(5, Qt::AscendingOrder);
    window.Table()->viewport()->repaint();
    std::printf("sort by caption: %.1f ms\n", Ms(t));
    return 0;
}
