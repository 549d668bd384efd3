// The whole program, headless, through one short session as a user would have it: fill the
// table, search, make a search fail and close its error box, close the window. Run under a
// memory checker, it shows what the program leaks or touches wrongly from start to halt.
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "tests/ui/ErrorBoxWatcher.h"
#include "tests/ui/FormDriver.h"
#include "tests/ui/UserInput.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Program.h"
#include "ui/Unit1.h"

namespace {

int failures = 0;

void Expect(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "session: %s\n", what);
        ++failures;
    }
}

void Play(TForm1& form) {
    // A window manager would activate the new window; offscreen nothing does.
    form.activateWindow();
    Expect(QTest::qWaitForWindowActive(&form), "window never became active");
    Click(form.Button4);
    Search(form, QStringLiteral("Лазерный"), QStringLiteral("6000"));
    Expect(form.Label5->text() == SampleEntries({kHpRow, kRicohRow}),
           "search did not list the HP and the RICOH printer");

    for (int i = 0; i < 4; ++i) Click(form.Button1);  // rows 3 to 5 come into view, row 6 empty
    const TErrorBoxWatcher user;
    Click(form.Button3);
    Expect(
        user.Count() == 1 && user.Last().text == QStringLiteral("'' is not a valid integer value."),
        "no error box for the empty row");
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
