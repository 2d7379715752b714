/*
 * Keeps the view's selection and the model's equal in both directions, with m_syncing marking
 * changes that come from the model.
 */
#include "forms/gui/EditListBinding.h"

#include "editlist/EditList.h"
#include "forms/gui/EditListView.h"

namespace tw {

EditListBinding::EditListBinding(EditListView* view) : QObject(view), m_view(view)
{
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // Selecting comes first, because the event names no row and plays whatever is selected.
        if (m_list)
            m_list->Select(index.row());
        Q_EMIT Raised(Chosen{{Op::PlaySelectedEntry}});
    });
}

void EditListBinding::SetList(EditList* list)
{
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = list;
    m_view->setModel(list);
    if (!list)
        return;
    // Setting a model gives the view a new selection model, so this connection must follow
    // setModel and be made for each list.
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing || !m_list)
            return;
        const QModelIndexList rows = m_view->selectionModel()->selectedRows();
        m_list->Select(rows.isEmpty() ? -1 : rows.first().row());
    });
    connect(list, &EditList::SelectionChanged, this, [this](int index) {
        // Setting the current index emits selectionChanged at once; without the flag it would call
        // Select again from inside the model's own signal.
        m_syncing = true;
        if (index < 0) {
            // No current row either, so the view shows no focus frame on an unselected entry.
            m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        } else {
            const QModelIndex at = m_list->index(index);
            m_view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
            m_view->scrollTo(at);
        }
        m_syncing = false;
    });
}

} // namespace tw
