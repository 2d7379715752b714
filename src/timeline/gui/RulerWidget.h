#pragma once
// The ruler on screen: a one-pixel border about a white drawing area that holds the background
// the core last drew (cached as a pixmap, drawn once per background) and the latest overlay on
// top of it. A press reports the ruler x under the pointer in the current scale. For screen
// readers it is a slider (timeline/gui/RulerAccess.h) that tells the position and the marks.

#include <array>
#include <optional>

#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include "timeline/RulerView.h"

namespace tw {

class RulerWidget : public QWidget {
    Q_OBJECT
public:
    explicit RulerWidget(QWidget* parent = nullptr);

    void DrawBackground(const RulerBackground& background);
    void DrawOverlay(const RulerOverlay& overlay);

    // The drawing area inside the border, in widget coordinates.
    QRect InnerRect() const;
    // The ruler x under a widget pixel position, in the scale of the last background.
    double RulerXAt(double widgetPx) const;
    // How often the background layer has been painted into its cache.
    int BackgroundRenderCount() const { return m_backgroundRenders; }
    // The tip the ruler shows at a widget pixel position (the track there), empty for none.
    QString TipAt(QPoint widgetPx) const;

    // What a screen reader hears: the last overlay's position and marks, kept while the disc is
    // in (a new view of it keeps them until its next overlay); none without a disc.
    const RulerOverlay* Heard() const { return m_heard ? &*m_heard : nullptr; }
    TimeMs HeardDiscLength() const { return m_discLength; }
    // Reports a left press at ms of the disc (kept within it), as a press there would; nothing
    // without a disc.
    void AskToPlayFrom(double ms);

Q_SIGNALS:
    void RulerPressed(int button, int shift, double x);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RenderBackgroundCache();
    // Where the overlay's lines stand now, in widget pixels.
    QRegion OverlayColumns() const;
    // The columns of the inner area the position and the two marks are drawn in, and the
    // widget area one column's line covers.
    std::array<int, 3> OverlayColumnsOf(const RulerOverlay& overlay) const;
    QRegion ColumnArea(int column) const;

    // Tells assistive tools what changed in what they hear, once per change.
    void AnnounceHeard(const std::optional<RulerOverlay>& before);

    std::optional<RulerBackground> m_background;
    std::optional<RulerOverlay> m_heard;
    TimeMs m_discLength = 0;
    std::optional<RulerOverlay> m_overlay;
    std::array<int, 3> m_columns{}; // the overlay's, when there is one
    QPixmap m_cache;
    int m_backgroundRenders = 0;
};

} // namespace tw
