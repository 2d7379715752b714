#pragma once
// The popup menu, built line by line from the popup table (player/Bindings.h) and held as one
// stand-alone menu so that opening it never brings up a second window. Choosing a line raises
// the operation it names as a Chosen event; the check marks and which lines are enabled are
// the core's to set, so choosing a checkable line only reports the choice.

#include <QMenu>

class QActionGroup;

#include <span>
#include <utility>
#include <vector>

#include "player/Bindings.h"
#include "player/UserEvent.h"

namespace tw {

class MenuTree : public QObject {
    Q_OBJECT
public:
    // speedSteps: the Speed submenu's steps in percent, slowest first (100 is normal speed).
    MenuTree(QWidget* owner, std::span<const int> speedSteps);

    QMenu* Menu() const { return m_menu; }
    // Opens the menu with its corner at a screen point in pixels; returns when it closes.
    void PopUp(QPoint screenPx);

    // The check mark of the checkable line that runs op.
    bool Checked(Op op) const;
    void SetChecked(Op op, bool checked);
    // The lines that need a disc.
    void SetDiscLinesEnabled(bool enabled);
    void SetSpeedChecked(int percent);
    // The Loop submenu's marks: the passes (0: forever) and the wait in ms.
    void SetLoopChecked(int passes, int waitMs);
    void SetPitchChecked(int semitones);

Q_SIGNALS:
    void Raised(const tw::UserEvent& event);

private:
    // speedSteps: for a line of the speed steps.
    void AddLine(const MenuLine& line, std::span<const int> speedSteps);
    void AddSpeedSteps(const MenuLine& line, std::span<const int> speedSteps);
    void AddLoopChoices(const MenuLine& line);
    // A checkable line of an exclusive group in submenu, raising operation with value.
    QAction* AddChoice(QMenu* submenu, QActionGroup* group, const QString& text, Op operation, int value);
    void AddPitchSteps(const MenuLine& line);
    QAction* CheckableLine(Op op) const;

    QMenu* m_menu;
    std::vector<std::pair<Op, QAction*>> m_checkable;
    QList<QAction*> m_needDisc;
    QList<QAction*> m_steps;      // the speed's
    QList<QAction*> m_pitchSteps;
    QMenu* m_lastSubmenu = nullptr;
    QList<QAction*> m_loopPasses;
    QList<QAction*> m_loopWaits;
};

} // namespace tw
