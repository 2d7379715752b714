#include "app/gui/Wiring.h"

#include "app/Controller.h"
#include "forms/gui/MainWindow.h"

namespace tw {

void WireWindow(MainWindow& window, Controller& controller)
{
    QObject::connect(&window, &MainWindow::ButtonsPressed, &controller, &Controller::ButtonsPressed);
    QObject::connect(&window, &MainWindow::MoreButtonsPressed, &controller, &Controller::MoreButtonsPressed);
    QObject::connect(&window, &MainWindow::RulerPressed, &controller, &Controller::RulerPressed);
    QObject::connect(&window, &MainWindow::Resized, &controller, &Controller::Resized);
    QObject::connect(&window, &MainWindow::CloseRequested, &controller, &Controller::QueryUnload);
    QObject::connect(&window, &MainWindow::KeyDown, &controller, &Controller::KeyDown);
    QObject::connect(&window, &MainWindow::CaptionBoxFocusChanged, &controller, &Controller::CaptionBoxFocusChanged);
    QObject::connect(&window, &MainWindow::StoreClicked, &controller, &Controller::StoreClicked);
    QObject::connect(&window, &MainWindow::PlayClicked, &controller, &Controller::PlayClicked);
    QObject::connect(&window, &MainWindow::DeleteClicked, &controller, &Controller::DeleteClicked);
    QObject::connect(&window, &MainWindow::ClearClicked, &controller, &Controller::ClearClicked);
    QObject::connect(&window, &MainWindow::EntryDoubleClicked, &controller, &Controller::PlayClicked);
    QObject::connect(&window, &MainWindow::FreeSurfaceMouseUp, &controller, &Controller::FreeSurfaceMouseUp);
    QObject::connect(&window, &MainWindow::MenuTOC, &controller, &Controller::MenuTOC);
    QObject::connect(&window, &MainWindow::MenuEDL, &controller, &Controller::MenuEDL);
    QObject::connect(&window, &MainWindow::MenuOnTop, &controller, &Controller::MenuOnTop);
    QObject::connect(&window, &MainWindow::MenuExportLabels, &controller, &Controller::MenuExportLabels);
    QObject::connect(&window, &MainWindow::MenuImportLabels, &controller, &Controller::MenuImportLabels);
    QObject::connect(&window, &MainWindow::MenuSpeed, &controller, &Controller::MenuSpeed);
    QObject::connect(&window, &MainWindow::VolumeWheel, &controller, &Controller::VolumeWheel);
    QObject::connect(&window, &MainWindow::DiscDropped, &controller, &Controller::DiscDropped);
}

} // namespace tw
