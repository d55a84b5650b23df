// The floor: an empty Qt Widgets window of a given client size, shown and
// painted once, then the process stops. Usage: bench_bare WIDTH HEIGHT
#include "firstpaint.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 406;
    const int height = argc > 2 ? std::atoi(argv[2]) : 403;
    QWidget window;
    window.resize(width, height);
    stopAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
