// bench_editor: the teacher's editor with ten questions as long as their
// fields allow, timing one keystroke in the question field until the preview
// is repainted, and the opening of the file.
//
//   bench_editor [--keys N] [--opens N]
//
// A keystroke is timed from before the key is delivered to the field to after
// the paint it caused (what the next frame would paint: the field, its limit
// and the preview). Keys alternate between a letter at the end of the text and
// Backspace, so the text stays as long. Output, as bench_clicks:
// "seq NAME COUNT MEDIAN_NS P99_NS MAX_NS".
#include "qfixture.h"
#include "timing.h"

#include "editor/editorwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QLineEdit>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long long since(Clock::time_point t0)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
}

// Ten questions that fill their fields: 254 characters of question, 49 of
// each variant, so one more letter still fits.
QByteArray longQuestions()
{
    const QString words = QStringLiteral("Какая из перечисленных рек Европы длиннее остальных и куда она впадает? ");
    QList<fixture::Question> questions = fixture::numbered(QStringLiteral("АБВГАБВГАБ"));
    for (fixture::Question &q : questions) {
        q.tekst = words.repeated(4).left(254);
        for (QString &v : q.variants)
            v = QStringLiteral("Река Волга, которая течёт через всю Россию к морю").left(49);
    }
    return fixture::file(questions);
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
