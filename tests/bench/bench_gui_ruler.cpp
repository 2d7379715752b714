// What one status pass costs the ruler, against a redraw of its background: the overlay
// repaint (cached background, three lines) must be a small fraction of the background
// (some hundred lines and a label). Not a test: it prints medians of many runs.
//
//   cmake --build build --target bench_gui_ruler && QT_QPA_PLATFORM=offscreen build/bench/bench_gui_ruler

#include "timeline/gui/RulerRenderer.h"
#include "timeline/gui/RulerWidget.h"
#include "timeline/Ruler.h"
#include "types/Loudness.h"
#include "types/TrackTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tw;

namespace {

// Times each call of step on its own and returns the middle of the sorted times, so a few runs
// held up by the system do not move the figure as they would a mean. With 3000 runs that is
// element 1500. runs must be at least 1, since an empty list has no element to return.
double MedianMicroseconds(int runs, const std::function<void(int)>& step)
{
    std::vector<double> us;
    us.reserve(size_t(runs));
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        // Restarted for every run, so only step itself is timed. The reserve above keeps list
        // growth out of the loop as well.
        timer.start();
        step(i);
        us.push_back(timer.nsecsElapsed() / 1000.0);
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    // A disc with a 40-minute track 2, zoomed on it: 40 minute lines and 240 ten-second ticks.
    TrackTable toc;
    // Times are in milliseconds. Entry 4 of a three-track disc is the end of track 3 and equals
    // DiscLength; track 2 runs from 600000 to 3000000, which is 40 minutes.
    toc.TrackCount = 3;
    toc.DiscLength = 3600000;
    toc.SetTrackStart(1, 2000);
    toc.SetTrackStart(2, 600000);
    toc.SetTrackStart(3, 3000000);
    toc.SetTrackStart(4, 3600000);
    // The range is the part of the disc in view, the 7250 its width in twips: at 15 twips a pixel
    // about 483, the widget's width below.
    const RulerBackground zoomed = ComputeRulerBackground(toc, 600000, 3000000, 7250, 2);
    const RulerBackground full = ComputeRulerBackground(toc, 0, 3600000, 7250, 2);

    RulerWidget ruler;
    ruler.resize(483, 18);
    // Twice the widget's size at device pixel ratio 2, so painting still uses 483 x 18 coordinates
    // but fills four times the pixels.
    QImage target(ruler.size() * 2, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);

    const int runs = 3000;
    const auto paint = [&] {
        QPainter painter(&target);
        ruler.render(&painter);
    };
    // One paint before any timing, so work done only on the first paint stays out of the runs.
    ruler.DrawBackground(zoomed);
    paint();

    const double background = MedianMicroseconds(runs, [&](int i) {
        // Alternates the two views, so no run is handed the background that the run before it set.
        ruler.DrawBackground(i % 2 ? zoomed : full);
        paint();
    });
    // The overlays below take Left and Width from zoomed, so that view has to be the one in place.
    ruler.DrawBackground(zoomed);
    // A status pass repaints only the columns its lines leave and reach.
    RulerOverlay last{zoomed.Left, zoomed.Width, zoomed.Left, zoomed.Left, zoomed.Left + 100};
    const double overlay = MedianMicroseconds(runs, [&](int i) {
        // Only the position moves, by 0.5 a run; after 999 steps (499.5) it jumps back to the left
        // edge. The two marks stay put.
        const RulerOverlay o{zoomed.Left, zoomed.Width, zoomed.Left + 0.5 * (i % 1000), zoomed.Left, zoomed.Left + 100};
        ruler.DrawOverlay(o);
        QRegion dirty;
        // Both overlays count: the old one's columns must be painted over to remove its lines, the
        // new one's to show them.
        for (const RulerOverlay* r : {static_cast<const RulerOverlay*>(&last), &o})
            for (double x : {r->PositionX, r->StartMarkX, r->EndMarkX}) {
                // Maps x to a pixel over a drawing width of 481, two less than the widget's.
                // Halfway across gives int(240.5) = 240, and the three-pixel strip covers columns
                // 240 to 242, which leaves room for rounding on either side.
                const int column = int(481 * (x - r->Left) / r->Width);
                dirty += QRect(column, 0, 3, 18);
            }
        // Stored only after the dirty region is built, since that region needs the previous run's
        // overlay.
        last = o;
        QPainter painter(&target);
        ruler.render(&painter, QPoint(), dirty);
    });
    // The two layers' own drawing, without the widget machinery both repaints share.
    const QRectF area(0, 0, 481, 16);
    // Draws straight into an image, so the next two figures hold no widget cost.
    const RulerRenderer renderer(area, ruler.font());
    QImage layer(QSize(481, 16) * 2, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(2);
    const double backgroundLayer = MedianMicroseconds(runs, [&](int i) {
        layer.fill(Qt::white);
        QPainter painter(&layer);
        renderer.DrawBackground(painter, i % 2 ? zoomed : full);
    });
    // The last run above has i = 2999, an odd number, so layer is left holding the zoomed
    // background. screen is a separate copy to draw on, and layer stays free of overlay lines.
    QImage screen = layer;
    const double overlayLayer = MedianMicroseconds(runs, [&](int i) {
        QPainter painter(&screen);
        // Copying the whole background wipes the lines of the previous run, so every run pays for
        // one full copy plus its lines.
        painter.drawImage(QPointF(0, 0), layer);
        RulerOverlay o{zoomed.Left, zoomed.Width, zoomed.Left + 0.5 * (i % 1000), zoomed.Left, zoomed.Left + 100};
        renderer.DrawOverlay(painter, o);
    });
    const double arithmetic = MedianMicroseconds(runs, [&](int i) {
        // The end shifts by 1 ms every other run so that the input varies, and looking at Lines
        // makes use of the result, so the calculation cannot be dropped as unused.
        const RulerBackground b = ComputeRulerBackground(toc, 600000, 3000000 - (i % 2), 7250, 2);
        if (b.Lines.isEmpty())
            std::puts("?");
    });

    // The background with the waveform of a 74-minute disc (333,000 sectors of loud and quiet
    // music-like peaks) on a ruler 1280 px wide: the full view and a 20-minute track zoomed.
    TrackTable longDisc;
    longDisc.TrackCount = 3;
    longDisc.DiscLength = 74 * 60000;
    longDisc.SetTrackStart(1, 2000);
    longDisc.SetTrackStart(2, 1200000);
    longDisc.SetTrackStart(3, 2400000);
    longDisc.SetTrackStart(4, longDisc.DiscLength);
    QByteArray peaks(qsizetype(longDisc.DiscLength) * SectorsPerSecond / 1000, Qt::Uninitialized);
    // One byte per sector: a spread of 0 to 199, raised by 50 in every second block of 3000
    // sectors, so at most 249 and within an unsigned byte. The loop writes every element, which
    // the uninitialized array needs.
    for (qsizetype i = 0; i < peaks.size(); ++i)
        peaks[i] = char((i * 7919) % 200 + (i / 3000 % 2) * 50);
    const int wideTwips = 1280 * 15;
    RulerBackground waveFull = ComputeRulerBackground(longDisc, 0, longDisc.DiscLength, wideTwips, 2);
    RulerBackground waveZoomed = ComputeRulerBackground(longDisc, 1200000, 2400000, wideTwips, 2);
    // The peaks and the disc length are set by hand here, as the calculation above is given no
    // peaks.
    for (RulerBackground* b : {&waveFull, &waveZoomed}) {
        b->Loudness = peaks;
        b->DiscLength = longDisc.DiscLength;
    }
    const RulerRenderer wideRenderer(QRectF(0, 0, 1280, 16), ruler.font());
    QImage wide(QSize(1280, 16), QImage::Format_ARGB32_Premultiplied);
    // The white fill is inside the timed step, so it adds the same cost to all three wide figures.
    // A third of the runs is 1000.
    const auto wideBackground = [&](const RulerBackground& b) {
        return MedianMicroseconds(runs / 3, [&](int) {
            wide.fill(Qt::white);
            QPainter painter(&wide);
            wideRenderer.DrawBackground(painter, b);
        });
    };
    // Same view and same lines as waveFull but no peaks, so the difference between the two figures
    // is the cost of the waveform.
    RulerBackground plainFull = waveFull;
    plainFull.Loudness.clear();
    const double wavePlain = wideBackground(plainFull);
    const double waveFullUs = wideBackground(waveFull);
    const double waveZoomedUs = wideBackground(waveZoomed);

    std::printf("ruler 483x18 px at ratio 2, %d runs each, medians\n", runs);
    std::printf("  background lines in the zoomed view:  %lld\n", static_cast<long long>(zoomed.Lines.size()));
    std::printf("  background redraw + repaint:          %8.1f us\n", background);
    std::printf("  overlay (status pass) repaint:        %8.1f us   (the columns of its lines)\n", overlay);
    std::printf("  overlay / background:                 %8.3f\n", overlay / background);
    std::printf("  background layer drawing alone:       %8.1f us\n", backgroundLayer);
    std::printf("  overlay drawing alone (blit + lines): %8.1f us\n", overlayLayer);
    std::printf("  overlay / background, layers alone:   %8.3f\n", overlayLayer / backgroundLayer);
    std::printf("  background arithmetic (core) alone:   %8.1f us\n", arithmetic);
    std::printf("ruler background 1280x16 px at ratio 1, a 74-minute disc, %d runs each, medians\n", runs / 3);
    std::printf("  full view, no waveform:               %8.1f us\n", wavePlain);
    std::printf("  full view with the waveform:          %8.1f us\n", waveFullUs);
    std::printf("  20-minute track zoomed, waveform:     %8.1f us\n", waveZoomedUs);
    return 0;
}
