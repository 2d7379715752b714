#pragma once
// The mark label `EDLTimes`: the two marks' times, in the window's font narrowed just enough to
// fit the design width. It takes a new text once the event loop is back, so a burst of texts
// costs one change, and a text it already shows costs nothing.

#include <QFont>
#include <QHash>
#include <QObject>

class QLabel;
class QWidget;

namespace tw {

// Makes the label, a plain QLabel, and keeps its text and font; it is owned by the label.
class MarkLabel : public QObject {
    Q_OBJECT
public:
    // The label stands in window, whose font it narrows.
    explicit MarkLabel(QWidget* window);

    QLabel* Label() const { return m_label; }

    // Shows text once the event loop is back; the last text set by then wins.
    void SetTextSoon(const QString& text);

private:
    void Fit();

    QLabel* m_label;

    QString m_nextText;
    bool m_textPending = false;
    // The fitted font per text, for the window font and room it was fitted in.
    QHash<QString, QFont> m_fittedFonts;
    QFont m_fitFont;
    double m_fitRoom = -1;
};

} // namespace tw
