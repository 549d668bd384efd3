// The program's entry: initialise the application, create the main window (its controls, then
// FormCreate), run the message loop until the window closes, and halt.
#include <vector>

#include "catalog/PrinterSearch.h"
#include "ui/Application.h"
#include "ui/Unit1.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    int exitCode = 0;
    {
        TForm1 form1;
        // The program's own title stands for it where the window is shown by its icon.
        form1.setWindowIconText(application.Title());
        form1.show();
        exitCode = TApplication::exec();
    }
    // Halting: the search's snapshot goes with the modules, before the application object.
    std::vector<TPrinter>().swap(PrinterArray);
    return exitCode;
}
