#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

namespace tervane::testing {

// Names as the kernel may hand them over (at most 15 bytes, as a task name
// is) and the text their cell shows: one line, in its own order, never
// posing as another name.
inline void addDisplayTextRows() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown");
    const QString r(QChar::ReplacementCharacter);
    QTest::addRow("plain") << QByteArray("bash") << QStringLiteral("bash");
    QTest::addRow("letters beyond ASCII")
        << QByteArray("gr\xc3\xbc\xc3\x9f dich") << QStringLiteral("gr\u00fc\u00df dich");
    QTest::addRow("parentheses and fake fields") << QByteArray(") S 1 1 1 1 1 1") << QStringLiteral(") S 1 1 1 1 1 1");
    // A task name is never a path: this is not sshd.
    QTest::addRow("name that looks like a path") << QByteArray("/bin/sshd") << QStringLiteral("/bin/sshd");
    QTest::addRow("invalid bytes") << QByteArray("bad \xff (") << "bad " + r + " (";
    QTest::addRow("character cut short") << QByteArray("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3")
                                         << QStringLiteral("\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4\u00e4") + r;
    QTest::addRow("line breaks") << QByteArray("two\nlines\r\n") << "two" + r + "lines" + r + r;
    QTest::addRow("tab") << QByteArray("a\tb") << "a" + r + "b";
    QTest::addRow("terminal escapes") << QByteArray("\x1b[31mred\x07\x7f") << r + "[31mred" + r + r;
    QTest::addRow("C1 control in UTF-8") << QByteArray(
                                                "a\xc2\x85"
                                                "b")
                                         << "a" + r + "b";
    QTest::addRow("line and paragraph separators") << QByteArray(
                                                          "a\xe2\x80\xa8"
                                                          "b\xe2\x80\xa9"
                                                          "c")
                                                   << "a" + r + "b" + r + "c";
    // Each would reorder what follows it: "\u202Edhss" draws as "sshd".
    QTest::addRow("right-to-left override") << QByteArray(
                                                   "\xe2\x80\xae"
                                                   "dhss")
                                            << r + "dhss";
    QTest::addRow("override before an extension") << QByteArray("evil\xe2\x80\xaetxt.exe") << "evil" + r + "txt.exe";
    QTest::addRow("embeddings and pop") << QByteArray(
                                               "\xe2\x80\xaa"
                                               "a\xe2\x80\xab"
                                               "b\xe2\x80\xac"
                                               "c\xe2\x80\xad")
                                        << r + "a" + r + "b" + r + "c" + r;
    QTest::addRow("isolates") << QByteArray(
                                     "\xe2\x81\xa6"
                                     "a\xe2\x81\xa7"
                                     "b\xe2\x81\xa8"
                                     "c\xe2\x81\xa9")
                              << r + "a" + r + "b" + r + "c" + r;
    QTest::addRow("marks") << QByteArray(
                                  "\xe2\x80\x8e"
                                  "a\xe2\x80\x8f"
                                  "b\xd8\x9c"
                                  "c")
                           << r + "a" + r + "b" + r + "c";
    // Format characters draw nothing: "ss" + U+200B + "hd" draws as "sshd".
    QTest::addRow("zero-width space") << QByteArray("ss\xe2\x80\x8bhd") << "ss" + r + "hd";
    QTest::addRow("joiners and word joiner") << QByteArray(
                                                    "s\xe2\x80\x8c"
                                                    "s\xe2\x80\x8d"
                                                    "h\xe2\x81\xa0"
                                                    "d")
                                             << "s" + r + "s" + r + "h" + r + "d";
    QTest::addRow("byte order mark and soft hyphen") << QByteArray(
                                                            "\xef\xbb\xbf"
                                                            "ss\xc2\xad"
                                                            "hd")
                                                     << r + "ss" + r + "hd";
    // Beyond the first plane a character is two UTF-16 units: one stand-in.
    QTest::addRow("tag characters") << QByteArray("sshd\xf3\xa0\x80\x81\xf3\xa0\x81\xa1") << "sshd" + r + r;
    QTest::addRow("letters beyond the first plane stay")
        << QByteArray("\xf0\x9d\x90\x80x") << QString::fromUtf8("\xf0\x9d\x90\x80x");
    QTest::addRow("right-to-left letters stay") << QByteArray("\xd7\x90\xd7\x91 1") << QStringLiteral("\u05d0\u05d1 1");
}

// The text with every character that is not printable spelled as \uXXXX,
// so a failed comparison shows what differs.
inline QString visible(const QString& text) {
    QString out;
    for (const QChar c : text) {
        out += c.isPrint() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

}  // namespace tervane::testing
