// The program's run from start to halt, shared by the entry point and by the test that runs the
// whole program under a memory checker. The application object is the caller's, made before.
#pragma once

#include <functional>

class TApplication;
class TForm1;

// Creates the main window (its controls, then FormCreate), shows it, runs the message loop
// until the window closes, and halts: the search's snapshot is released before the application
// object goes. `shown` runs once the window is shown, before the loop starts.
int RunProgram(TApplication& application, const std::function<void(TForm1&)>& shown = {});
