#pragma once
// The rows of the window of every disc's passages: one passage a row in six columns (disc,
// track, start, end, loop, caption), sorted by any column and narrowed by a search. The model
// owns the passages and their order; PassageFilter only hides the rows the search does not
// match, so a keystroke never sorts anything again.

#include "editlist/AllPassages.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <vector>

namespace tw {

class PassageModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DiscColumn, TrackColumn, StartColumn, EndColumn, LoopColumn, CaptionColumn, ColumnCount };

    explicit PassageModel(std::vector<Passage> passages, QObject* parent = nullptr);

    const Passage& PassageAt(int row) const { return m_passages[size_t(m_order[size_t(row)])]; }
    // Whether the row's caption or disc name holds needle, which is already case-folded.
    bool Matches(int row, const QString& foldedNeedle) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Stable: rows that compare equal keep the order they had, the file's order at first.
    void sort(int column, Qt::SortOrder order) override;

private:
    std::vector<Passage> m_passages;
    std::vector<int> m_order;           // row -> index in m_passages
    std::vector<QString> m_foldedName;  // per passage: the disc's name, case-folded
    std::vector<QString> m_foldedCaption;
};

// The search over a PassageModel: a row shows when its caption or its disc's name holds the
// text, whatever the letter case. Sorting is asked of the model itself.
class PassageFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit PassageFilter(PassageModel* model, QObject* parent = nullptr);
    void SetSearch(const QString& text);
    void sort(int column, Qt::SortOrder order) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    PassageModel* m_model;
    QString m_needle; // case-folded
};

} // namespace tw
