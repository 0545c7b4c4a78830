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
#include "records/cycle_file_set.h"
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

// A generated centre on the golden centre's tables: n dossiers with P days in January and
// February 2024, covered by one line for the whole year, or by a line that ends on 15 January
// (the later days are not billed), or by two lines around a gap in February.
struct CentreGenere {
    int facturables = 0; // the P days written

    CentreGenere(Golden& f, int n, unsigned graine) {
        std::mt19937 alea(graine);
        auto ligne = [](std::string debut, std::string fin) {
            return test::LigneTable{
                {"NSS1", "2160275123456"}, {"CLE1", "58"}, {"OVD1", "O"}, {"CAI1", "751"},
                {"DAT4", debut},           {"DAT5", fin},  {"TPA1", "1"}, {"TAU1", "100"}};
        };
        std::vector<test::DescriptionDossier> dossiers;
        std::vector<test::DescriptionFiche> janvier, fevrier;
        for (int d = 1; d <= n; ++d) {
            test::DescriptionDossier dossier{.numero = d,
                                             .identite = {{"NOM1", "NOM" + std::to_string(d)},
                                                          {"PRE1", "Prénom"_w},
                                                          {"DAT3", "14022016"},
                                                          {"ANN1", "1"}}};
            switch (alea() % 3) {
            case 0:
                dossier.prisesEnCharge = {ligne("01012024", "31122024")};
                break;
            case 1:
                dossier.prisesEnCharge = {ligne("01012024", "15012024")};
                break;
            default:
                dossier.prisesEnCharge = {ligne("01012024", "10022024"),
                                          ligne("20022024", "31122024")};
            }
            dossiers.push_back(std::move(dossier));
            for (auto* mois : {&janvier, &fevrier}) {
                std::string jours(mois == &janvier ? 31 : 29, '.');
                for (char& j : jours)
                    if (alea() % 3 == 0) {
                        j = 'P';
                        ++facturables;
                    }
                mois->push_back({.dossier = d, .jours = jours});
            }
        }
        test::ecrireDossiers(f.centre, test::kCentreNord, dossiers);
        test::ecrireMoisPresence(f.centre, test::kCentreNord, 2024, 1, janvier);
        test::ecrireMoisPresence(f.centre, test::kCentreNord, 2024, 2, fevrier);
    }
};

// The numbers of the synthesis row: billable, billed, non-billed days and invoices.
std::vector<long> nombresSynthese(const Grid& g) {
    std::vector<long> nombres;
    std::string texte = g.textMatrix(1, 0);
    std::regex nombre("\\[ (\\d+) ");
    for (std::sregex_iterator i(texte.begin(), texte.end(), nombre), fin; i != fin; ++i)
        nombres.push_back(std::stol((*i)[1]));
    return nombres;
}

TEST(CloturePrefacturation, everyBillableDayIsBilledOrListedOnGeneratedCentres) {
    for (unsigned graine : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(graine);
        Golden f;
        CentreGenere centre(f, 40, graine);
        Programme& p = f.ouvrir();
        Cal1(p); // the anomaly box would be a box the script does not expect
        f.ui.verifierTermine();
        std::vector<long> n = nombresSynthese(p.form1.Grid2.grid());
        ASSERT_EQ(n.size(), 4u);
        EXPECT_EQ(n[0], centre.facturables);
        EXPECT_EQ(n[0], n[1] + n[2]);
        EXPECT_GT(n[2], 0);
        EXPECT_EQ(long(f.facture('M').size() / 34), n[1]); // one key per billed day
        EXPECT_EQ(long(f.facture('A').size() / kFacture), n[3]);
        EXPECT_EQ(f.facture('B').size(), f.facture('A').size());
    }
}

using Fichiers = std::map<std::string, std::string>;

Fichiers fichiersCycle(const fs::path& dossier) {
    Fichiers contenu;
    for (const auto& e : fs::directory_iterator(dossier))
        if (e.path().filename().string().rfind("FAC502-", 0) == 0)
            contenu[e.path().filename().string()] = lire(e.path());
    return contenu;
}

// A child pre-billing the generated centre is killed at seeded moments, each time from the same
// previous files. Once recovered as the program's start does, the cycle's files are the
// previous set or the whole new one; the next run gives the bytes of an uninterrupted run.
TEST(CloturePrefacturation, aRunKilledAtAnyMomentLeavesOneWholeSetAndTheNextRunTheSameBytes) {
    Golden f;
    CentreGenere centre(f, 1000, 7);
    Programme& p = f.ouvrir();
    const fs::path factures = f.donnees() / "factures";
    auto remettre = [&] {
        fs::remove_all(factures);
        fs::create_directories(factures);
        for (char l : kLettresCycle)
            test::ecrireOctets(factures / (std::string("FAC502-") + l + ".CMP"),
                               std::string("ancien ") + l);
    };
    remettre();
    const Fichiers anciens = fichiersCycle(factures);
    auto debut = std::chrono::steady_clock::now();
    Cal1(p);
    const auto duree = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - debut);
    const Fichiers nouveaux = fichiersCycle(factures);
    ASSERT_NE(nouveaux, anciens);

    std::mt19937 alea(15);
    int anciensVus = 0;
    for (int essai = 0; essai < 20; ++essai) {
        SCOPED_TRACE(essai);
        remettre();
        fermerTousLesFichiers();
        auto attente = std::chrono::microseconds(alea() % std::uint64_t(duree.count() * 11 / 10));
        pid_t enfant = ::fork();
        if (enfant == 0) {
            ::alarm(60);
            Cal1(p);
            ::_exit(0);
        }
        ::usleep(useconds_t(attente.count()));
        ::kill(enfant, SIGKILL);
        int etat = 0;
        ::waitpid(enfant, &etat, 0);
        recupererJeuxFichiersCycle("D:\\VBWPKQBT\\factures", "CMP");
        const Fichiers apres = fichiersCycle(factures);
        EXPECT_TRUE(apres == anciens || apres == nouveaux);
        anciensVus += apres == anciens;
        // Every fourth kill, the next run is checked too.
        if (essai % 4 == 0) {
            Cal1(p);
            EXPECT_EQ(fichiersCycle(factures), nouveaux);
        }
    }
    EXPECT_GT(anciensVus, 0);
}

} // namespace
