// SPDX-License-Identifier: MIT
// The floor of the question tool's commands: a bare QGuiApplication on the
// offscreen platform, made and left at once. Usage: bench_guifloor
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    return 0;
}
