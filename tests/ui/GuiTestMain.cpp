// Runs the window tests inside one application object, the program's own, so that the error
// box and the guarded handlers behave as in the program.
#include <gtest/gtest.h>

#include <QFont>

#include "ui/Application.h"

int main(int argc, char** argv) {
    // Headless unless told otherwise, also when CTest runs an executable to list its tests.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Texts measured alike on every platform: the offscreen platform draws with FreeType, whose
    // glyphs Qt hints only vertically where fontconfig says so (Debian's default) but fully
    // on Windows, which makes the same font's texts wider there.
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(font);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
