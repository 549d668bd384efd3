// The whole program, headless, through one short session as a user would have it: fill the
// table, search, make a search fail and close its error box, close the window. Run under a
// memory checker, it shows what the program leaks or touches wrongly from start to halt.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Program.h"
#include "ui/Unit1.h"

namespace {

int failures = 0;
bool errorBoxSeen = false;

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "session: %s\n", what);
        ++failures;
    }
}

// Closes the error box once it is up, as the user would; the box runs its own loop, which
// keeps the timer going.
void CloseErrorBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    errorBoxSeen = box->text() == QStringLiteral("'' is not a valid integer value.");
    box->buttons().front()->click();
}

// Types as the keyboard would, character by character, into the focused field.
void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void Play(TForm1& form) {
    QTest::mouseClick(form.Button4, Qt::LeftButton);
    TypeInto(form.Edit1, QStringLiteral("Лазерный"));
    TypeInto(form.Edit2, QStringLiteral("6000"));
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    Expect(form.Label5->text().startsWith(QStringLiteral("1) Принтер HP")), "search found no HP");

    QTest::mouseClick(form.Button1, Qt::LeftButton);  // rows 3 and 4 are filled, row 5 not yet
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // row 6: empty
    QTimer boxCloser;
    QObject::connect(&boxCloser, &QTimer::timeout, &boxCloser, CloseErrorBox);
    boxCloser.start(20);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    Expect(errorBoxSeen, "no error box for the empty row");
    Expect(form.Label5->text().isEmpty(), "result list not empty after the failure");
    form.close();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    // The session starts from the message loop, once the window is up.
    QTimer player;
    player.setSingleShot(true);
    const int exitCode = RunProgram(application, [&player](TForm1& form) {
        QObject::connect(&player, &QTimer::timeout, &form, [&form] { Play(form); });
        player.start(0);
    });
    std::printf("session: %s\n", failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? exitCode : 1;
}
