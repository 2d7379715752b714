#pragma once
// The one place where the window's events meet the controller.

namespace tw {

class Controller;
class MainWindow;

void WireWindow(MainWindow& window, Controller& controller);

} // namespace tw
