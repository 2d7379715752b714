#pragma once
// The edit list: the one store of the user's marked passages, each entry one line of text in
// the fixed column layout. It keeps itself sorted as a sorted list box does: case-insensitive
// text order, ties broken case-sensitively. The list view only shows it and reports the
// selection back here.

#include "editlist/EntryTexts.h"

#include <QAbstractListModel>
#include <QStringList>

namespace tw {

class EditList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit EditList(QObject* parent = nullptr);

    int Count() const { return int(m_items.Size()); }
    QString Text(int i) const { return m_items.At(i); }
    const EntryTexts& Items() const { return m_items; }

    // Inserts text at its sorted place and returns that index.
    int Add(const QString& text);
    // Adds an entry as Store does: an entry with the same times goes, whatever its flag and
    // caption. Returns the new entry's index.
    int Store(const QString& entry);
    // Adds, in one step, each of entries whose times (as EntryTimes reads them) no entry of the
    // list has, and leaves out the others: nothing in the list is replaced. The view is told
    // once, with a reset; the selected entry stays selected. Entries in the list's order (see
    // SortedEntries) are merged in one pass, others are sorted first. Returns how many went in.
    int AddAbsent(const QStringList& entries);
    void RemoveAt(int i);
    void Clear();
    // Replaces the whole list with entries in one step: the view is told once, with a reset,
    // and nothing is selected. Entries already in the list's order (a saved list is) are taken
    // as they are, their storage shared with the caller's list; others are sorted first.
    void Load(const EntryTexts& entries);
    void Load(const QStringList& entries) { Load(EntryTexts::FromList(entries)); }

    // -1 when nothing is selected.
    int SelectedIndex() const { return m_selected; }
    void Select(int i);

    // The order the list keeps: true when a sorts before b.
    static bool SortsBefore(const QString& a, const QString& b);
    // The same order on texts held as UTF-8.
    static bool SortsBeforeUtf8(QByteArrayView a, QByteArrayView b);
    // entries in the order the list keeps; equal texts keep their order.
    static QStringList SortedEntries(QStringList entries);

    // QAbstractListModel
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

Q_SIGNALS:
    void SelectionChanged(int index);

private:
    EntryTexts m_items;
    int m_selected = -1;
};

} // namespace tw
