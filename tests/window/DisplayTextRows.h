#pragma once

#include "tests/support/DisplayTextCases.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

namespace tervane::testing {

// The names of the shared table as rows of a Qt test: `name`, the bytes,
// and `shown`, the text the cell shows.
inline void addDisplayTextRows() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    for (const DisplayTextCase& c : kDisplayTextCases) {
        QTest::addRow("%s", c.what) << QByteArray(c.bytes.data(), static_cast<qsizetype>(c.bytes.size()))
                                    << QString::fromStdU16String(std::u16string(c.shown));
    }
}

// The code points of the shared table, the first and the last of each
// range, between two letters: rows after addDisplayTextRows().
inline void addCodePointRows() {
    for (const CodePointCase& c : kCodePointCases) {
        for (const char32_t point : {c.first, c.last}) {
            const std::string bytes = "a" + utf8Of(point) + "b";
            QTest::addRow("%s U+%04X", c.what, static_cast<unsigned>(point))
                << QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))
                << QString::fromStdU16String(u"a" + shownFor(c, point) + u"b");
        }
    }
}

// The text with every character that is not printable spelled as \uXXXX,
// so a failed comparison shows what differs.
inline QString visible(const QString& text) {
    return QString::fromStdString(tervane::testing::visible(text.toStdU16String()));
}

}  // namespace tervane::testing
