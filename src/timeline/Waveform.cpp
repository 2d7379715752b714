/*
 * Folds per-sector peaks into one value per pixel column, which the renderer draws as bars;
 * columns with no measured sector keep PeakNotMeasured.
 */
#include "timeline/Waveform.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// The sector holding disc time ms.
qint64 SectorAt(double ms)
{
    return qint64(std::floor(ms * SectorsPerSecond / 1000.0));
}

} // namespace

QList<quint8> WaveformColumns(const QByteArray& peaks, TimeMs discLength, double left, double width,
                              int columns)
{
    QList<quint8> out;
    if (columns <= 0 || width <= 0 || discLength <= 0)
        return out;
    out.resize(columns, PeakNotMeasured);
    const double msPerUnit = double(discLength) / 10000.0;
    const double msPerColumn = width * msPerUnit / columns;
    const auto* bytes = reinterpret_cast<const quint8*>(peaks.constData());
    const qint64 measured = peaks.size();
    for (int c = 0; c < columns; ++c) {
        const double from = (left * msPerUnit) + c * msPerColumn;
        qint64 first = SectorAt(from);
        // A column spanning sector positions 3.2 to 5.7 takes 3 and 4, and the next column starts
        // at 5.
        qint64 last = SectorAt(from + msPerColumn) - 1; // the column's own sectors, end exclusive
        if (last < first)
            first = last = SectorAt(from + msPerColumn / 2);
        first = std::max<qint64>(first, 0);
        // The peaks may end before the view does; with no peaks last is -1 and the loop below
        // never runs.
        last = std::min<qint64>(last, measured - 1);
        // Starts at -1 to keep a measured peak of 0 apart from no measured sector.
        int peak = -1;
        for (qint64 s = first; s <= last; ++s) {
            if (bytes[s] != PeakNotMeasured)
                peak = std::max<int>(peak, bytes[s]);
        }
        if (peak >= 0)
            out[c] = quint8(peak);
    }
    return out;
}

} // namespace tw
