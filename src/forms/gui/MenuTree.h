#pragma once
// The popup menu's items: "Copy &TOC", "Copy &EDL", a separator and "Stay On Top", held as one
// stand-alone menu so that opening it never brings up a second window. The check mark of
// "Stay On Top" belongs to the core: choosing the item only reports the choice.

#include <QMenu>

namespace tw {

class MenuTree : public QObject {
    Q_OBJECT
public:
    explicit MenuTree(QWidget* owner);

    QMenu* Menu() const { return m_menu; }
    // Opens the menu with its corner at a screen point in pixels; returns when it closes.
    void PopUp(QPoint screenPx);

    bool OnTopChecked() const;
    void SetOnTopChecked(bool checked);

Q_SIGNALS:
    void TOCChosen();
    void EDLChosen();
    void OnTopChosen();

private:
    QMenu* m_menu;
    QAction* m_toc;
    QAction* m_edl;
    QAction* m_null;
    QAction* m_onTop;
};

} // namespace tw
