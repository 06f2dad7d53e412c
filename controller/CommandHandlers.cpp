/*
 * Turns a menu command into one direct call of the matching handler, which has finished when
 * runCommand returns. That handler must be bound, since calling an empty std::function throws
 * std::bad_function_call.
 */
#include "CommandHandlers.h"

namespace tervane::form {

void runCommand(Command command, const CommandHandlers& handlers) {
    switch (command) {
    case Command::Terminate:
        handlers.terminate();
        break;
    case Command::HideSelected:
        handlers.hideSelected();
        break;
    case Command::ShowAll:
        handlers.showAll();
        break;
    case Command::StayOnTop:
        handlers.stayOnTop();
        break;
    case Command::Default:
        handlers.defaultStyle();
        break;
    case Command::Exit:
        handlers.exit();
        break;
    case Command::None:
        break;
    }
}

}  // namespace tervane::form
