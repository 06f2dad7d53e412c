/*
 * Keeps a published pointer in step with the hide list the controller owns.
 */
#include "HideListLifetime.h"

namespace tervane {

void startHideList(ProcessTableController& controller, HiddenNameList*& published) {
    published = &controller.createHideList();
}

void endHideList(ProcessTableController& controller, HiddenNameList*& published) {
    // Must come before the release: afterwards hideList() is null and the pointer would no longer
    // match.
    if (published == controller.hideList()) {
        published = nullptr;
    }
    controller.releaseHideList();
}

}  // namespace tervane
