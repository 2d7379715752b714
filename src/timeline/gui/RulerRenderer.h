#pragma once
// Turns what the ruler shows (lines and labels in ruler units) into pixels on any paint device:
// x over Left .. Left + Width and y over 0 .. 100 map onto the given area. The widget uses it
// for its cached background and its overlay; tests point it at a QImage.

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

namespace tw {

struct RulerBackground;
struct RulerOverlay;

// The waveform's scale: a peak this many dB below full scale or quieter is not drawn.
inline constexpr double WaveformRangeDb = 42.0;

// A COLORREF (0x00BBGGRR) as a colour.
QColor ColourFromColorRef(quint32 colorRef);

class RulerRenderer {
public:
    // area: the ruler's inner drawing area in the painter's (logical) coordinates.
    RulerRenderer(const QRectF& area, const QFont& font);

    void DrawBackground(QPainter& painter, const RulerBackground& background) const;
    void DrawOverlay(QPainter& painter, const RulerOverlay& overlay) const;

    // The pixel column a ruler x falls in under the scale Left .. Left + Width (may lie outside).
    int ColumnOf(double x, double left, double width) const;

private:
    void DrawWaveform(QPainter& painter, const RulerBackground& background) const;
    void DrawLine(QPainter& painter, int column, double top, double bottom, const QColor& colour) const;

    QRectF m_area;
    QFont m_font;
};

} // namespace tw
