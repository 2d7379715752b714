#include "app/gui/Wiring.h"

#include "app/Controller.h"
#include "forms/gui/MainWindow.h"

namespace tw {

void WireWindow(MainWindow& window, Controller& controller)
{
    QObject::connect(&window, &MainWindow::Raised, &controller, &Controller::Handle);
}

} // namespace tw
