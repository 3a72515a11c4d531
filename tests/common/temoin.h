// A witness for the window tests that check that something did not happen: before checking that
// a stopped timer added nothing, let a timer of the same period fire, so that the stopped one,
// had it still been running, would have fired too. A slow machine makes the wait longer, never
// the check weaker.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

namespace essai {

// Runs the event loop until a precise timer of `periodems` has fired `fois` times, or `delaims`
// has passed. Returns whether it fired that often.
inline bool laissetourner(int periodems, int fois = 2, int delaims = 10000) {
    QTimer temoin;
    temoin.setTimerType(Qt::PreciseTimer);
    int n = 0;
    QObject::connect(&temoin, &QTimer::timeout, [&n] { ++n; });
    temoin.start(periodems);
    QElapsedTimer montre;
    montre.start();
    while (n < fois && montre.elapsed() < delaims)
        QTest::qWait(qMin(periodems, 20));
    return n >= fois;
}

} // namespace essai
