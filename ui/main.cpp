// The program's entry: initialise the application, then run the main window until it closes.
#include "ui/Application.h"
#include "ui/Program.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    return RunProgram(application);
}
