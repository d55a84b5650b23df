// The floor: an empty Qt Widgets window of a given client size, shown and
// painted once, then the process stops. With --text it also shows one line of
// text, the floor of any window with words on it (the font system set up and
// one face loaded). Usage: bench_bare WIDTH HEIGHT [--text]
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 406;
    const int height = argc > 2 ? std::atoi(argv[2]) : 403;
    QWidget window;
    window.resize(width, height);
    if (argc > 3 && std::strcmp(argv[3], "--text") == 0)
        (new QLabel(QStringLiteral("Итоговый тест"), &window))->move(32, 8);
    stopAfterFirstPaint(&window);
    window.show();
    return app.exec();
}
