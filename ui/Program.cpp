#include "ui/Program.h"

#include "catalog/PrinterSearch.h"
#include "ui/Application.h"
#include "ui/Unit1.h"

int RunProgram(TApplication& application, const std::function<void(TForm1&)>& shown) {
    int exitCode = 0;
    {
        TForm1 form1;
        application.SetMainForm(&form1);
        // The program's own title stands for it where the window is shown by its icon.
        form1.setWindowIconText(application.Title());
        form1.show();
        if (shown) shown(form1);
        exitCode = TApplication::exec();
    }
    // Halting: the search's snapshot goes with the modules, before the application object.
    PrinterArray.clear();
    return exitCode;
}
