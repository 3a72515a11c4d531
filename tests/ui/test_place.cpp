// The rules of where a window goes, on rectangles: within the zone, beside another window, clear
// of menu bars.
#include "place.h"

#include <QTest>

class TestPlace : public QObject {
    Q_OBJECT
private slots:
    void dansLaZone_data() {
        QTest::addColumn<QRect>("cadre");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QRect>("attendu");
        QTest::newRow("fits: kept")
            << QRect(100, 50, 200, 100) << QSize() << QRect(100, 50, 200, 100);
        QTest::newRow("past the right")
            << QRect(361, 57, 475, 89) << QSize() << QRect(165, 57, 475, 89);
        QTest::newRow("past the bottom")
            << QRect(328, 220, 443, 319) << QSize() << QRect(197, 81, 443, 319);
        QTest::newRow("above and left")
            << QRect(-30, -5, 100, 100) << QSize() << QRect(0, 0, 100, 100);
        QTest::newRow("larger: narrowed")
            << QRect(10, 10, 720, 600) << QSize() << QRect(0, 0, 640, 400);
        QTest::newRow("larger than its least size")
            << QRect(10, 10, 720, 600) << QSize(700, 300) << QRect(0, 0, 700, 400);
    }
    void dansLaZone() {
        QFETCH(QRect, cadre);
        QFETCH(QSize, minimum);
        QFETCH(QRect, attendu);
        QCOMPARE(ui::danszone(cadre, QRect(0, 0, 640, 400), minimum), attendu);
    }

    // Right, else left, else below; else narrowed to the room beside; else the least size where it
    // covers least, below the window's menus rather than over them.
    void aCote_data() {
        QTest::addColumn<QRect>("voisine");
        QTest::addColumn<QRect>("menus");
        QTest::addColumn<QRect>("attendu");
        const QRect rien;
        QTest::newRow("right") << QRect(0, 100, 300, 200) << rien << QRect(300, 100, 400, 300);
        QTest::newRow("left") << QRect(800, 100, 300, 200) << rien << QRect(400, 100, 400, 300);
        QTest::newRow("right, moved up into the zone")
            << QRect(0, 700, 300, 100) << rien << QRect(300, 500, 400, 300);
        QTest::newRow("below") << QRect(350, 0, 500, 200) << rien << QRect(350, 200, 400, 300);
        QTest::newRow("narrowed on the right")
            << QRect(200, 300, 750, 500) << rien << QRect(950, 300, 250, 300);
        QTest::newRow("narrowed on the left")
            << QRect(300, 300, 900, 500) << rien << QRect(0, 300, 300, 300);
        // As much room on each side: the right first.
        QTest::newRow("no room: least cover, under the menus")
            << QRect(100, 100, 1000, 700) << QRect(100, 100, 1000, 20)
            << QRect(1000, 120, 200, 150);
        QTest::newRow("no room: least cover, on the left")
            << QRect(150, 100, 1000, 700) << QRect() << QRect(0, 100, 200, 150);
    }
    void aCote() {
        QFETCH(QRect, voisine);
        QFETCH(QRect, menus);
        QFETCH(QRect, attendu);
        const QRect zone(0, 0, 1200, 800);
        const QRect r = ui::acote(QSize(400, 300), voisine, zone, QSize(200, 150), menus);
        QCOMPARE(r, attendu);
        QVERIFY(zone.contains(r));
    }

    void horsDesMenus() {
        const QRect zone(0, 0, 640, 400);
        const QList<QRect> barres{QRect(165, 37, 475, 19), QRect(197, 91, 443, 19)};
        // Clear of them: kept.
        QCOMPARE(ui::horsde(QRect(0, 200, 100, 80), barres, zone), QRect(0, 200, 100, 80));
        // Over the first: below it would cover the second, above it leaves the zone: below both.
        QCOMPARE(ui::horsde(QRect(320, 35, 163, 40), barres, zone), QRect(320, 110, 163, 40));
        QCOMPARE(ui::horsde(QRect(320, 120, 163, 40), barres, zone), QRect(320, 120, 163, 40));
        // Over both: the nearest place clear of both.
        const QRect r = ui::horsde(QRect(320, 35, 163, 85), barres, zone);
        for (const QRect& b : barres)
            QVERIFY(!r.intersects(b));
        QVERIFY(zone.contains(r));
    }
};

QTEST_APPLESS_MAIN(TestPlace)
#include "test_place.moc"
