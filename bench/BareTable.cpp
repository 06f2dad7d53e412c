// The yardstick for resident memory: a bare Qt table of 300 rows of four
// short texts each, shown, the size of Tervane's window, and nothing else.

#include <QApplication>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    constexpr int kRows = 300;
    QTableWidget table(kRows, 4);
    table.setHorizontalHeaderLabels({"ID", "Parent", "Program", "Threads"});
    for (int row = 0; row < kRows; ++row) {
        const int pid = 1000 + row;
        table.setItem(row, 0, new QTableWidgetItem(QString::number(pid)));
        table.setItem(row, 1, new QTableWidgetItem(QString::number(pid / 2)));
        table.setItem(row, 2, new QTableWidgetItem(QStringLiteral("program-%1").arg(row)));
        table.setItem(row, 3, new QTableWidgetItem(QString::number(1 + row % 8)));
    }
    table.resize(331, 258);
    table.show();
    return application.exec();
}
