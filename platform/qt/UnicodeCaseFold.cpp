#include "UnicodeCaseFold.h"

#include "monitor/HiddenNameList.h"

#include <QStringDecoder>

#include <algorithm>

namespace tervane {

std::string foldUnicodeCase(std::string_view name) {
    const bool ascii =
        std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return foldAsciiCase(name);
    }
    // A leading byte order mark is part of the name, not a marker to drop.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    // Decoding would turn every invalid byte into the same U+FFFD, so names
    // that differ only there would match: keep such a name's bytes. Its key
    // is not valid UTF-8 and so never equals the key of a valid name.
    if (decoder.hasError()) {
        return foldAsciiCase(name);
    }
    return text.toCaseFolded().toStdString();
}

}  // namespace tervane
