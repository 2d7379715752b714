#pragma once
// The list view that shows the edit list `EDL`. It behaves as a list box does when the selected
// entry goes away: nothing is selected afterwards, where Qt's single-selection view would pick
// the next row on its own and so change the core's selection behind its back. Only the left
// button's double click is one: Qt's view reports a double click of any button.

#include <QListView>

namespace tw {

class EditListView : public QListView {
    Q_OBJECT
public:
    explicit EditListView(QWidget* parent = nullptr);

    // Asks for the entry at index to be played, as a double click on it does (assistive tools
    // have no double click).
    void PlayEntry(const QModelIndex& index);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

protected Q_SLOTS:
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
};

} // namespace tw
