#pragma once
// The two picture strips of the main window: the transport strip `Buttons` (seven cells) and
// `MoreButtons` (HELP, ZOOM, EDIT). Each paints its picture as vectors, so it stays crisp at any
// device pixel ratio, and reports a press with the x in twips; which cell that is, the core
// decides. The picture never changes on a press.

#include <QWidget>

namespace tw {

class ButtonStrip : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Transport, More };

    ButtonStrip(Kind kind, QWidget* parent = nullptr);

    // The strip's design size in pixels: 237 x 33 for the transport, 101 x 32 for the other.
    static QSize PictureSize(Kind kind);
    // Paints the whole picture with its top-left corner at the painter's origin.
    static void PaintPicture(QPainter& painter, Kind kind);

Q_SIGNALS:
    // button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void Pressed(int button, int shift, double xTwips, double widthTwips);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Kind m_kind;
};

} // namespace tw
