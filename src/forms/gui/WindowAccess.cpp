/*
 * Supplies Qt with accessible interfaces for the main window and the edit list through a factory
 * that matches class names. The list's interface makes one for an entry when it is first asked
 * for, registers it with Qt and keeps its id, so later questions about the same entry get the same
 * object. Entries hold a persistent index and a guarded view pointer, and so notice when their row
 * or the list has gone. Actions on an entry go back to the view and its selection model.
 */
#include "forms/gui/WindowAccess.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

#include "forms/gui/EditListView.h"
#include "forms/gui/MainWindow.h"
#include "forms/gui/WindowControls.h"

using namespace Qt::StringLiterals;

namespace tw {

namespace {

// The window as the frame it is; its title is the caption, which changes every second while a
// disc plays, so the name stays the program's and the caption is the description.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) { }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return u"ToneWell"_s;
        case QAccessible::Description: return widget()->windowTitle();
        default: return QAccessibleWidget::text(t);
        }
    }
};

// One entry of the list. It follows its entry while others come and go above it.
class EntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The plain index is turned into a persistent one, which the model keeps up to date as rows
    // are added and removed.
    EntryAccessible(EditListView* view, const QModelIndex& index) : m_view(view), m_index(index) { }

    int Row() const { return m_index.isValid() ? m_index.row() : -1; }

    // An entry dies in two ways: its view is destroyed, which clears the guarded pointer, or its
    // row is removed, which invalidates the index. A tool may still hold the interface then, so
    // the methods that use the view or the index test for this first.
    bool isValid() const override { return m_view && m_index.isValid(); }
    // An entry is a row of a model, with no QObject behind it; that is why it is registered and
    // looked up by id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid() || t != QAccessible::Name)
            return {};
        return m_index.data(Qt::DisplayRole).toString();
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect answers in viewport coordinates, while assistive tools expect screen
        // coordinates. Only the corner needs mapping; the size stays the same.
        const QRect r = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = m_view->selectionModel() && m_view->selectionModel()->isSelected(m_index);
        // An entry has focus only while the list itself has it; the current entry of a list
        // without focus is not reported as focused.
        state.focused = m_view->hasFocus() && m_view->currentIndex() == QModelIndex(m_index);
        // Enabled and visible are taken from the list as a whole.
        state.disabled = !m_view->isEnabled();
        state.invisible = !m_view->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action base lies at another address within the object than the
        // first base, and a void pointer carries no type by which the caller could correct it.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Play first, so that a tool's default action plays the entry; Toggle selects it or not.
    QStringList actionNames() const override { return {PlayAction(), toggleAction()}; }
    QString localizedActionDescription(const QString& name) const override
    {
        if (name == PlayAction())
            return u"Play the entry"_s;
        return QAccessibleActionInterface::localizedActionDescription(name);
    }
    void doAction(const QString& name) override
    {
        // A disabled list refuses actions from tools too.
        if (!isValid() || !m_view->isEnabled())
            return;
        if (name == PlayAction()) {
            m_view->PlayEntry(m_index);
        } else if (name == toggleAction() && m_view->selectionModel()) {
            const bool selected = m_view->selectionModel()->isSelected(m_index);
            // Either way the entry becomes the current one. Selecting drops any other selection:
            // with entry 2 selected, toggling 4 leaves only 4 selected, and toggling 4 again
            // leaves none selected but 4 still current.
            m_view->selectionModel()->setCurrentIndex(
                m_index, selected ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    static QString PlayAction() { return u"Play"_s; }

private:
    QPointer<EditListView> m_view;
    QPersistentModelIndex m_index;
};

// The edit list, whose children are its entries in order.
class EditListAccessible : public QAccessibleWidget {
public:
    explicit EditListAccessible(EditListView* view) : QAccessibleWidget(view, QAccessible::List) { }
    // Registered interfaces stay in Qt's keeping until they are deleted by id, so the list has to
    // remove its entries along with itself.
    ~EditListAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_entries))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const QAbstractItemModel* model = View()->model();
        return model ? model->rowCount() : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const QAbstractItemModel* model = View()->model();
        if (!model || index < 0 || index >= model->rowCount())
            return nullptr;
        // Clears out dead entries before the search, so the list of ids does not grow as rows come
        // and go.
        ForgetGoneEntries();
        // Compares the row each entry has now, not the one it was made for: an entry made for row
        // 3 is found as child 2 once a row above it is removed, and a new one is made for the row
        // now at 3.
        for (QAccessible::Id id : std::as_const(m_entries)) {
            auto* entry = static_cast<EntryAccessible*>(QAccessible::accessibleInterface(id));
            if (entry->Row() == index && entry->isValid())
                return entry;
        }
        auto* entry = new EntryAccessible(View(), model->index(index, 0));
        m_entries.append(QAccessible::registerAccessibleInterface(entry));
        return entry;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The pointer is matched against the known entries before it is cast, so an interface of
        // another kind gives -1. So does an entry whose row has gone, through Row.
        for (QAccessible::Id id : std::as_const(m_entries)) {
            if (QAccessible::accessibleInterface(id) == child)
                return static_cast<const EntryAccessible*>(child)->Row();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point comes in screen coordinates and indexAt wants them relative to the viewport.
        // Below the last entry the index is invalid and there is no child.
        const QModelIndex at = View()->indexAt(View()->viewport()->mapFromGlobal(QPoint(x, y)));
        return at.isValid() ? child(at.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = View()->currentIndex();
        return View()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    EditListView* View() const { return static_cast<EditListView*>(widget()); }
    // The entries whose row has gone are let go: a tool that still holds one finds it invalid.
    void ForgetGoneEntries() const
    {
        // Runs backwards, since removing an element shifts only those behind it, which have been
        // looked at already.
        for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
            if (!QAccessible::accessibleInterface(m_entries[i])->isValid()) {
                QAccessible::deleteAccessibleInterface(m_entries[i]);
                m_entries.removeAt(i);
            }
        }
    }

    // Mutable because child, a const method, adds and removes entries. An id is taken out together
    // with its interface, so the lookups do not meet one already deleted here.
    mutable QList<QAccessible::Id> m_entries;
};

// Null means that this factory has nothing to offer, and Qt goes on to look elsewhere, so other
// widgets keep their usual interfaces. The class name is what makes the casts valid.
QAccessibleInterface* WindowAccessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(MainWindow::staticMetaObject.className()))
        return new WindowAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String(EditListView::staticMetaObject.className()))
        return new EditListAccessible(static_cast<EditListView*>(object));
    return nullptr;
}

} // namespace

void InstallWindowAccessibility()
{
    // The initialiser of a local static runs once, on the first call, which keeps the factory from
    // being installed again.
    static const bool installed = [] {
        QAccessible::installFactory(WindowAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Needs captionBox and list already set, as BuildWindowControls leaves them.
void NameControlsForAssistiveTools(const WindowControls& controls)
{
    controls.captionBox->setAccessibleName(u"Caption"_s);
    controls.list->setAccessibleName(u"Edit list"_s);
}

} // namespace tw
