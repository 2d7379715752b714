/*
 * Builds a search box, a table and a count over a model and a filter of its own. Typed text goes
 * to the filter and the count is then refreshed, while a header click goes through the filter to
 * the model's sort. Enter, Play and a double click all end in Choose, which turns the shown row
 * into the model's row, keeps a copy of the passage, emits it and closes the window as accepted.
 * AskPassage runs the window modally and reads that copy afterwards.
 */
#include "forms/gui/PassageListWindow.h"

#include "forms/gui/PassageModel.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tw {

// The filter is built from m_model, so the model has to be initialized first, which the order of
// the members in the class ensures.
PassageListWindow::PassageListWindow(std::vector<Passage> passages, QWidget* parent)
    : QDialog(parent)
    , m_model(new PassageModel(std::move(passages), this))
    , m_filter(new PassageFilter(m_model, this))
    , m_search(new QLineEdit(this))
    , m_table(new QTableView(this))
    , m_count(new QLabel(this))
{
    setObjectName(u"dlgAllPassages"_s);
    setWindowTitle(u"All Passages"_s);
    setAccessibleName(u"All Passages"_s);
    setAccessibleDescription(u"Every passage stored for every disc. Type to search; Enter plays the passage."_s);

    m_search->setObjectName(u"txtSearch"_s);
    m_search->setPlaceholderText(u"Search captions and disc titles"_s);
    m_search->setAccessibleName(u"Search passages"_s);
    m_search->setClearButtonEnabled(true);
    auto* searchLabel = new QLabel(u"&Search:"_s, this);
    searchLabel->setBuddy(m_search);

    m_table->setObjectName(u"tblPassages"_s);
    m_table->setAccessibleName(u"Passages of every disc"_s);
    m_table->setModel(m_filter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false); // Tab leaves the table, for the search and the buttons
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // Rows of one height, known without measuring any: a list of many thousand opens at once.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setStretchLastSection(true);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // Column widths are counted in digits, so they follow the font. The model must be set by now:
    // without it the header has no sections and resizeSection would do nothing.
    const int digit = fontMetrics().horizontalAdvance(u'0');
    columns->resizeSection(PassageModel::DiscColumn, 24 * digit);
    columns->resizeSection(PassageModel::TrackColumn, 6 * digit);
    columns->resizeSection(PassageModel::StartColumn, 9 * digit);
    columns->resizeSection(PassageModel::EndColumn, 13 * digit);
    columns->resizeSection(PassageModel::LoopColumn, 5 * digit);
    // Without an indicator the rows stand in the file's order, disc after disc.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, so the indicator has to be
    // cleared before this. The column -1 then reaches PassageModel::sort, which takes it as
    // unsorted.
    m_table->setSortingEnabled(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* play = buttons->addButton(u"&Play"_s, QDialogButtonBox::AcceptRole);
    play->setObjectName(u"butPlayPassage"_s);
    // Enter in the search box presses this button, and so leads to Choose.
    play->setDefault(true);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setObjectName(u"butClosePassages"_s);
    // Connected to Choose rather than accept, so the window cannot close as accepted without a
    // passage.
    connect(buttons, &QDialogButtonBox::accepted, this, &PassageListWindow::Choose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_count->setObjectName(u"lblPassageCount"_s);
    auto* layout = new QVBoxLayout(this);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(m_search, 1);
    layout->addLayout(searchRow);
    layout->addWidget(m_table, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_count, 1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    setTabOrder(m_search, m_table);

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The filter goes first, because ShowCount reads the number of rows it leaves.
        m_filter->SetSearch(text);
        ShowCount();
    });
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_table->setCurrentIndex(index);
        Choose();
    });
    m_search->installEventFilter(this);
    ShowCount();
    resize(100 * digit, 30 * m_table->verticalHeader()->defaultSectionSize());
    m_search->setFocus();
}

bool PassageListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows and the page keys in the search move through the table, so a search is
    // followed by a choice without leaving the box.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
            // With no row picked yet, any of the four keys only picks the first one. Passing Down
            // on as well could skip past it.
            if (!m_table->currentIndex().isValid() && m_filter->rowCount() > 0) {
                m_table->setCurrentIndex(m_filter->index(0, 0));
                return true;
            }
            // The table handles the key while the focus stays in the search; returning true keeps
            // the line edit from handling it too.
            QApplication::sendEvent(m_table, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PassageListWindow::Choose()
{
    // With no rows shown there is nothing to play, and the window stays open.
    if (m_filter->rowCount() == 0)
        return;
    QModelIndex current = m_table->currentIndex();
    // Enter after a search that left one passage, or with none picked yet: the first one shown.
    if (!current.isValid())
        current = m_filter->index(0, 0);
    // A shown row is not the model's row while a search hides some: if the first four are hidden,
    // shown row 0 is model row 4. The copy is stored before the signal, so a handler can already
    // read Chosen.
    m_chosen = m_model->PassageAt(m_filter->mapToSource(current).row());
    Q_EMIT PassageChosen(*m_chosen);
    accept();
}

// Compares the filtered rows with all the model's rows. A search without a match among 12 passages
// reads "0 of 12 passages", while the hint about storing one appears only when the model itself is
// empty.
void PassageListWindow::ShowCount()
{
    const int shown = m_filter->rowCount();
    const int all = m_model->rowCount();
    if (all == 0)
        m_count->setText(u"No passages are stored yet: store one, and it is listed here."_s);
    else if (shown == all)
        m_count->setText(all == 1 ? u"1 passage"_s : u"%1 passages"_s.arg(all));
    else
        m_count->setText(u"%1 of %2 passages"_s.arg(shown).arg(all));
}

std::optional<Passage> AskPassage(QWidget* parent, std::vector<Passage> passages)
{
    PassageListWindow window(std::move(passages), parent);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    // Accepted is reached only through Choose, so a passage is set here. It is copied into the
    // result before the window on the stack goes away.
    return window.Chosen();
}

} // namespace tw
