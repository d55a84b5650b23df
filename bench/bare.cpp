// SPDX-License-Identifier: MIT
// The floors: an empty Qt Widgets window of a given client size, shown and
// painted once, then the process stops. With --text it also shows one line of
// text, the floor of any window with words on it (the font system set up and
// one face loaded). With --main it is a main window with five labelled line
// edits instead, the floor of the editor. With --stay it does not stop after
// the paint: bench_xstart watches the X server and ends it itself.
// Usage: bench_bare WIDTH HEIGHT [--text | --main] [--stay]
#include "firstpaint.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 406;
    const int height = argc > 2 ? std::atoi(argv[2]) : 403;
    bool text = false, main = false, stay = false;
    for (int i = 3; i < argc; ++i) {
        text = text || std::strcmp(argv[i], "--text") == 0;
        main = main || std::strcmp(argv[i], "--main") == 0;
        stay = stay || std::strcmp(argv[i], "--stay") == 0;
    }
    std::unique_ptr<QWidget> window;
    if (main) {
        auto *mainWindow = new QMainWindow;
        window.reset(mainWindow);
        auto *central = new QWidget(mainWindow);
        auto *form = new QFormLayout(central);
        for (int i = 1; i <= 5; ++i)
            form->addRow(QStringLiteral("Поле %1:").arg(i), new QLineEdit(QStringLiteral("Текст"), central));
        mainWindow->setCentralWidget(central);
    } else {
        window = std::make_unique<QWidget>();
        if (text)
            (new QLabel(QStringLiteral("Итоговый тест"), window.get()))->move(32, 8);
    }
    window->resize(width, height);
    if (!stay)
        stopAfterFirstPaint(window.get());
    window->show();
    return app.exec();
}
