#pragma once
// The mark label `EDLTimes`: the two marks' times, in the window's font narrowed just enough to
// fit the design width. It takes a new text once the event loop is back, so a burst of texts
// costs one change, and a text it already shows costs nothing. A double click on it asks for
// the edit in which both times are typed, which it holds and places over itself.

#include <QFont>
#include <QHash>
#include <QObject>

#include "player/UserEvent.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace tw {

class MarkTimesEdit;

// Makes the label, a plain QLabel, and keeps its text and font; it is owned by the label.
class MarkLabel : public QObject {
    Q_OBJECT
public:
    // The label stands in window, whose font it narrows.
    explicit MarkLabel(QWidget* window);

    QLabel* Label() const { return m_label; }
    QLineEdit* Edit() const;

    // Shows text once the event loop is back; the last text set by then wins.
    void SetTextSoon(const QString& text);

    // The edit of the mark times, over the label, holding the label's text all selected.
    void OpenEdit();
    void CloseEdit();

Q_SIGNALS:
    // MarkTimesTyping: the double click that asks for the edit, and what is done in it.
    void Raised(const tw::UserEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    // The text the label shows once a pending text is in.
    QString Text() const;

    QLabel* m_label;
    MarkTimesEdit* m_edit;

    QString m_nextText;
    bool m_textPending = false;
    // The fitted font per text, for the window font and room it was fitted in.
    QHash<QString, QFont> m_fittedFonts;
    QFont m_fitFont;
    double m_fitRoom = -1;
};

} // namespace tw
