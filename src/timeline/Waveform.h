#pragma once
// The waveform behind the ruler, as numbers: the disc's loudness (types/Loudness.h) folded into
// one peak per pixel column of a view. Pure arithmetic over the peaks; the renderer draws it.

#include "types/Loudness.h"
#include "types/TrackTable.h"

#include <QByteArray>
#include <QList>

namespace tw {

// The peak in each of columns equal columns of the view left .. left + width (ruler units, the
// disc spanning 0 .. 10000 over discLength ms): the largest measured peak of the sectors the
// column covers, or of the one sector under its middle where a column is narrower than a
// sector; PeakNotMeasured where none of them is measured yet.
QList<quint8> WaveformColumns(const QByteArray& peaks, TimeMs discLength, double left, double width,
                              int columns);

} // namespace tw
