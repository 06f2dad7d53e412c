#include "UnicodeCaseFold.h"

#include "monitor/HiddenNameList.h"

#include <QString>

#include <algorithm>

namespace tervane {

std::string foldUnicodeCase(std::string_view name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return foldAsciiCase(name);
    }
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

}  // namespace tervane
