#pragma once

class QMenu;

namespace tervane {

// Gives every item of `menu` an access key: the first letter of its caption
// that no item above it uses yet.
void assignAccessKeys(QMenu& menu);

}  // namespace tervane
