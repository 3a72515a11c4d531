// What ships beside the program: the English language file and the six help pages.
#include "ufichiers.h"
#include "ulangue.h"
#include "uvariables.h"

#include <QFileInfo>
#include <QTest>

#include <set>
#include <string>

class TestLivrables : public QObject {
    Q_OBJECT
private slots:
    void fichier_anglais() {
        const std::string contenu = lisfichier(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        std::set<std::string> cles;
        int lignes = 0;
        parlignes(contenu, [&](std::string_view ligne) {
            if (ligne.empty() || ligne.starts_with('#')) return true;
            ++lignes;
            cles.insert(std::string(avantsep(ligne, '=')));
            return true;
        });
        QCOMPARE(lignes, static_cast<int>(cleslangue().size()));
        for (std::string_view cle : cleslangue())
            QVERIFY2(cles.count(std::string(cle)), cle.data());
        QVERIFY(!contenu.starts_with("\xEF\xBB\xBF"));

        chargelangue(TAVRI_SOURCE "/HTML/tavrilog_en.lng");
        QCOMPARE(tl("html"), std::string("HTML"));
        QCOMPARE(tl("mf_ouvrir"), std::string("Open"));
    }

    void pages_d_aide() {
        for (const char* page :
             {"tavrilog_general.html", "tavrilog_repere.html", "tavrilog_drivers_pas.html",
              "tavrilog_saf.html", "tavrilog_sav.html", "tavrilog_sbin.html"}) {
            const QFileInfo f(QStringLiteral(TAVRI_SOURCE "/HTML/") + QLatin1String(page));
            QVERIFY2(f.isFile() && f.size() > 500, page);
        }
    }
};

QTEST_MAIN(TestLivrables)
#include "test_livrables.moc"
