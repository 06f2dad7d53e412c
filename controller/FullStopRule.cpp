/*
 * Copies the message, then tests only its last byte; an empty message stays empty.
 */
#include "FullStopRule.h"

namespace tervane {

std::string withFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && takesFullStop(static_cast<unsigned char>(text.back()))) {
        text += '.';
    }
    return text;
}

}  // namespace tervane
