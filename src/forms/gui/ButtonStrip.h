#pragma once
// The two picture strips of the main window: the transport strip `Buttons` (seven cells) and
// `MoreButtons` (HELP, ZOOM, EDIT). Each paints its picture as vectors, so it stays crisp at any
// device pixel ratio, and reports a press with the x in twips; which cell that is, the core
// decides. The picture never changes on a press.
//
// Without a mouse a strip is a row of buttons, as a toolbar is: Tab reaches it (a click gives it
// no focus, so the caption box keeps its own), Left and Right (Home, End) choose a cell, framed
// while the strip has the focus, and Space or Enter presses it. Each cell has a tooltip, and an
// accessible name and press action for assistive tools, saying what it does.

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

    static int CellCount(Kind kind) { return kind == Kind::Transport ? 7 : 3; }
    // The cell's caption and what it does: its tooltip and its accessible name.
    static QString CellText(Kind kind, int cell);
    Kind StripKind() const { return m_kind; }
    // The transport strip's PAUSE cell, which Space presses from most of the window.
    static constexpr int PauseCell = 3;
    // And its JUMP cell, whose longer jumps the other buttons ask for.
    static constexpr int JumpCell = 1;

    // Reports a press of the cell as a press of button (1 left, 2 right, 4 middle) over its
    // middle would be.
    void PressCell(int cell, int shift = 0, int button = 1);
    // The cell the keyboard is on, and where a cell lies in the strip (pixels).
    int CurrentCell() const { return m_current; }
    void SetCurrentCell(int cell);
    QRect CellRect(int cell) const;
    // The cell under x (pixels), as the core maps a press; -1 for none.
    int CellAt(double x) const;

Q_SIGNALS:
    // button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void Pressed(int button, int shift, double xTwips, double widthTwips);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void AnnounceCurrentCell();

    Kind m_kind;
    int m_current = 0;
};

} // namespace tw
