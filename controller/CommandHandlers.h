#pragma once

#include "FormDescription.h"

#include <functional>

namespace tervane::form {

// The form's handler behind each command of its menus, as a window binds
// them to its own handlers.
struct CommandHandlers {
    std::function<void()> terminate;  // sgProcsDblClick
    std::function<void()> hideSelected;
    std::function<void()> showAll;
    std::function<void()> stayOnTop;
    std::function<void()> defaultStyle;
    std::function<void()> exit;
};

// Runs the handler behind `command`. Command::None (the "Close" items) runs
// nothing: its menu has closed already.
void runCommand(Command command, const CommandHandlers& handlers);

}  // namespace tervane::form
