// The cost of waking alone, for the steady-state benchmark: a Qt window of the player's size
// whose only work is a timer five times a second (the rate of the player's status passes) that
// does nothing. Built by bench_state.sh:
//   g++ -O2 -fPIC idle_floor.cpp -o idle_floor $(pkg-config --cflags --libs Qt6Widgets)
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(598, 65);
    window.setWindowTitle(QStringLiteral("[01] 00:00"));
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(200);
    return app.exec();
}
