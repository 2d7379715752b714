/*
 * Holds the passages in the order they came and sorts only m_order, which leads from a row to a
 * passage. The folded texts and the sort keys are indexed by passage, so they stay valid whatever
 * the sort, and code that starts from a row must go through m_order first. The filter asks Matches
 * whether a row shows and hands sorting down to the model. The model announces each reordering as
 * a layout change, which the filter and the view follow.
 */
#include "forms/gui/PassageModel.h"

#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// A time text without its track when the track has a column of its own: "[02] 01:23.4" is
// "01:23.4" on track 2.
QString ClockPart(const QString& timeText)
{
    // In "[02] 01:23.4" the bracket is at 3, and the rest is trimmed to "01:23.4". A text without
    // a bracket comes back unchanged.
    const qsizetype close = timeText.indexOf(u']');
    return close >= 0 ? timeText.mid(close + 1).trimmed() : timeText;
}

int TrackOfText(const QString& timeText)
{
    const qsizetype close = timeText.indexOf(u']');
    // "[02] 01:23.4" has its bracket at 3, so the two characters from 1 are read and give 2. The
    // check for more than 1 keeps the slice from a negative or zero length; a text without a
    // readable number gives 0.
    return timeText.startsWith(u'[') && close > 1 ? QStringView(timeText).sliced(1, close - 1).trimmed().toInt() : 0;
}

} // namespace

PassageModel::PassageModel(std::vector<Passage> passages, QObject* parent)
    : QAbstractTableModel(parent)
    , m_passages(std::move(passages))
{
    const size_t n = m_passages.size();
    m_order.resize(n);
    m_foldedName.reserve(n);
    m_foldedCaption.reserve(n);
    // The texts are folded once here, so a search or a sort by text need not fold them again for
    // each row.
    for (size_t i = 0; i < n; ++i) {
        m_order[i] = int(i);
        m_foldedName.push_back(m_passages[i].DiscName().toCaseFolded());
        m_foldedCaption.push_back(m_passages[i].Caption.toCaseFolded());
    }
}

bool PassageModel::Matches(int row, const QString& foldedNeedle) const
{
    // The folded lists go by passage, not by row. The row must be in range, as nothing checks it
    // here.
    const size_t i = size_t(m_order[size_t(row)]);
    return m_foldedCaption[i].contains(foldedNeedle) || m_foldedName[i].contains(foldedNeedle);
}

int PassageModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_order.size());
}

int PassageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PassageModel::data(const QModelIndex& index, int role) const
{
    // PassageAt does not check its row, so this has to come before it.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Passage& p = PassageAt(index.row());
    if (role == Qt::ToolTipRole && index.column() == DiscColumn) {
        QString tip = p.DiscName();
        if (!p.Performer.isEmpty())
            tip += u" \u2014 "_s + p.Performer;
        return QString(tip + u"\nDisc "_s + p.DiscId);
    }
    if (role == Qt::TextAlignmentRole && index.column() == TrackColumn)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    // For a passage on track 2, an end of "[02] 00:10.0" shows as "00:10.0" and one of "[03]
    // 00:10.0" shows whole. An end without a track counts as track 0 and is shown as it stands.
    switch (Column(index.column())) {
    case DiscColumn: return p.DiscName();
    case TrackColumn: return p.Track > 0 ? QString::number(p.Track) : QString();
    case StartColumn: return ClockPart(p.Start);
    // An end on the start's track is a time in it; one on a later track says which.
    case EndColumn: return TrackOfText(p.End) == p.Track ? ClockPart(p.End) : p.End;
    case LoopColumn:
        if (role == Qt::AccessibleTextRole)
            return p.Looped ? u"looped"_s : u"not looped"_s;
        return p.Looped ? u"L"_s : QString();
    case CaptionColumn: return p.Caption;
    case ColumnCount: break;
    }
    return {};
}

QVariant PassageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The names must stand in the order of the Column enum, which indexes them.
    static const QString names[] = {u"Disc"_s, u"Track"_s, u"Start"_s, u"End"_s, u"Loop"_s, u"Caption"_s};
    return section >= 0 && section < ColumnCount ? names[section] : QVariant();
}

void PassageModel::sort(int column, Qt::SortOrder order)
{
    // Keys worked out once, so that the sort compares numbers or ready folded texts.
    std::vector<qint64> number;
    const std::vector<QString>* text = nullptr;
    // No column (the view's first call, before any header was clicked): the file's order.
    const bool unsorted = column < 0 || column >= ColumnCount;
    switch (unsorted ? ColumnCount : Column(column)) {
    case DiscColumn: text = &m_foldedName; break;
    case CaptionColumn: text = &m_foldedCaption; break;
    case TrackColumn:
    case StartColumn:
    case EndColumn:
    case LoopColumn:
        // One key for each passage, in the order of m_passages, so the comparison can index the
        // keys with the values held in m_order. Track and Start share the key of the start time.
        number.reserve(m_passages.size());
        for (const Passage& p : m_passages) {
            switch (Column(column)) {
            case EndColumn: number.push_back(TimeTextOrder(p.End)); break;
            case LoopColumn: number.push_back(p.Looped ? 1 : 0); break;
            // The track's passages in the order they start.
            default: number.push_back(TimeTextOrder(p.Start)); break;
            }
        }
        break;
    case ColumnCount: break;
    }
    const bool down = order == Qt::DescendingOrder;
    // Descending order swaps the operands instead of negating the result. Negation would put two
    // equal keys each before the other, which std::stable_sort does not allow; with the swap they
    // keep the file's order in both directions.
    const auto before = [&](int a, int b) {
        const size_t x = size_t(down ? b : a);
        const size_t y = size_t(down ? a : b);
        if (unsorted)
            return false;
        if (text)
            return (*text)[x] < (*text)[y];
        return number[x] < number[y];
    };

    // Comes before the persistent indexes are read, because a listener such as the proxy may
    // create more of them in answer to it.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    // Notes the passage behind each persistent index while m_order still has the old rows;
    // afterwards this could no longer be found out.
    std::vector<int> passageOf;
    passageOf.reserve(size_t(persistent.size()));
    for (const QModelIndex& i : persistent)
        passageOf.push_back(m_order[size_t(i.row())]);
    // Back to the file's order first, so that equal keys keep it whichever column sorted last.
    std::iota(m_order.begin(), m_order.end(), 0);
    // Sorting by Loop after Caption therefore lists the looped passages in the file's order, not
    // by caption.
    std::stable_sort(m_order.begin(), m_order.end(), before);
    if (!persistent.isEmpty()) {
        // The inverse of m_order: with {2, 0, 1}, passage 0 is now in row 1, so an index that
        // pointed at passage 0 moves there and a selection stays on its passage.
        std::vector<int> rowOf(m_order.size());
        for (size_t r = 0; r < m_order.size(); ++r)
            rowOf[size_t(m_order[r])] = int(r);
        QModelIndexList moved;
        moved.reserve(persistent.size());
        for (qsizetype k = 0; k < persistent.size(); ++k)
            moved.append(index(rowOf[size_t(passageOf[size_t(k)])], persistent[k].column()));
        changePersistentIndexList(persistent, moved);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

PassageFilter::PassageFilter(PassageModel* model, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_model(model)
{
    setSourceModel(model);
}

void PassageFilter::SetSearch(const QString& text)
{
    // Trimmed and folded like the model's texts, so " SOLO " and "solo" are the same needle and
    // the second causes no new filtering.
    const QString needle = text.trimmed().toCaseFolded();
    if (needle == m_needle)
        return;
    m_needle = needle;
    // One layout change for the whole table, rather than one signal per run of hidden rows.
    invalidate();
}

// Replaces the proxy's own sorting. The proxy keeps the source's order among the rows it shows, so
// sorting the model is enough.
void PassageFilter::sort(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
}

bool PassageFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    Q_UNUSED(sourceParent);
    return m_needle.isEmpty() || m_model->Matches(sourceRow, m_needle);
}

} // namespace tw
