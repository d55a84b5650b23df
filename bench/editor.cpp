// SPDX-License-Identifier: MIT
// bench_editor: the teacher's editor with ten questions as long as their
// fields allow, timing one keystroke in the question field until the preview
// is repainted, and the opening of the file.
//
//   bench_editor [--keys N] [--opens N]
//   bench_editor --x11 [--floor]
//
// A keystroke is timed from before the key is delivered to the field to after
// the paint it caused (what the next frame would paint: the field, its limit
// and the preview). Keys alternate between a letter at the end of the text and
// Backspace, so the text stays as long. Output, as bench_clicks:
// "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS".
//
// With --x11 it only shows the editor on the X server with the same file,
// the focus at the end of the first question, for bench_xkeys to type into:
// it prints "ready WINDOW X Y W H", the preview's question box being the part
// watched, and ends when its standard input closes. With --floor it shows a
// window of one QLineEdit holding the same question instead, the floor of
// what any Qt line edit costs a key on that server.
#include "qfixture.h"
#include "timing.h"

#include "editor/editorwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QTemporaryDir>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long long since(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

// 254 characters of question, so one more letter still fits.
QString longQuestion()
{
    return QStringLiteral("Какая из перечисленных рек Европы длиннее остальных и куда она впадает? ").repeated(4).left(254);
}

// Ten questions that fill their fields: 254 characters of question, 49 of
// each variant, so one more letter still fits.
QByteArray longQuestions()
{
    QList<fixture::Question> questions = fixture::numbered(QStringLiteral("АБВГАБВГАБ"));
    for (fixture::Question &q : questions) {
        q.tekst = longQuestion();
        for (QString &v : q.variants)
            v = QStringLiteral("Река Волга, которая течёт через всю Россию к морю").left(49);
    }
    return fixture::file(questions);
}

// Shows the editor (or the floor) for bench_xkeys and waits for its end.
int onX11(bool floor, const QString &qtxt)
{
    // The caret does not blink, so only keys paint the watched part.
    QApplication::setCursorFlashTime(0);
    QWidget *shown = nullptr;
    QWidget *watched = nullptr;
    QLineEdit *field = nullptr;
    std::unique_ptr<QWidget> window;
    if (floor) {
        window = std::make_unique<QWidget>();
        field = new QLineEdit(longQuestion(), window.get());
        field->setGeometry(10, 10, 600, field->sizeHint().height());
        window->resize(620, field->height() + 20);
        watched = field;
    } else {
        auto *editor = new editor::EditorWindow;
        window.reset(editor);
        if (!editor->openPath(qtxt))
            qFatal("bench_editor: the file did not open");
        field = editor->findChild<QLineEdit *>(QStringLiteral("field0"));
        watched = editor->findChild<QWidget *>(QStringLiteral("Text1"));
        if (!field || !watched)
            qFatal("bench_editor: no question field or preview");
    }
    shown = window.get();
    shown->show();
    shown->activateWindow();
    field->setFocus();
    field->end(false);
    QTimer::singleShot(300, shown, [&] {
        const QPoint at = watched->mapTo(shown, QPoint(0, 0));
        const qreal dpr = shown->devicePixelRatioF();
        std::printf("ready %llu %d %d %d %d\n", static_cast<unsigned long long>(shown->winId()), int(at.x() * dpr),
                    int(at.y() * dpr), int(watched->width() * dpr), int(watched->height() * dpr));
        std::fflush(stdout);
    });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&] {
        char c;
        if (::read(0, &c, 1) > 0)
            return;
        // Nothing to ask about on the way out; the keys came in pairs, so the
        // question is as long as it was, or they did not reach it.
        if (auto *editor = qobject_cast<editor::EditorWindow *>(shown)) {
            if (editor->document().question(0).texts[0] != longQuestion())
                qFatal("bench_editor: the keys did not reach the question");
            editor->document().markSaved();
        } else if (field->text() != longQuestion()) {
            qFatal("bench_editor: the keys did not reach the line edit");
        }
        QCoreApplication::quit();
    });
    return QApplication::exec();
}

}  // namespace

int main(int argc, char *argv[])
{
    // The recent files and the recovery copy go to folders of this run.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("itogtest"));
    QApplication::setApplicationName(QStringLiteral("itogtest-editor"));
    const QStringList args = app.arguments();
    const auto option = [&](const char *name, int fallback) {
        const qsizetype at = args.indexOf(QLatin1String(name));
        return at >= 0 ? args.value(at + 1).toInt() : fallback;
    };
    if (args.contains(QStringLiteral("--x11"))) {
        fixture::WorkDir dir;
        dir.writeQ(longQuestions());
        return onX11(args.contains(QStringLiteral("--floor")), dir.qtxt());
    }
    const int keys = option("--keys", 2000);
    const int opens = option("--opens", 200);

    fixture::WorkDir dir;
    dir.writeQ(longQuestions());
    editor::EditorWindow window;
    window.show();
    QCoreApplication::processEvents();

    std::vector<long long> open;
    for (int i = 0; i < opens; ++i) {
        window.document().markSaved();  // nothing to ask about
        const Clock::time_point t0 = Clock::now();
        if (!window.openPath(dir.qtxt()))
            qFatal("bench_editor: the file did not open");
        QCoreApplication::sendPostedEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        open.push_back(since(t0));
    }

    auto *field = window.findChild<QLineEdit *>(QStringLiteral("field0"));
    auto *preview = window.findChild<QWidget *>(QStringLiteral("Text1"));
    if (!field || !preview)
        qFatal("bench_editor: no question field or preview");
    field->setFocus();
    field->end(false);
    PaintCounter previewPaints(preview, false);
    std::vector<long long> typed;
    for (int i = 0; i < keys; ++i) {
        const bool letter = i % 2 == 0;
        const int before = previewPaints.count;
        const Clock::time_point t0 = Clock::now();
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_unknown : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("ж") : QString());
        QApplication::sendEvent(field, &press);
        QCoreApplication::sendPostedEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(&window, &request);
        typed.push_back(since(t0));
        if (previewPaints.count == before)
            qFatal("bench_editor: a keystroke did not repaint the preview");
    }
    if (window.document().question(0).texts[0].size() != 254)
        qFatal("bench_editor: the keystrokes did not reach the question");

    printSequence("keystroke", typed);
    printSequence("open", open);
    std::fflush(stdout);
    window.document().markSaved();
    return 0;
}
