#pragma once
// The popup menu's items: "Copy &TOC", "Copy &EDL", a separator and "Stay On Top", held as one
// stand-alone menu so that opening it never brings up a second window. The check mark of
// "Stay On Top" belongs to the core: choosing the item only reports the choice. After them and
// a separator of their own come the label-file commands, "Export Edit List…" and
// "Import Edit List…", enabled by the core while a disc is in.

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
    void SetLabelCommandsEnabled(bool enabled);

Q_SIGNALS:
    void TOCChosen();
    void EDLChosen();
    void OnTopChosen();
    void ExportLabelsChosen();
    void ImportLabelsChosen();

private:
    QMenu* m_menu;
    QAction* m_toc;
    QAction* m_edl;
    QAction* m_null;
    QAction* m_onTop;
    QAction* m_labels;
    QAction* m_export;
    QAction* m_import;
};

} // namespace tw
