#pragma once
// What the main window raises, recorded as QSignalSpy records a signal: the events of one kind
// in the order they came, each as the list of its values (a KeyPress as {code, shift}, a
// Chosen as {its operation's number}, a Drop as {path}).

#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>
#include <utility>

#include "player/UserEvent.h"

namespace tw {

class MainWindow;

// Names a kind of event: EventSpy keys(&window, Kind<KeyPress>).
template <class Event>
inline constexpr std::in_place_type_t<Event> Kind{};

class EventSpy : public QObject, public QList<QVariantList> {
public:
    // Every event of the kind.
    template <class Event>
    EventSpy(MainWindow* window, std::in_place_type_t<Event>)
        : EventSpy(window, [](const UserEvent& e) { return std::holds_alternative<Event>(e); })
    {
    }
    // Every Chosen event whose operation is op, whatever its number.
    EventSpy(MainWindow* window, Op op);

    // Runs on each event recorded, once it is in the list: what a test does at that moment.
    std::function<void()> Then;

private:
    EventSpy(MainWindow* window, std::function<bool(const UserEvent&)> takes);
};

// An event's values, in the order its struct declares them.
QVariantList Values(const UserEvent& event);

} // namespace tw
