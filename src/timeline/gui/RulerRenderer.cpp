#include "timeline/gui/RulerRenderer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "timeline/RulerView.h"
#include "timeline/Waveform.h"

namespace tw {

QColor ColourFromColorRef(quint32 colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

RulerRenderer::RulerRenderer(const QRectF& area, const QFont& font) : m_area(area), m_font(font) { }

int RulerRenderer::ColumnOf(double x, double left, double width) const
{
    if (width <= 0)
        return -1;
    const double px = (x - left) * m_area.width() / width;
    int column = int(std::floor(px));
    // A line exactly on the right edge of the view (a position at the end of a zoomed track)
    // stays visible in the last column rather than falling just outside.
    if (column == int(m_area.width()) && px == m_area.width())
        --column;
    return column;
}

void RulerRenderer::DrawLine(QPainter& painter, int column, double top, double bottom,
                             const QColor& colour) const
{
    if (column < 0 || column >= int(m_area.width()))
        return;
    const double y0 = std::round(top * m_area.height() / 100.0);
    const double y1 = std::round(bottom * m_area.height() / 100.0);
    if (y1 <= y0)
        return;
    // Filled one-pixel rectangles on whole logical pixels: solid and crisp at any device ratio.
    painter.fillRect(QRectF(m_area.left() + column, m_area.top() + y0, 1.0, y1 - y0), colour);
}

void RulerRenderer::DrawBackground(QPainter& painter, const RulerBackground& background) const
{
    painter.save();
    painter.setClipRect(m_area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawWaveform(painter, background);
    for (const RulerLine& line : background.Lines) {
        DrawLine(painter, ColumnOf(line.X, background.Left, background.Width), line.Top,
                 line.Bottom, ColourFromColorRef(line.Colour));
    }
    painter.setFont(m_font);
    painter.setPen(ColourFromColorRef(ColourBlack));
    const QFontMetricsF metrics(m_font);
    for (const RulerLabel& label : background.Labels) {
        if (background.Width <= 0)
            continue;
        const double x = m_area.left() + (label.X - background.Left) * m_area.width() / background.Width;
        const double top = m_area.top() + label.Y * m_area.height() / 100.0;
        painter.drawText(QPointF(std::round(x), std::round(top + metrics.ascent())), label.Text);
    }
    painter.restore();
}

void RulerRenderer::DrawWaveform(QPainter& painter, const RulerBackground& background) const
{
    if (background.Loudness.isEmpty())
        return;
    const int columns = int(m_area.width());
    const QList<quint8> peaks = WaveformColumns(background.Loudness, background.DiscLength,
                                                background.Left, background.Width, columns);
    // Each column's peak as a bar about the middle of the area, mirrored as a waveform is, in
    // whole pixels, on a scale of decibels: the ruler is a few pixels high, and on a straight
    // scale everything 18 dB below full would vanish, the soft start of a phrase with it. The
    // quietest WaveformRangeDb reach the middle row; below that (a disc's noise floor) nothing.
    const double half = m_area.height() / 2.0;
    const QColor grey = ColourFromColorRef(ColourMidGrey);
    for (int c = 0; c < columns; ++c) {
        const int peak = peaks[c];
        if (peak == 0 || peak == PeakNotMeasured)
            continue;
        const double db = 20.0 * std::log10(double(peak) / PeakFull);
        const double reach = std::round(half * (1.0 + db / WaveformRangeDb));
        if (reach < 1)
            continue;
        painter.fillRect(QRectF(m_area.left() + c, m_area.top() + std::round(half) - reach, 1.0, 2 * reach), grey);
    }
}

void RulerRenderer::DrawOverlay(QPainter& painter, const RulerOverlay& overlay) const
{
    painter.save();
    painter.setClipRect(m_area);
    painter.setRenderHint(QPainter::Antialiasing, false);
    DrawLine(painter, ColumnOf(overlay.PositionX, overlay.Left, overlay.Width), 0, 100,
             ColourFromColorRef(ColourRed));
    const QColor teal = ColourFromColorRef(ColourTeal);
    DrawLine(painter, ColumnOf(overlay.StartMarkX, overlay.Left, overlay.Width), 75, 100, teal);
    DrawLine(painter, ColumnOf(overlay.EndMarkX, overlay.Left, overlay.Width), 75, 100, teal);
    painter.restore();
}

} // namespace tw
