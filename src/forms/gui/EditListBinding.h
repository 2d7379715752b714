#pragma once
// Ties the edit list's view to its model. The model is the one store and holds the selection:
// the view follows the model's selection and reports the user's choice back to it, and a double
// click selects the entry under the pointer, then asks for it to be played.

#include <QObject>
#include <QPointer>

#include "player/UserEvent.h"

namespace tw {

class EditList;
class EditListView;

class EditListBinding : public QObject {
    Q_OBJECT
public:
    // Binds view, which owns this.
    explicit EditListBinding(EditListView* view);

    // The list the view shows; null for none.
    void SetList(EditList* list);

Q_SIGNALS:
    // Chosen PlaySelectedEntry, after the entry under the pointer has been selected in the model.
    void Raised(const tw::UserEvent& event);

private:
    EditListView* m_view;
    QPointer<EditList> m_list;
    bool m_syncing = false; // the view is being set from the model
};

} // namespace tw
