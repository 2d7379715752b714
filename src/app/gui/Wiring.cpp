#include "app/gui/Wiring.h"

#include "app/Controller.h"
#include "forms/gui/MainWindow.h"

namespace tw {

void WireWindow(MainWindow& window, Controller& controller)
{
    auto& c = controller;
    auto& w = window;
    auto raise = [&c](UserEvent e) { c.Handle(e); };
    QObject::connect(&w, &MainWindow::ButtonsPressed, &c, [raise](int b, int s, double x, double wd) { raise(TransportPress{b, s, x, wd}); });
    QObject::connect(&w, &MainWindow::MoreButtonsPressed, &c, [raise](int b, int s, double x, double wd) { raise(MorePress{b, s, x, wd}); });
    QObject::connect(&w, &MainWindow::RulerPressed, &c, [raise](int b, int s, double x) { raise(RulerPress{b, s, x}); });
    QObject::connect(&w, &MainWindow::Resized, &c, [raise] { raise(Resize{}); });
    QObject::connect(&w, &MainWindow::CloseRequested, &c, [raise] { raise(CloseRequest{}); });
    QObject::connect(&w, &MainWindow::KeyDown, &c, [raise](int k, int s) { raise(KeyPress{k, s}); });
    QObject::connect(&w, &MainWindow::CaptionBoxFocusChanged, &c, [raise](bool f) { raise(CaptionBoxFocus{f}); });
    QObject::connect(&w, &MainWindow::StoreClicked, &c, [raise] { raise(Chosen{{Op::StoreEntry}}); });
    QObject::connect(&w, &MainWindow::PlayClicked, &c, [raise] { raise(Chosen{{Op::PlaySelectedEntry}}); });
    QObject::connect(&w, &MainWindow::DeleteClicked, &c, [raise] { raise(Chosen{{Op::DeleteEntry}}); });
    QObject::connect(&w, &MainWindow::ClearClicked, &c, [raise] { raise(Chosen{{Op::ClearEntries}}); });
    QObject::connect(&w, &MainWindow::EntryDoubleClicked, &c, [raise] { raise(Chosen{{Op::PlaySelectedEntry}}); });
    QObject::connect(&w, &MainWindow::FreeSurfaceMouseUp, &c, [raise](int b, int s, int x, int y) { raise(SurfaceRelease{b, s, x, y}); });
    QObject::connect(&w, &MainWindow::MenuTOC, &c, [raise] { raise(Chosen{{Op::CopyToc}}); });
    QObject::connect(&w, &MainWindow::MenuEDL, &c, [raise] { raise(Chosen{{Op::CopyEdl}}); });
    QObject::connect(&w, &MainWindow::MenuOnTop, &c, [raise] { raise(Chosen{{Op::StayOnTop}}); });
    QObject::connect(&w, &MainWindow::MenuExportLabels, &c, [raise] { raise(Chosen{{Op::ExportLabels}}); });
    QObject::connect(&w, &MainWindow::MenuImportLabels, &c, [raise] { raise(Chosen{{Op::ImportLabels}}); });
    QObject::connect(&w, &MainWindow::MenuSpeed, &c, [raise](int percent) { raise(Chosen{{Op::Speed, percent}}); });
    QObject::connect(&w, &MainWindow::VolumeWheel, &c, [raise](int n) { raise(WheelTurn{n}); });
    QObject::connect(&w, &MainWindow::DiscDropped, &c, [raise](const QString& path) { raise(Drop{path}); });
}

} // namespace tw
