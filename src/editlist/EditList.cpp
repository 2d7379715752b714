#include "editlist/EditList.h"

#include "editlist/Entry.h"

#include <algorithm>

namespace tw {

EditList::EditList(QObject* parent) : QAbstractListModel(parent) { }

bool EditList::SortsBefore(const QString& a, const QString& b)
{
    const int folded = QString::compare(a, b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

int EditList::Add(const QString& text)
{
    // After equal texts, as a sorted list box places a repeated item.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, &EditList::SortsBefore);
    const int i = int(at - m_items.begin());
    beginInsertRows({}, i, i);
    m_items.insert(i, text);
    endInsertRows();
    if (m_selected >= i) {
        ++m_selected;
        Q_EMIT SelectionChanged(m_selected);
    }
    return i;
}

int EditList::Store(const QString& entry)
{
    const QStringView times = EntryTimes(entry);
    for (int i = Count() - 1; i >= 0; --i) {
        if (EntryTimes(m_items[i]) == times)
            RemoveAt(i);
    }
    return Add(entry);
}

void EditList::RemoveAt(int i)
{
    if (i < 0 || i >= Count())
        return;
    beginRemoveRows({}, i, i);
    m_items.removeAt(i);
    endRemoveRows();
    if (m_selected == i) {
        m_selected = -1;
        Q_EMIT SelectionChanged(m_selected);
    } else if (m_selected > i) {
        --m_selected;
        Q_EMIT SelectionChanged(m_selected);
    }
}

void EditList::Clear()
{
    beginResetModel();
    m_items.clear();
    endResetModel();
    if (m_selected != -1) {
        m_selected = -1;
        Q_EMIT SelectionChanged(m_selected);
    }
}

void EditList::Select(int i)
{
    if (i < -1 || i >= Count())
        i = -1;
    if (i == m_selected)
        return;
    m_selected = i;
    Q_EMIT SelectionChanged(m_selected);
}

int EditList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant EditList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_items[index.row()];
    return {};
}

} // namespace tw
