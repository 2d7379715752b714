#pragma once
// "All Passages": every stored passage of every disc in a table, sorted by any column and
// narrowed by a search as the user types; the passage chosen (Enter, a double click, Play) is
// handed back to be played. Keyboard first: the search has the focus, the arrows move through
// the table from either, Tab goes between them, Escape closes.

#include "editlist/AllPassages.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;

namespace tw {

class PassageFilter;
class PassageModel;

class PassageListWindow : public QDialog {
    Q_OBJECT
public:
    explicit PassageListWindow(std::vector<Passage> passages, QWidget* parent = nullptr);

    QLineEdit* Search() const { return m_search; }
    QTableView* Table() const { return m_table; }
    // The passage chosen, once the window was closed with a choice.
    const std::optional<Passage>& Chosen() const { return m_chosen; }

Q_SIGNALS:
    // The user asked to play passage; the window then closes.
    void PassageChosen(const tw::Passage& passage);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose();
    void ShowCount();

    PassageModel* m_model;
    PassageFilter* m_filter;
    QLineEdit* m_search;
    QTableView* m_table;
    QLabel* m_count;
    std::optional<Passage> m_chosen;
};

// Shows the window over parent; the passage chosen, none when it was closed without one.
std::optional<Passage> AskPassage(QWidget* parent, std::vector<Passage> passages);

} // namespace tw
