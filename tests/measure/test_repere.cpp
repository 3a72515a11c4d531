#include <QtTest>
class Testrepere : public QObject {
    Q_OBJECT
};
QTEST_MAIN(Testrepere)
#include "test_repere.moc"
