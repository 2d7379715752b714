/*
 * Filters the window's raised events through a predicate and appends the values of those it takes
 * to the spy itself, which is the list a test reads.
 */
#include "EventSpy.h"

#include "forms/gui/MainWindow.h"

namespace tw {

QVariantList Values(const UserEvent& event)
{
    // Resize and CloseRequest give empty lists, yet each still adds an entry, so the spy's count
    // stays right. A Chosen gives its number alone, so two operations with equal numbers look the
    // same here.
    return std::visit(Each{
                          [](const TransportPress& e) { return QVariantList{e.Button, e.Shift, e.XTwips, e.WidthTwips}; },
                          [](const MorePress& e) { return QVariantList{e.Button, e.Shift, e.XTwips, e.WidthTwips}; },
                          [](const RulerPress& e) { return QVariantList{e.Button, e.Shift, e.X}; },
                          [](const SurfaceRelease& e) { return QVariantList{e.Button, e.Shift, e.XTwips, e.YTwips}; },
                          [](const KeyPress& e) { return QVariantList{e.Code, e.Shift}; },
                          [](const Chosen& e) { return QVariantList{e.What.Number}; },
                          [](const WheelTurn& e) { return QVariantList{e.Notches}; },
                          [](const CaptionBoxFocus& e) { return QVariantList{e.Focused}; },
                          [](const MarkTimesTyping& e) { return QVariantList{int(e.What), e.Text}; },
                          [](const Resize&) { return QVariantList{}; },
                          [](const CloseRequest&) { return QVariantList{}; },
                          [](const Drop& e) { return QVariantList{e.Path}; },
                      },
                      event);
}

EventSpy::EventSpy(MainWindow* window, Op op)
    : EventSpy(window, [op](const UserEvent& e) {
          // For any other kind of event get_if gives null, and the && below stops before reading
          // through it.
          const auto* chosen = std::get_if<Chosen>(&e);
          return chosen && chosen->What.Name == op;
      })
{
}

EventSpy::EventSpy(MainWindow* window, std::function<bool(const UserEvent&)> takes)
{
    // The lambda owns the predicate, since the parameter is gone once the constructor returns;
    // with this as context, the connection ends with the spy.
    connect(window, &MainWindow::Raised, this, [this, takes = std::move(takes)](const UserEvent& e) {
        if (!takes(e))
            return;
        append(Values(e));
        // An unset Then must be skipped, as calling an empty std::function throws.
        if (Then)
            Then();
    });
}

} // namespace tw
