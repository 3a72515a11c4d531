// What ships beside the program: the English language file and the six help pages, in French and
// in English.
#include "ufichiers.h"
#include "ulangue.h"
#include "uvariables.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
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
        QCOMPARE(tl("html"), std::string("HTML/en"));
        QCOMPARE(tl("mf_ouvrir"), std::string("Open"));
    }

    // Each page in French and in English, the English one beside it under the same name with the
    // same links, each as many times: every page links to the six in its bar, so a link that the
    // translation lost from the text shows only in the count.
    void pages_d_aide() {
        const auto lis = [](const QString& chemin) {
            QFile f(chemin);
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        const auto liens = [](const QString& texte) {
            static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
            QStringList cibles;
            for (const auto& m : href.globalMatch(texte))
                cibles << m.captured(1);
            cibles.sort();
            return cibles;
        };
        for (const char* page :
             {"tavrilog_general.html", "tavrilog_repere.html", "tavrilog_drivers_pas.html",
              "tavrilog_saf.html", "tavrilog_sav.html", "tavrilog_sbin.html",
              "tavrilog_classe.html"}) {
            const QFileInfo fr(QStringLiteral(TAVRI_SOURCE "/HTML/") + QLatin1String(page));
            const QFileInfo en(QStringLiteral(TAVRI_SOURCE "/HTML/en/") + QLatin1String(page));
            QVERIFY2(fr.isFile() && fr.size() > 500, page);
            QVERIFY2(en.isFile() && en.size() > 500, page);
            const QString anglais = lis(en.filePath());
            QVERIFY2(anglais.contains(QLatin1String("<html lang=\"en\">")), page);
            const QStringList cibles = liens(lis(fr.filePath()));
            QVERIFY2(cibles.size() >= 6, page); // the bar of the six pages, at least
            QCOMPARE(liens(anglais), cibles);
        }
    }
};

QTEST_MAIN(TestLivrables)
#include "test_livrables.moc"
