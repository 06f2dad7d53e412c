#pragma once

#include <functional>

class TForm1;

namespace tervane {

// Builds the main window with `createForm`, shows it and runs the event loop
// until the application terminates; then the window goes and the hide list
// with it. An error that escapes any of this is shown in the error box, and
// no window remains. SIGTERM, SIGINT and SIGHUP end the run as "Exit" does,
// and so does the window destroyed by another client.
// Returns the exit code, which is 0 on every road.
int runMainWindow(const std::function<TForm1*()>& createForm);

}  // namespace tervane
