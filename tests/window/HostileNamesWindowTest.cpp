// Hostile task names through the real /proc into the window's grid: what a
// row shows must stay one line of text, with its own numbers.
#include "tests/support/ChildProcess.h"
#include "tests/support/OwnChildrenSnapshotSource.h"
#include "tests/support/TestForm.h"

#include "app/TervaneApplication.h"
#include "platform/PlatformBackends.h"

#include <QtTest>

#include <sys/prctl.h>
#include <unistd.h>

using tervane::kColumnId;
using tervane::kColumnParent;
using tervane::kColumnProgram;
using tervane::kColumnThreads;
using tervane::testing::ChildProcess;
using tervane::testing::forkWaitingChild;
using tervane::testing::OwnChildrenSnapshotSource;
using tervane::testing::RecordingProcessControl;
using tervane::testing::TestForm;

namespace {

// Characters that would break a row or drive a terminal.
bool breaksALine(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

QString visible(const QString& text) {
    QString out;
    for (const QChar c : text) {
        out += c.isPrint() ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

}  // namespace

class HostileNamesWindowTest : public QObject {
    Q_OBJECT
private slots:
    void aHostileNameShowsAsOneLineInItsOwnRow_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        const QString r(QChar::ReplacementCharacter);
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
        QTest::addRow("invalid bytes") << QByteArray("bad \xff (") << "bad " + r + " (";
        QTest::addRow("character cut by the kernel")
            << QByteArray("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4")
            << QString::fromUtf8("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4") + r;
        QTest::addRow("parentheses and fake fields") << QByteArray(") S 1 1 1 1 1 1") << ") S 1 1 1 1 1 1";
        // A task name is never a path: this is not sshd.
        QTest::addRow("name that looks like a path") << QByteArray("/bin/sshd") << "/bin/sshd";
        QTest::addRow("letters beyond ASCII")
            << QByteArray("gr\xc3\xbc\xc3\x9f dich") << QString::fromUtf8("gr\xc3\xbc\xc3\x9f dich");
    }
    void aHostileNameShowsAsOneLineInItsOwnRow() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        ChildProcess child = forkWaitingChild([&name] { return ::prctl(PR_SET_NAME, name.constData(), 0, 0, 0) == 0; });
        QVERIFY(child.running());
        TestForm test(std::make_unique<OwnChildrenSnapshotSource>(tervane::makePlatformBackends().snapshotSource),
                      std::make_unique<RecordingProcessControl>());
        test.tick();

        tervane::StringGrid& grid = test.grid();
        QCOMPARE(grid.rowCount(), 2);
        QCOMPARE(grid.cell(kColumnId, 1), std::to_string(child.pid()));
        QCOMPARE(grid.cell(kColumnParent, 1), std::to_string(::getpid()));
        QCOMPARE(grid.cell(kColumnThreads, 1), std::string("1"));
        // The cell keeps the bytes the kernel kept, for "Hide Selected" to match them.
        QCOMPARE(grid.cell(kColumnProgram, 1), name.left(15).toStdString());

        const QModelIndex program = grid.model()->index(0, kColumnProgram);
        for (const int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
            const QString text = grid.model()->data(program, role).toString();
            QCOMPARE(visible(text), visible(shown));
            for (const QChar c : text) {
                QVERIFY2(!breaksALine(c), qPrintable(visible(text)));
            }
        }
        // Drawn, the name needs no more height than the digits beside it.
        const QModelIndex id = grid.model()->index(0, kColumnId);
        QCOMPARE(grid.sizeHintForIndex(program).height(), grid.sizeHintForIndex(id).height());
    }
};

int main(int argc, char** argv) {
    tervane::TervaneApplication application(argc, argv);
    HostileNamesWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "HostileNamesWindowTest.moc"
