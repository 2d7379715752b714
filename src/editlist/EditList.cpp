/*
 * Keeps entry texts in one sorted order and serves them to views as the rows of a Qt list model.
 * Texts arrive singly through a binary search, in bulk through a merge into a second list, or as a
 * whole new list; search and merge work only while the order holds. The selection is a row number,
 * so code that moves rows corrects m_selected after the model's end call and reports it through
 * SelectionChanged.
 */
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

namespace {

char Lower(char c)
{
    // Folding to lower case also settles where the characters between 'Z' and 'a' go: '_' (0x5F)
    // sorts before both 'A' and 'a'.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

bool EditList::SortsBeforeUtf8(QByteArrayView a, QByteArrayView b)
{
    // Up to the first difference that folding leaves, ASCII folds and orders byte by byte as
    // QString::compare does unit by unit; a text beyond ASCII before that point is compared as
    // QStrings.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char x = a[i];
        const char y = b[i];
        if ((x | y) & 0x80)
            return SortsBefore(QString::fromUtf8(a), QString::fromUtf8(b));
        if (x != y && Lower(x) != Lower(y))
            return Lower(x) < Lower(y);
    }
    // Here the shorter text is, apart from case, a prefix of the longer, so "ab" sorts before
    // "ABC"; at equal length the bytes break the tie, "AB" before "Ab".
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.compare(b) < 0;
}

int EditList::Add(const QString& text)
{
    // After equal texts, as a sorted list box places a repeated item.
    const QByteArray utf8 = text.toUtf8();
    qsizetype low = 0;
    qsizetype high = m_items.Size();
    // Adding b to a, b, b, c: mid 2 holds b, so low becomes 3; mid 3 holds c, so high becomes 3
    // and b goes in at 3.
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (SortsBeforeUtf8(utf8, m_items.Utf8(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    const int i = int(low);
    beginInsertRows({}, i, i);
    m_items.Insert(i, text);
    endInsertRows();
    // The selected entry has moved down one row; -1 is below any i and stays.
    if (m_selected >= i) {
        ++m_selected;
        Q_EMIT SelectionChanged(m_selected);
    }
    return i;
}

int EditList::Store(const QString& entry)
{
    const QStringView times = EntryTimes(entry);
    // An entry with these times starts with their bytes: only those are read as text.
    const QByteArray prefix = times.toUtf8();
    // Backwards, so that a removal shifts only rows already checked. If the selected entry goes,
    // the selection is cleared and the new entry does not take it over.
    for (int i = Count() - 1; i >= 0; --i) {
        if (m_items.Utf8(i).startsWith(prefix) && EntryTimes(m_items.At(i)) == times)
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
    QSet<QString> times;
    times.reserve(m_items.Size() + entries.size());
    for (qsizetype i = 0; i < m_items.Size(); ++i)
        times.insert(EntryTimes(m_items.At(i)).toString());
    QStringList fresh;
    for (const QString& entry : entries) {
        const QString t = EntryTimes(entry).toString();
        if (times.contains(t))
            continue;
        // Recorded at once, so of several new entries with the same times only the first goes in.
        times.insert(t);
        fresh.append(entry);
    }
    if (fresh.isEmpty())
        return 0;
    if (!std::is_sorted(fresh.cbegin(), fresh.cend(), &EditList::SortsBefore))
        fresh = SortedEntries(fresh);

    // A new entry goes after the equal texts already there, as Add places it.
    EntryTexts merged;
    merged.Reserve(m_items.Size() + fresh.size());
    int selected = -1;
    qsizetype i = 0;
    for (const QString& entry : std::as_const(fresh)) {
        const QByteArray utf8 = entry.toUtf8();
        // With A, C, E in the list and B, D new, the result is A, B, C, D, E; a selection on C is
        // noted as 2, the size of merged just before C is appended.
        while (i < m_items.Size() && !SortsBeforeUtf8(utf8, m_items.Utf8(i))) {
            if (i == m_selected)
                selected = int(merged.Size());
            merged.AppendFrom(m_items, i++);
        }
        merged.AppendUtf8(utf8);
    }
    for (; i < m_items.Size(); ++i) {
        if (i == m_selected)
            selected = int(merged.Size());
        merged.AppendFrom(m_items, i);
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
    m_items.RemoveAt(i);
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
    m_items.Clear();
    endResetModel();
    if (m_selected != -1) {
        m_selected = -1;
        Q_EMIT SelectionChanged(m_selected);
    }
}

void EditList::Load(const EntryTexts& entries)
{
    bool sorted = true;
    // Equal neighbours count as sorted; a list of none or one skips the loop.
    for (qsizetype i = 1; i < entries.Size() && sorted; ++i)
        sorted = !SortsBeforeUtf8(entries.Utf8(i), entries.Utf8(i - 1));
    beginResetModel();
    m_items = sorted ? entries : EntryTexts::FromList(SortedEntries(entries.ToList()));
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
    // Ends the round trip when a listener answers SelectionChanged by selecting the same row
    // again.
    if (i == m_selected)
        return;
    m_selected = i;
    Q_EMIT SelectionChanged(m_selected);
}

int EditList::rowCount(const QModelIndex& parent) const
{
    // The list is flat: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : Count();
}

QVariant EditList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= Count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_items.At(index.row());
    return {};
}

} // namespace tw
