#include "forms/gui/EditListView.h"

#include <QMouseEvent>

namespace tw {

EditListView::EditListView(QWidget* parent) : QListView(parent) { }

void EditListView::PlayEntry(const QModelIndex& index)
{
    if (index.isValid())
        Q_EMIT doubleClicked(index);
}

void EditListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of another button's double click is one more press of that button.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

void EditListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() >= start && current.row() <= end)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

} // namespace tw
