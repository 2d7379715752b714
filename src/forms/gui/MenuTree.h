#pragma once
// The popup menu's items: "Copy &TOC", "Copy &EDL", a separator and "Stay On Top", held as one
// stand-alone menu so that opening it never brings up a second window. The check mark of
// "Stay On Top" belongs to the core: choosing the item only reports the choice. After them and
// a separator of their own come the label-file commands, "Export Edit List…" and
// "Import Edit List…", enabled by the core while a disc is in; and after a third separator the
// "Speed" submenu, one checkable step each, whose check mark the core sets before the menu opens.

#include <QMenu>

#include <span>

class QActionGroup;

namespace tw {

class MenuTree : public QObject {
    Q_OBJECT
public:
    // speedSteps: the Speed submenu's steps in percent, slowest first (100 is normal speed).
    MenuTree(QWidget* owner, std::span<const int> speedSteps);

    QMenu* Menu() const { return m_menu; }
    // Opens the menu with its corner at a screen point in pixels; returns when it closes.
    void PopUp(QPoint screenPx);

    bool OnTopChecked() const;
    void SetOnTopChecked(bool checked);
    void SetLabelCommandsEnabled(bool enabled);
    void SetSpeedChecked(int percent);

Q_SIGNALS:
    void TOCChosen();
    void EDLChosen();
    void OnTopChosen();
    void ExportLabelsChosen();
    void ImportLabelsChosen();
    void SpeedChosen(int percent);

private:
    QMenu* m_menu;
    QAction* m_toc;
    QAction* m_edl;
    QAction* m_null;
    QAction* m_onTop;
    QAction* m_labels;
    QAction* m_export;
    QAction* m_import;
    QMenu* m_speed;
    QActionGroup* m_speedSteps;
};

} // namespace tw
