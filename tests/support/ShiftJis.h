#pragma once

namespace tervane::testing {

// Lead bytes of Shift-JIS, whose trail bytes include 0x5C ('\').
inline bool isShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

}  // namespace tervane::testing
