#include "editlist/EditList.h"

#include "editlist/Entry.h"

#include <QSet>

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

QStringList EditList::SortedEntries(QStringList entries)
{
    std::stable_sort(entries.begin(), entries.end(), &EditList::SortsBefore);
    return entries;
}

int EditList::AddAbsent(const QStringList& entries)
{
    QSet<QStringView> times;
    times.reserve(m_items.size() + entries.size());
    for (const QString& item : std::as_const(m_items))
        times.insert(EntryTimes(item));
    QStringList fresh;
    for (const QString& entry : entries) {
        const QStringView t = EntryTimes(entry);
        if (times.contains(t))
            continue;
        times.insert(t);
        fresh.append(entry);
    }
    if (fresh.isEmpty())
        return 0;
    if (!std::is_sorted(fresh.cbegin(), fresh.cend(), &EditList::SortsBefore))
        fresh = SortedEntries(fresh);

    // A new entry goes after the equal texts already there, as Add places it.
    QStringList merged;
    merged.reserve(m_items.size() + fresh.size());
    int selected = -1;
    qsizetype i = 0;
    for (const QString& entry : std::as_const(fresh)) {
        while (i < m_items.size() && !SortsBefore(entry, m_items[i])) {
            if (i == m_selected)
                selected = int(merged.size());
            merged.append(m_items[i++]);
        }
        merged.append(entry);
    }
    for (; i < m_items.size(); ++i) {
        if (i == m_selected)
            selected = int(merged.size());
        merged.append(m_items[i]);
    }

    beginResetModel();
    m_items = std::move(merged);
    endResetModel();
    m_selected = selected;
    // A reset clears the view's selection: it is told again even when the index is the same.
    if (m_selected >= 0)
        Q_EMIT SelectionChanged(m_selected);
    return int(fresh.size());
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

void EditList::Load(const QStringList& entries)
{
    beginResetModel();
    m_items = std::is_sorted(entries.cbegin(), entries.cend(), &EditList::SortsBefore)
        ? entries
        : SortedEntries(entries);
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
