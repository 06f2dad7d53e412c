/*
 * Checks what a desktop environment gets to see of the program: its name, the installed desktop
 * entry and AppStream data, the window's icon and the fonts it ends up with. Two small readers
 * pull single values out of the installed files, and a test slot compares them with what the
 * running application reports, so a change on one side alone fails. Both files are found through
 * desktopFileName(), so a wrong name shows up as a missing file. The icon and font slots each
 * build their own TestForm.
 */
#include "QtTestMain.h"
#include "TestForm.h"

#include <QFile>
#include <QFontInfo>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using tervane::testing::TestForm;

namespace {

QString desktopFile(const QString& suffix) {
    // The directory macro has to be a string literal, since it is joined to "/" by literal
    // concatenation.
    return QStringLiteral(TERVANE_DESKTOP_DIR "/") + QGuiApplication::desktopFileName() + suffix;
}

// The value of `key` in the [Desktop Entry] group of a desktop entry.
QString desktopEntryValue(const QString& path, const QString& key) {
    QFile file(path);
    // A file that cannot be opened gives the same null string as a missing key, so callers check
    // for the file first when the difference matters.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Every group header sets the flag afresh, so a Name key in a later group, such as a
            // desktop action, is not taken for the entry's own.
            inEntry = line == QLatin1String("[Desktop Entry]");
        } else if (inEntry && line.startsWith(key + QLatin1Char('='))) {
            // The '=' is part of the match, so "Name" does not pick up "Name[de]=...". For
            // "Name=Tervane" the key has 4 characters and the value starts at 5.
            return line.mid(key.size() + 1);
        }
    }
    return {};
}

struct Metainfo {
    QString id;
    QString launchable;
    QString newestRelease;  // AppStream lists releases newest first
};

// Keeps the first non-empty value of each element, wherever it is nested. atEnd() also turns true
// on an XML error, so a malformed file ends the loop with whatever was found before it.
Metainfo readMetainfo(const QString& path) {
    QFile file(path);
    Metainfo found;
    if (!file.open(QIODevice::ReadOnly)) {
        return found;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("id") && found.id.isEmpty()) {
            found.id = xml.readElementText();
        } else if (xml.name() == QLatin1String("launchable") && found.launchable.isEmpty()) {
            found.launchable = xml.readElementText();
        } else if (xml.name() == QLatin1String("release") && found.newestRelease.isEmpty()) {
            found.newestRelease = xml.attributes().value(QLatin1String("version")).toString();
        }
    }
    return found;
}

}  // namespace

class DesktopIntegrationTest : public QObject {
    Q_OBJECT
private slots:
    void reportsItsName() { QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tervane")); }

    // The desktop matches the running window to the installed entry by this name.
    void namesTheEntryAndAppStreamDataItInstalls() {
        const QString entry = desktopFile(QStringLiteral(".desktop"));
        QVERIFY2(QFile::exists(entry), qPrintable(entry));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Name")), QStringLiteral("Tervane"));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Exec")), QStringLiteral("tervane"));
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("Icon")), QStringLiteral("tervane"));
        // X11 desktops match the window by its class, which Qt takes from the application's name.
        QCOMPARE(desktopEntryValue(entry, QStringLiteral("StartupWMClass")), QCoreApplication::applicationName());
        // Whole pieces are compared, so "SystemSettings" would not pass for "System", and the
        // empty piece after a closing semicolon does no harm.
        const QStringList categories = desktopEntryValue(entry, QStringLiteral("Categories")).split(QLatin1Char(';'));
        QVERIFY(categories.contains(QStringLiteral("System")));
        QVERIFY(categories.contains(QStringLiteral("Monitor")));

        const Metainfo metainfo = readMetainfo(desktopFile(QStringLiteral(".metainfo.xml")));
        QCOMPARE(metainfo.id, QGuiApplication::desktopFileName());
        QCOMPARE(metainfo.launchable, QGuiApplication::desktopFileName() + QStringLiteral(".desktop"));
        QCOMPARE(metainfo.newestRelease, QCoreApplication::applicationVersion());
    }

    // One design at every size, each picture sharp: a cell of the 16 px
    // picture is a square of size / 16 pixels of the larger ones.
    void theIconHasAPictureOfSixteenColoursAtEverySize() {
        TestForm test;
        const QIcon icon = test.form->windowIcon();
        const QImage smallest = icon.pixmap(QSize(16, 16)).toImage();
        for (const int size : {16, 32, 48, 64, 128}) {
            // pixmap() may scale a larger picture down, so the size must also be listed as one the
            // icon really has.
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
            const QImage picture = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(picture.size(), QSize(size, size));
            QSet<QRgb> colours;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const QRgb pixel = picture.pixel(x, y);
                    QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255);
                    // Integer division maps each pixel to its cell: at size 48, x = 47 gives 47 *
                    // 16 / 48 = 15, and x = 0 to 2 all give 0.
                    QCOMPARE(pixel, smallest.pixel(x * 16 / size, y * 16 / size));
                    if (qAlpha(pixel) == 255) {
                        colours.insert(pixel);
                    }
                }
            }
            QVERIFY2(colours.size() <= 16, qPrintable(QString::number(colours.size())));
        }
    }

    // Neither "MS Sans Serif" nor "MS Serif" is found on Linux: the window
    // and the grid take the nearest sans and serif fonts.
    void fontsComeFromTheNearestFamilies() {
        TestForm test;
        // QFontInfo tells which font was really matched, where QFont would only repeat the family
        // asked for.
        const QFontInfo window(test.form->font());
        const QFontInfo grid(test.grid().font());

        const QString systemSans = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
        const QString systemSerif = QFontInfo(QFont(QStringLiteral("serif"))).family();
        // With one family behind both generic names the checks below could not tell sans from
        // serif.
        if (systemSans == systemSerif) {
            QSKIP("no serif font is installed");
        }
        QVERIFY2(window.family() != systemSerif, qPrintable(window.family()));
        QVERIFY2(grid.family() != systemSans, qPrintable(grid.family()));
        QVERIFY(grid.family() != window.family());
    }
};

TERVANE_QTEST_MAIN(DesktopIntegrationTest)
#include "DesktopIntegrationTest.moc"
