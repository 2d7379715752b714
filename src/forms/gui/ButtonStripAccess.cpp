/*
 * Gives a strip's painted cells, which are no widgets, an accessible object each. Qt asks the
 * factory for a strip's interface and gets a StripAccessible, which registers one
 * StripCellAccessible per cell and keeps their ids until it is destroyed. The cells store only the
 * strip and their number: name, place and focus are read from the strip when asked for, and
 * actions go through PressCell, so they arrive as the same signal as a mouse press.
 */
#include "forms/gui/ButtonStripAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include "forms/gui/ButtonStrip.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// One cell of a strip, as a push button.
class StripCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    StripCellAccessible(ButtonStrip* strip, int cell) : m_strip(strip), m_cell(cell) { }

    // False once the strip is destroyed, as the guarded pointer then reads null.
    bool isValid() const override { return m_strip; }
    // No QObject stands behind a cell, so it is known to Qt only by the id it was registered
    // under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip ? m_strip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_strip ? QAccessible::queryAccessibleInterface(m_strip) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!m_strip || t != QAccessible::Name)
            return {};
        return ButtonStrip::CellText(m_strip->StripKind(), m_cell);
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!m_strip)
            return {};
        const QRect r = m_strip->CellRect(m_cell);
        // Assistive tools work in screen coordinates, CellRect in the strip's own.
        return QRect(m_strip->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // One cell at most is focused, the same one the strip's focusChild returns.
        state.focused = m_strip && m_strip->hasFocus() && m_strip->CurrentCell() == m_cell;
        state.invisible = !m_strip || !m_strip->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt reaches the actions only through this call. The cast matters: the action interface is
        // the second base, so its address differs from that of the object, and a void pointer
        // can't be adjusted later.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // JUMP's longer jumps, which the mouse asks for with the right and middle buttons, are
    // actions of their own after the press.
    QStringList actionNames() const override
    {
        if (IsJump())
            return {pressAction(), JumpSixAction(), JumpTwelveAction()};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!m_strip)
            return;
        // Names are matched against the same functions actionNames lists them from; an unknown
        // name does nothing.
        if (name == pressAction())
            m_strip->PressCell(m_cell);
        else if (IsJump() && name == JumpSixAction())
            m_strip->PressCell(m_cell, 0, 2);
        else if (IsJump() && name == JumpTwelveAction())
            m_strip->PressCell(m_cell, 0, 4);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    bool IsJump() const
    {
        // The kind has to be checked too, since cell 1 of the other strip is ZOOM.
        return m_strip && m_strip->StripKind() == ButtonStrip::Kind::Transport && m_cell == ButtonStrip::JumpCell;
    }
    static QString JumpSixAction() { return u"Jump back 6 s"_s; }
    static QString JumpTwelveAction() { return u"Jump back 12 s"_s; }

    // Clears itself when the strip is destroyed, so every use tests it first.
    QPointer<ButtonStrip> m_strip;
    int m_cell;
};

// The strip itself, as the tool bar that holds its cells.
class StripAccessible : public QAccessibleWidget {
public:
    explicit StripAccessible(ButtonStrip* strip) : QAccessibleWidget(strip, QAccessible::ToolBar)
    {
        // Qt owns an interface once it is registered. Appending in order makes the index in
        // m_cells the cell number, which child and focusChild rely on.
        for (int i = 0; i < ButtonStrip::CellCount(strip->StripKind()); ++i)
            m_cells.append(QAccessible::registerAccessibleInterface(new StripCellAccessible(strip, i)));
    }
    ~StripAccessible() override
    {
        for (QAccessible::Id id : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(m_cells.size()); }
    QAccessibleInterface* child(int index) const override
    {
        // The range check also takes the -1 that CellAt gives for no cell and turns it into null.
        return index >= 0 && index < m_cells.size() ? QAccessible::accessibleInterface(m_cells[index])
                                                    : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int i = 0; i < m_cells.size(); ++i) {
            // Looked up by id each time, as the list holds no pointers.
            if (QAccessible::accessibleInterface(m_cells[i]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        // Goes through CellAt, so a tool pointing at the screen finds the cell a mouse press there
        // would.
        return child(strip->CellAt(strip->mapFromGlobal(QPoint(x, y)).x()));
    }
    QAccessibleInterface* focusChild() const override
    {
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        return strip->hasFocus() ? child(strip->CurrentCell()) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        const auto* strip = static_cast<const ButtonStrip*>(widget());
        return strip->StripKind() == ButtonStrip::Kind::Transport ? u"Transport"_s
                                                                  : u"Help, zoom and edit"_s;
    }

private:
    QList<QAccessible::Id> m_cells;
};

QAccessibleInterface* StripAccessibleFactory(const QString& className, QObject* object)
{
    // Qt offers the factory the class names up an object's inheritance chain, so null lets it try
    // further. The match on the name is what makes the cast to ButtonStrip valid.
    if (className == QLatin1String(ButtonStrip::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new StripAccessible(static_cast<ButtonStrip*>(object));
    return nullptr;
}

} // namespace

void InstallStripAccessibility()
{
    // A static's initialiser runs once, so further strips don't install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(StripAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tw
