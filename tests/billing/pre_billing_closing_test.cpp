#include "billing/pre_billing_closing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

#include "golden_centre.h"
#include "records/destination_table.h"

using namespace pyl;
using namespace pyl::test::golden;

namespace {

constexpr std::size_t kFacture = 384;

// One destination row of the establishment CMP: régime 1, every section, fund 751.
DestinataireTeletransmission ligneCmp() {
    DestinataireTeletransmission l{};
    l[1] = "CMP";
    l[2] = listeCodes("", 2);
    l[3] = listeCodes("1", 2);
    l[4] = "1";
    l[5] = listeCodes("751", 3);
    l[9] = "752";
    return l;
}

std::string avecZones(std::string facture, std::string_view rangLotNumero,
                      std::string_view groupe) {
    facture.replace(49, 15, rangLotNumero);
    facture.replace(124, 3, groupe);
    return facture;
}

std::string lire(const fs::path& chemin) {
    return test::lireOctets(chemin);
}

// The golden centre's four invoices (dossier 1 January and February, 2 CMU, 3 AME) with one
// destination row that takes dossier 1's fund 751 only.
TEST(CloturePrefacturation, theLotsOfARowAskItsFirstLotOnceStoreItAndCompleteBAndH) {
    Golden f;
    Programme& p = f.ouvrir();
    p.TableTeletrans.lignes = {ligneCmp()};
    p.EchelleLargeur = 1.5;
    f.ui.saisie("Dossier 00003   Remplacement de la clé OUI NON "_w).defaut("OUI").tape("OUI");
    const std::string invite = "Tiers-payant no  1\r\n  section no   \r\n  caisse 752\r\n\r\n"
                               "Premier numéro de lot =  0"_w;
    const std::string titre = "Possibilité de remplacer la valeur proposée"_w;
    // R35: 0 is no first lot; the box comes back.
    f.ui.saisie(invite).titre(titre).defaut("0").tape("0");
    f.ui.saisie(invite).titre(titre).defaut("0").tape("7");
    Cal1(p);
    f.ui.verifierTermine();

    ASSERT_EQ(f.ui.placements.size(), 3u);
    EXPECT_EQ(f.ui.placements[1].left, 3000 * 1.5);
    EXPECT_EQ(f.ui.placements[1].top, 3000.0);

    // A keeps the build order; B holds the records sorted (dossier 1's fund 751, then 752
    // of dossier 3, then régime 2 of dossier 2), each with its row, lot, number and group.
    const std::string A = f.facture('A');
    ASSERT_EQ(A.size(), 4 * kFacture);
    auto a = [&](int k) { return A.substr(std::size_t(k) * kFacture, kFacture); };
    const std::string B =
        avecZones(a(0), "1  7  005020001", "  1") + avecZones(a(1), "1  7  005020002", "  1") +
        avecZones(a(3), "0  1  005020003", "  2") + avecZones(a(2), "0  1  005020004", "  3");
    EXPECT_EQ(f.facture('B'), B);
    std::string H;
    for (std::size_t k = 0; k < B.size(); k += kFacture)
        H += B.substr(k, 128) + std::string(128, ' ');
    EXPECT_EQ(f.facture('H'), H);
    EXPECT_EQ(f.facture('F'), "");
    EXPECT_EQ(f.facture('E'), "");
    // Cycle 502 is the guide's second record; row 1's lot at its characters 2 to 4.
    EXPECT_EQ(lire(f.donnees() / "guidefac.CMP"),
              std::string(256, ' ') + " " + "  7" + std::string(252, ' '));

    const Grid& g = p.form1.Grid2.grid();
    EXPECT_EQ(g.textMatrix(1, 13), std::string(" [ 7 Journées facturables  ] \r\n"
                                               " [ 7 Journées facturées ] \r\n"
                                               " [ 0 Journées non facturées ] \r\n"
                                               " [ 4 factures  ] "_w));
    EXPECT_TRUE(g.mergeRow(1));
    EXPECT_EQ(g.rowHeight(1), 1200);
    EXPECT_EQ(p.EtatEcran, 11);
    EXPECT_EQ(p.form1.Label2.caption(), "Préparation Lots-B2 ( 5 sur 5 )"_w.str());
}

// The row takes funds 751 and 752: dossier 3's destination key starts a second lot of the row,
// which would be 999 after a first lot of 998.
TEST(CloturePrefacturation, aLotPreparationThatStopsIsAFailedRunThatKeepsThePreviousFiles) {
    Golden f;
    Programme& p = f.ouvrir();
    DestinataireTeletransmission ligne = ligneCmp();
    ligne[5] = listeCodes("751,752", 3);
    p.TableTeletrans.lignes = {ligne};
    std::map<std::string, std::string> anciens;
    for (char l : kLettresCycle) {
        std::string nom = std::string("FAC502-") + l + ".CMP";
        anciens[nom] = "ancien " + nom;
        test::ecrireOctets(f.donnees() / "factures" / nom, anciens[nom]);
    }
    f.ui.saisie("Dossier 00003   Remplacement de la clé OUI NON "_w).defaut("OUI").tape("OUI");
    f.ui.saisie("Tiers-payant no  1\r\n  section no   \r\n  caisse 752\r\n\r\n"
                "Premier numéro de lot =  0"_w)
        .tape("998");
    f.ui.message("Attention le nombre de lots dépasse 999 \r\nReprendre ce programme (Lots  B2) "
                 "et repartir à 1 pour le premier numéro de lot de la télétransmission en cause"_w);
    Cal1(p);
    f.ui.verifierTermine();

    std::map<std::string, std::string> apres;
    for (const auto& e : fs::directory_iterator(f.donnees() / "factures"))
        apres[e.path().filename().string()] = lire(e.path());
    EXPECT_EQ(apres, anciens);
    // The first lot accepted stays in the guide.
    EXPECT_EQ(lire(f.donnees() / "guidefac.CMP").substr(256, 4), " 998");
    const Grid& g = p.form1.Grid2.grid();
    EXPECT_EQ(g.textMatrix(1, 0), std::string(" [ 7 Journées facturables  ] \r\n"
                                              " [ 7 Journées facturées ] \r\n"
                                              " [ 0 Journées non facturées ] \r\n"
                                              " [ 4 factures  ] \r\n"
                                              " [ pré-facturation incomplète ] "_w));
    EXPECT_EQ(p.EtatEcran, 11);
    EXPECT_FALSE(p.form1.Command4.visible());
    EXPECT_TRUE(p.form1.Picture4.visible());
}

} // namespace
