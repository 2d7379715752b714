/*
 * Turns the table of popup lines into one menu and every triggered action into a Raised signal.
 * The constructor walks the table once; AddLine picks what to build by the line's kind, and
 * actions whose state changes later are kept in lists by role. The setters walk those lists and
 * compare the value stored in each action with the one they are given. They raise nothing, because
 * the connections listen to triggered, which setChecked does not emit. The table's order counts: a
 * line for the last submenu joins the speed or loop submenu made most recently before it.
 */
#include "forms/gui/MenuTree.h"

#include <QAction>
#include <QActionGroup>
#include <QSignalBlocker>

#include "player/LoopPractice.h"
#include "device/CdDevice.h"
#include "player/Pitch.h"

using namespace Qt::StringLiterals;

namespace tw {

MenuTree::MenuTree(QWidget* owner, std::span<const int> speedSteps)
    : QObject(owner), m_menu(new QMenu(owner))
{
    m_menu->setObjectName(u"mnuMain"_s);
    for (const MenuLine& line : PopupLines())
        AddLine(line, speedSteps);
    // Must follow the loop, since it reaches only actions already gathered in m_needDisc. Those
    // lines stay disabled until the setter is called with true.
    SetDiscLinesEnabled(false);
}

void MenuTree::AddLine(const MenuLine& line, std::span<const int> speedSteps)
{
    const QString name = QString::fromUtf16(line.ObjectName);
    const QString text = QString::fromUtf16(line.Text);
    const Operation operation{line.Operation};
    switch (line.Kind) {
    case LineKind::Separator:
        m_menu->addSeparator()->setObjectName(name);
        return;
    case LineKind::SpeedSteps:
        AddSpeedSteps(line, speedSteps);
        return;
    case LineKind::LoopChoices:
        AddLoopChoices(line);
        return;
    case LineKind::InLastSubmenu: {
        // Falls back to the top menu when no submenu was remembered yet. AddPitchSteps does not
        // set m_lastSubmenu, so a line of this kind after the pitch steps still joins the speed or
        // loop submenu before them.
        QMenu* submenu = m_lastSubmenu ? m_lastSubmenu : m_menu;
        submenu->addSeparator();
        QAction* action = submenu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, operation] { Q_EMIT Raised(Chosen{operation}); });
        return;
    }
    case LineKind::PitchSteps:
        AddPitchSteps(line);
        return;
    case LineKind::Item:
    case LineKind::NeedsDisc: {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(name);
        if (line.Kind == LineKind::NeedsDisc)
            m_needDisc.append(action);
        connect(action, &QAction::triggered, this, [this, operation] { Q_EMIT Raised(Chosen{operation}); });
        return;
    }
    case LineKind::Checkable: {
        QAction* action = m_menu->addAction(text);
        action->setObjectName(name);
        action->setCheckable(true);
        // CheckableLine returns the first action stored for an operation, so an operation should
        // have one checkable line: the mark of a second would be neither read nor set.
        m_checkable.emplace_back(line.Operation, action);
        connect(action, &QAction::triggered, this, [this, action, operation](bool checkedNow) {
            // A checkable action flips its own mark before it reports the choice; the core
            // reads the mark as it was and sets it afterwards, so the flip is undone here first.
            const QSignalBlocker block(action);
            // With the mark off, a click arrives with checkedNow true and the mark goes back to
            // off, so a handler of Raised that calls Checked reads false. The blocker silences the
            // action alone; Raised comes from this object and still gets out.
            action->setChecked(!checkedNow);
            Q_EMIT Raised(Chosen{operation});
        });
        return;
    }
    }
}

void MenuTree::AddSpeedSteps(const MenuLine& line, std::span<const int> speedSteps)
{
    QMenu* submenu = m_menu->addMenu(QString::fromUtf16(line.Text));
    submenu->setObjectName(QString::fromUtf16(line.ObjectName));
    m_lastSubmenu = submenu;
    auto* group = new QActionGroup(this);
    // Lets the group stand with no mark at all, as SetSpeedChecked leaves it when the speed is not
    // one of the steps: with steps 50, 75 and 100, a speed of 80 marks none.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const int percent : speedSteps) {
        const QString text = percent == 100 ? u"100% (normal)"_s : QString::number(percent) + u'%';
        QAction* step = submenu->addAction(text);
        step->setObjectName(submenu->objectName() + QString::number(percent));
        step->setCheckable(true);
        // The percent is kept twice: here for SetSpeedChecked to compare, and in the operation
        // that the click raises.
        step->setData(percent);
        group->addAction(step);
        m_steps.append(step);
        const Operation operation{line.Operation, percent};
        connect(step, &QAction::triggered, this, [this, operation] { Q_EMIT Raised(Chosen{operation}); });
    }
}

// The value goes into the action's data, where SetLoopChecked finds it, and into the operation
// raised. Naming the action and adding it to a list are left to the caller, as passes and waits
// have a list each.
QAction* MenuTree::AddChoice(QMenu* submenu, QActionGroup* group, const QString& text, Op operation, int value)
{
    QAction* choice = submenu->addAction(text);
    choice->setCheckable(true);
    choice->setData(value);
    group->addAction(choice);
    const Operation chosen{operation, value};
    connect(choice, &QAction::triggered, this, [this, chosen] { Q_EMIT Raised(Chosen{chosen}); });
    return choice;
}

// Builds two independent groups in one submenu, so one mark for the passes and one for the wait
// stand side by side. The table line gives only the text and name; the operations are fixed here,
// one for each group.
void MenuTree::AddLoopChoices(const MenuLine& line)
{
    QMenu* submenu = m_menu->addMenu(QString::fromUtf16(line.Text));
    submenu->setObjectName(QString::fromUtf16(line.ObjectName));
    m_lastSubmenu = submenu;
    auto* passes = new QActionGroup(this);
    for (const int n : LoopPassChoices()) {
        const QString text = n == 0 ? u"Repeat Forever"_s : u"Pause After %1 Repeats"_s.arg(n);
        QAction* choice = AddChoice(submenu, passes, text, Op::LoopPasses, n);
        choice->setObjectName(submenu->objectName() + u"Passes"_s + QString::number(n));
        m_loopPasses.append(choice);
    }
    submenu->addSeparator();
    auto* waits = new QActionGroup(this);
    for (const int ms : LoopWaitChoices()) {
        // The division drops fractions: 2000 reads as 2 s, but 1500 would read as 1 s, so the text
        // is exact only for multiples of 1000.
        const QString text = ms == 0 ? u"No Wait"_s : u"Wait %1 s Before Each Repeat"_s.arg(ms / 1000);
        QAction* choice = AddChoice(submenu, waits, text, Op::LoopWait, ms);
        choice->setObjectName(submenu->objectName() + u"Wait"_s + QString::number(ms));
        m_loopWaits.append(choice);
    }
    // Marks the lines whose value is 0 in both groups, repeating forever without a wait. It has to
    // come after both loops have filled the lists.
    SetLoopChecked(0, 0);
}

void MenuTree::SetLoopChecked(int passes, int waitMs)
{
    for (QAction* choice : std::as_const(m_loopPasses))
        choice->setChecked(choice->data().toInt() == passes);
    for (QAction* choice : std::as_const(m_loopWaits))
        choice->setChecked(choice->data().toInt() == waitMs);
}

void MenuTree::AddPitchSteps(const MenuLine& line)
{
    QMenu* submenu = m_menu->addMenu(QString::fromUtf16(line.Text));
    submenu->setObjectName(QString::fromUtf16(line.ObjectName));
    auto* group = new QActionGroup(this);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Both ends of the range are included. A negative step keeps its sign in the object name, so
    // -3 and 3 get different names.
    for (int semitones = CdDevice::PitchMin; semitones <= CdDevice::PitchMax; ++semitones) {
        QAction* step = submenu->addAction(PitchStepText(semitones));
        step->setObjectName(submenu->objectName() + QString::number(semitones));
        step->setCheckable(true);
        step->setData(semitones);
        group->addAction(step);
        m_pitchSteps.append(step);
        const Operation operation{line.Operation, semitones};
        connect(step, &QAction::triggered, this, [this, operation] { Q_EMIT Raised(Chosen{operation}); });
    }
}

void MenuTree::PopUp(QPoint screenPx)
{
    // The menu runs its own event loop here, and the chosen line's Raised is emitted before exec
    // returns. The action that exec returns is therefore not needed.
    m_menu->exec(screenPx);
}

// Gives null for an operation without a checkable line; Checked then answers false and SetChecked
// does nothing.
QAction* MenuTree::CheckableLine(Op op) const
{
    for (const auto& [name, action] : m_checkable)
        if (name == op)
            return action;
    return nullptr;
}

bool MenuTree::Checked(Op op) const
{
    const QAction* line = CheckableLine(op);
    return line && line->isChecked();
}

void MenuTree::SetChecked(Op op, bool checked)
{
    if (QAction* line = CheckableLine(op))
        line->setChecked(checked);
}

void MenuTree::SetDiscLinesEnabled(bool enabled)
{
    for (QAction* line : std::as_const(m_needDisc))
        line->setEnabled(enabled);
}

void MenuTree::SetSpeedChecked(int percent)
{
    for (QAction* step : std::as_const(m_steps))
        step->setChecked(step->data().toInt() == percent);
}

void MenuTree::SetPitchChecked(int semitones)
{
    for (QAction* step : std::as_const(m_pitchSteps))
        step->setChecked(step->data().toInt() == semitones);
}

} // namespace tw
