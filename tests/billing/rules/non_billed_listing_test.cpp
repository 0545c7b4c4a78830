/*
 * Checks the block of grid rows built for a dossier that has non-billed days, and the statistics
 * rows that add those days up by month and tiers-payant. Banc holds the inputs: a test fills it
 * with couverture() and jour(), sets a few fields directly, then calls liste(), which bundles them
 * for listeNonFactures. The rows returned are compared with rows built by fusion, cellules and
 * petite. The statistics table lives in Banc rather than in the result, so repeated liste() calls
 * on one Banc add to the same counts. StatNonFacturees is tested on hand-made tables using the
 * same key layout.
 */
#include "billing/rules/non_billed_listing.h"

#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

namespace pyl {

// Failures show the cells as text.
void PrintTo(const LigneGrid2& l, std::ostream* os) {
    *os << (l.fusionnee ? "merged" : "row") << (l.gras ? " bold" : "");
    // The cells hold Windows-1252 bytes, as the _w literals do, so they are converted before
    // printing; otherwise an accented letter would come out as invalid UTF-8 in the failure text.
    for (const std::string& c : l.cellules) *os << " [" << versUtf8(c) << "]";
}

namespace {

// A normal-mode act line: section, category, date, "T", the three flag characters, slot 12.
std::string acte(std::string_view date, std::string_view drapeaux = "1  ") {
    // The date starts at offset 3, the "T" sits at 11 and the flags fill 12 to 14. The flags must
    // be exactly three characters, or slot 12 shifts.
    return "012" + std::string(date) + "T" + std::string(drapeaux) + "12      ";
}

// A merged row repeats its text in all 14 cells, one per column of kTitres, instead of filling
// only the first.
LigneGrid2 fusion(std::string texte, bool gras = false) {
    LigneGrid2 l;
    l.cellules.assign(14, texte);
    l.fusionnee = true;
    l.gras = gras;
    return l;
}

LigneGrid2 cellules(std::vector<std::string> textes) {
    LigneGrid2 l;
    l.cellules = std::move(textes);
    return l;
}

// Titles and coverage rows share this small format and differ only in bold, so a change of size,
// alignment or height here moves both expectations.
LigneGrid2 petite(std::vector<std::string> textes, bool gras) {
    LigneGrid2 l = cellules(std::move(textes));
    l.gras = gras;
    l.taille = 7;
    l.alignement = 0;
    l.hauteur = 195;
    return l;
}

// The order fixes the cell indexes used by the tests below: REALISE is cell 9, NSS 10 and CLE 11.
const LigneGrid2 kTitres = petite({"RANG", "DROIT", "LIMITE", "TIERS", "CAISSE", "TAUX", "DEBUT",
                                   "FIN", "MAXI", "REALISE", "NSS", "CLE", "CENTRE", "DEMANDE"},
                                  true);

// Tests fill this with designated initializers, which must follow the declaration order; columns
// left out stay empty strings.
struct Colonnes {
    std::string nir, cle, droit, limite, centre, caisse, debut, fin, tiers, taux, maxi, demande;
};

// The world of one dossier: the centre's tables, the price rows and what the loop left.
struct Banc {
    // These fields outlive a liste() call, so a test can change one and call again; nombreActes
    // and maximum feed the REALISE cell, and nir carries the answers already given to key prompts.
    TablesCentre tables;
    std::vector<std::vector<std::string>> prix;
    FicheDossier fiche{};
    PrisesEnCharge prises;
    std::vector<std::string> actes;
    std::vector<int> drapeaux;
    std::string message;
    std::int32_t nombreActes = 0, maximum = 0;
    EtatNirDossier nir;
    bool enteteEcrite = false;
    TableStatistiques statistiques;

    // Two sections make 7 and 25 fall beyond the sheet in the month tests. Element 16 of the fiche
    // is the dossier's section, kept as text.
    Banc() {
        tables.NombreSections = 2;
        fiche[16] = "1";
    }

    // Coverage lines are numbered from 1, so the count read just after adding a line is that
    // line's own number. The add must come first.
    void couverture(const Colonnes& c) {
        prises.ajouterLigne();
        int l = prises.NombrePrisesEnCharge();
        static const std::pair<int, std::string Colonnes::*> kColonnes[] = {
            {7, &Colonnes::nir},     {8, &Colonnes::cle},     {9, &Colonnes::droit},
            {10, &Colonnes::limite}, {11, &Colonnes::centre}, {13, &Colonnes::caisse},
            {15, &Colonnes::debut},  {16, &Colonnes::fin},    {17, &Colonnes::tiers},
            {18, &Colonnes::taux},   {19, &Colonnes::maxi},   {22, &Colonnes::demande}};
        for (auto [colonne, membre] : kColonnes) prises.cellule(l, colonne) = c.*membre;
    }

    // The act and its flag go in together because the two vectors are matched by position; 1 means
    // billed, 0 means to be listed.
    void jour(std::string_view date, bool facture) {
        actes.push_back(acte(date));
        drapeaux.push_back(facture ? 1 : 0);
    }

    ListeNonFactures liste() {
        DossierListe d{"00042", fiche,       prises,  actes, drapeaux,
                       message, nombreActes, maximum, nir,   enteteEcrite};
        return listeNonFactures({tables, prix}, d, statistiques);
    }
};

// The width is 10 for the date, 1 for the colon, 1 for the letter, 1 for the colon, 3 for the
// flags and 2 for the bar and space. The short line ends after its date, so the letter and flags
// become spaces.
TEST(EntreeNonFacturee, eighteenCharactersFromTheActLine) {
    EXPECT_EQ(entreeNonFacturee(acte("20210305")), "05/03/2021:T:1  | ");
    EXPECT_EQ(entreeNonFacturee(acte("20211130", "21 ")), "30/11/2021:T:21 | ");
    // A short line keeps the entry's width.
    EXPECT_EQ(entreeNonFacturee("01220210305"), "05/03/2021: :   | ");
}

// A coverage line alone brings out neither titles nor a detail row: at least one non-billed day is
// needed before anything is written or counted.
TEST(ListeNonFactures, everyActBilledCountsAndWritesNothing) {
    Banc b;
    b.couverture({.tiers = "8"});
    b.jour("20210301", true);
    b.jour("20210302", true);
    ListeNonFactures l = b.liste();
    EXPECT_EQ(l.joursFactures, 2);
    EXPECT_EQ(l.joursNonFactures, 0);
    EXPECT_FALSE(l.ecrireEntete);
    EXPECT_TRUE(l.lignes.empty());
    EXPECT_TRUE(b.statistiques.empty());
}

TEST(ListeNonFactures, wholeBlockOfADossierWithTwoCoverageLines) {
    Banc b;
    b.fiche[16] = "2";
    b.tables.ForfaitSection[2] = 1;
    // A price row holds a code, a year, the first and last day as day then month, and the price.
    // March falls in 0101 to 3103 and takes 150,50; April starts the second period and takes 151.
    b.prix = {{"2", "2021", "0101", "3103", "150,50"}, {"2", "2021", "0104", "3112", "151"}};
    b.couverture({.nir = "1290278551031",
                  .cle = "70",
                  .droit = "mal",
                  .limite = "31122020",
                  .centre = "0123",
                  .caisse = "751",
                  .debut = "01012020",
                  .fin = "31122020",
                  .tiers = "0",
                  .taux = "80",
                  .maxi = "5"});
    // This line exercises the clean-up: the NIR loses its spaces, the droit is trimmed and put in
    // capitals, the centre is trimmed, and a taux of 0 is shown as 100.
    b.couverture({.nir = " 1 29 02 78 551 031",
                  .cle = "12",
                  .droit = " ald ",
                  .limite = "31122021",
                  .centre = " 0123 ",
                  .caisse = "751",
                  .debut = "01012021",
                  .fin = "31122021",
                  .tiers = "8",
                  .taux = "0",
                  .maxi = "30",
                  .demande = "15012021"});
    b.nir.reponses.push_back({"1290278551031", true}); // the loop's "OUI" to the key prompt
    b.nombreActes = 4;
    b.maximum = 35;
    b.message = "Prise en charge demandée le 15012021 Référent : DUPONT Dernier thérapeute : 1  "_w;
    b.jour("20210305", false);
    b.jour("20210306", true);
    b.jour("20210402", false);
    b.jour("20210403", false);

    // Of four days, 6 March is billed, leaving one in March and two in April. The month rows are
    // therefore 1 x 150.5 = 150.5 and 2 x 151 = 302.
    ListeNonFactures l = b.liste();
    EXPECT_EQ(l.joursFactures, 1);
    EXPECT_EQ(l.joursNonFactures, 3);
    EXPECT_TRUE(l.ecrireEntete);
    std::vector<LigneGrid2> attendues = {
        kTitres,
        petite({"1", "MAL", "31122020", "0", "751", "80", "01012020", "31122020", "  5", " ",
                "1290278551031", "70", "0123", ""},
               false),
        petite({"2", "ALD", "31122021", "8", "751", "100", "01012021", "31122021", " 30", "   4",
                "1290278551031", "70", "0123", "15012021"},
               false),
        fusion("00042 Liste des actes non facturés (Total = 3 )"_w, true),
        fusion("05/03/2021:T:1  | 02/04/2021:T:1  | 03/04/2021:T:1  | "),
        fusion(b.message),
        LigneGrid2{},
        cellules({"2021-3", "1", "X 150,50 X FJ =", "150.5"}),
        cellules({"2021-4", "2", "X 151 X FJ =", "302"}),
    };
    // The sizes must match before the loop, since it indexes both vectors; a fatal assertion stops
    // the test instead of reading past the end.
    ASSERT_EQ(l.lignes.size(), attendues.size());
    for (std::size_t k = 0; k < attendues.size(); ++k)
        EXPECT_EQ(l.lignes[k], attendues[k]) << "row " << k;
    // The key is year and month, two digits of tiers-payant, then three spaces. The tiers-payant
    // comes from the last coverage line, hence 08 and not the 00 of the first. The billed day is
    // not counted.
    EXPECT_EQ(b.statistiques, (TableStatistiques{{"20210308   ", 1}, {"20210408   ", 2}}));
}

// With three lines the first is dropped, but the others keep their rank in the full list, 2 and 3.
// With no coverage line the titles are still written and the tiers-payant counts as 00.
TEST(ListeNonFactures, detailRowsAreTheLastTwoCoverageLines) {
    struct Cas {
        int lignes;
        std::vector<std::string> rangs;
        std::string cleStat; // the tiers-payant of the last detail row
    } cas[] = {
        {0, {}, "20210300   "},
        {1, {"1"}, "20210301   "},
        {2, {"1", "2"}, "20210302   "},
        {3, {"2", "3"}, "20210303   "},
    };
    for (const Cas& c : cas) {
        Banc b;
        for (int k = 1; k <= c.lignes; ++k) b.couverture({.tiers = std::to_string(k)});
        b.jour("20210305", false);
        ListeNonFactures l = b.liste();
        ASSERT_GE(l.lignes.size(), 1 + c.rangs.size()) << c.lignes;
        EXPECT_EQ(l.lignes[0], kTitres) << c.lignes;
        for (std::size_t k = 0; k < c.rangs.size(); ++k)
            EXPECT_EQ(l.lignes[1 + k].cellules.at(0), c.rangs[k]) << c.lignes;
        EXPECT_EQ(l.lignes[1 + c.rangs.size()].cellules.at(0),
                  std::string("00042 Liste des actes non facturés (Total = 1 )"_w))
            << c.lignes;
        EXPECT_EQ(b.statistiques, (TableStatistiques{{c.cleStat, 1}})) << c.lignes;
    }
}

// The count is padded to four characters, so 3 gives three spaces and a 3, while 12345 is wider
// and stays whole. If either count is zero the cell holds a single space.
TEST(ListeNonFactures, realiseOnlyOnTheLastLineWithBothCountsAboveZero) {
    struct Cas {
        std::int32_t actes, maximum;
        std::string derniere;
    } cas[] = {{3, 35, "   3"}, {0, 35, " "}, {3, 0, " "}, {12345, 1, "12345"}};
    for (const Cas& c : cas) {
        Banc b;
        b.couverture({});
        b.couverture({});
        b.nombreActes = c.actes;
        b.maximum = c.maximum;
        b.jour("20210305", false);
        ListeNonFactures l = b.liste();
        EXPECT_EQ(l.lignes[1].cellules.at(9), " ") << c.actes;
        EXPECT_EQ(l.lignes[2].cellules.at(9), c.derniere) << c.actes;
    }
}

// The right key for the first NIR is 97 - 27 = 70. A wrong key is replaced only if a recorded
// "yes" exists for that NIR; otherwise the stored text is shown.
TEST(ListeNonFactures, keyShownIsTheOneTheLoopBilledWithAndNothingIsAsked) {
    struct Cas {
        std::string nir, cle;
        std::optional<bool> reponse; // the loop's answer to the key prompt for that NIR
        std::string attendue;
    } cas[] = {
        {"1290278551031", "70", std::nullopt, "70"}, // right key
        {"1290278551031", "12", true, "70"},         // replaced by the loop
        {"1290278551031", "12", false, "12"},        // refused by the user
        {"1290278551031", "12", std::nullopt, "12"}, // never asked: kept, no prompt
        {"1290278551096", "5", std::nullopt, "5"},   // "5" is key 5: as stored
        {"", "33", std::nullopt, "33"},              // no NIR: no key check
        {"12902785510", "44", std::nullopt, "44"},   // no key can be computed
    };
    for (const Cas& c : cas) {
        Banc b;
        b.couverture({.nir = c.nir, .cle = c.cle});
        if (c.reponse) b.nir.reponses.push_back({c.nir, *c.reponse});
        b.jour("20210305", false);
        ListeNonFactures l = b.liste();
        // The NIR is shown as stored even when empty or too short: the all-nines placeholder that
        // ControleCleNir puts in place of an absent NIR does not appear in this listing.
        EXPECT_EQ(l.lignes[1].cellules.at(10), c.nir);
        EXPECT_EQ(l.lignes[1].cellules.at(11), c.attendue) << c.nir << " " << c.cle;
    }
}

TEST(ListeNonFactures, headingRowOnlyWhenNotYetInTheGrid) {
    Banc b;
    b.enteteEcrite = true;
    b.jour("20210305", false);
    EXPECT_FALSE(b.liste().ecrireEntete);
}

// Eight entries of 18 characters fill a row of 144, and the ninth opens another. The dossier
// message is empty here, so no message row comes between the list and the empty row.
TEST(ListeNonFactures, nineDaysGiveARowOfEightThenARowOfOne) {
    Banc b;
    for (int jour = 1; jour <= 9; ++jour) b.jour("2021030" + std::to_string(jour), false);
    ListeNonFactures l = b.liste();
    ASSERT_EQ(l.lignes.size(), 6u); // title, list heading, 2 list rows, empty, one month
    EXPECT_EQ(l.lignes[1], fusion("00042 Liste des actes non facturés (Total = 9 )"_w, true));
    EXPECT_EQ(l.lignes[2], fusion("01/03/2021:T:1  | 02/03/2021:T:1  | 03/03/2021:T:1  | "
                                  "04/03/2021:T:1  | 05/03/2021:T:1  | 06/03/2021:T:1  | "
                                  "07/03/2021:T:1  | 08/03/2021:T:1  | "));
    EXPECT_EQ(l.lignes[2].cellules[0].size(), 144u);
    EXPECT_EQ(l.lignes[3], fusion("09/03/2021:T:1  | "));
    EXPECT_EQ(l.lignes[4], LigneGrid2{});
    EXPECT_EQ(l.lignes[5], cellules({"2021-3", "9"}));
}

// The amount is days x price x forfait, for example 2 x 150.25 x 2 = 601. The price is shown as
// filed, comma included, while the amount uses a point and drops trailing zeros. A forfait of 0
// leaves only the month and the count; a missing price still gives the row, with 0.
TEST(ListeNonFactures, monthRowsWithAndWithoutTheDailyFee) {
    struct Cas {
        std::string section;
        double forfait; // row 11 of the sheet for the section that bills
        std::vector<std::vector<std::string>> prix;
        std::vector<std::string> attendue;
    } cas[] = {
        {"1", 0, {{"1", "2021", "0101", "3112", "150"}}, {"2021-3", "2"}},
        {"1", 1, {{"1", "2021", "0101", "3112", "150"}}, {"2021-3", "2", "X 150 X FJ =", "300"}},
        {"1",
         1,
         {{"1", "2021", "0101", "3112", "45.10"}},
         {"2021-3", "2", "X 45.10 X FJ =", "90.2"}},
        {"1", 1, {{"1", "2021", "0101", "3112", "0,03"}}, {"2021-3", "2", "X 0,03 X FJ =", "0.06"}},
        {"1",
         2,
         {{"1", "2021", "0101", "3112", "150,25"}},
         {"2021-3", "2", "X 150,25 X FJ =", "601"}},
        {"1", 1, {{"1", "2020", "0101", "3112", "150"}}, {"2021-3", "2", "X 0 X FJ =", "0"}},
        {"1", 1, {}, {"2021-3", "2", "X 0 X FJ =", "0"}}, // no price file
        // The section's own price code; section 0 and one beyond the sheet are section 1.
        {"2",
         1,
         {{"1", "2021", "0101", "3112", "150"}, {"2", "2021", "0101", "3112", "99"}},
         {"2021-3", "2", "X 99 X FJ =", "198"}},
        {"", 1, {{"1", "2021", "0101", "3112", "150"}}, {"2021-3", "2", "X 150 X FJ =", "300"}},
        {"7", 1, {{"1", "2021", "0101", "3112", "150"}}, {"2021-3", "2", "X 150 X FJ =", "300"}},
        {"25", 1, {{"1", "2021", "0101", "3112", "150"}}, {"2021-3", "2", "X 150 X FJ =", "300"}},
    };
    for (const Cas& c : cas) {
        Banc b;
        b.fiche[16] = c.section;
        // Mirrors the fallback being tested: an empty section, 7 and 25 all bill as section 1, so
        // the forfait must be set there to be found.
        int section = c.section == "2" ? 2 : 1;
        b.tables.ForfaitSection[std::size_t(section)] = c.forfait;
        b.prix = c.prix;
        b.jour("20210301", false);
        b.jour("20210302", false);
        ListeNonFactures l = b.liste();
        EXPECT_EQ(l.lignes.back(), cellules(c.attendue)) << c.section << " " << c.forfait;
    }
}

// The days are given out of order, and the two of December 2020 are not adjacent, yet they must
// merge into one row of 2. Only 2031 has a price, so the other years show 0.
TEST(ListeNonFactures, monthsInOrderOfYearAndMonthWhateverTheYear) {
    Banc b;
    b.tables.ForfaitSection[1] = 1;
    b.prix = {{"1", "2031", "0101", "3112", "10"}};
    b.jour("20311231", false);
    b.jour("19800115", false);
    b.jour("20201201", false);
    b.jour("20210105", false);
    b.jour("20201202", false);
    ListeNonFactures l = b.liste();
    // The month rows close the block, so the last four rows are the four distinct months, whatever
    // comes before them.
    std::vector<LigneGrid2> mois(l.lignes.end() - 4, l.lignes.end());
    EXPECT_EQ(mois, (std::vector<LigneGrid2>{
                        cellules({"1980-1", "1", "X 0 X FJ =", "0"}),
                        cellules({"2020-12", "2", "X 0 X FJ =", "0"}),
                        cellules({"2021-1", "1", "X 0 X FJ =", "0"}),
                        cellules({"2031-12", "1", "X 10 X FJ =", "10"}),
                    }));
    EXPECT_EQ(b.statistiques,
              (TableStatistiques{
                  {"19800100   ", 1}, {"20201200   ", 2}, {"20210100   ", 1}, {"20311200   ", 1}}));
}

// The first two calls count the same day twice, as two dossiers would. The third has tiers-payant
// 108, where 1000 + 108 = 1108 keeps 08, so it lands on the same key and makes 3.
TEST(ListeNonFactures, statisticsAddUpAcrossDossiers) {
    Banc b;
    b.couverture({.tiers = "8"});
    b.jour("20210305", false);
    b.liste();
    b.liste();
    // Only the coverage is reset; the acts and the statistics stay, so the third call lists the
    // same day again.
    b.prises = PrisesEnCharge{};
    b.couverture({.tiers = "108"}); // the last two digits of 1000 + 108
    b.liste();
    EXPECT_EQ(b.statistiques, (TableStatistiques{{"20210308   ", 3}}));
}

// A month's total follows its last entry: March 2021 gives 5 + 3 = 8. Tiers-payant 00 means none
// identified and prints as two spaces. Counts and the totals between months are padded to four
// characters, but the final total is not, which is why the 8 has more spaces before it than the 2.
TEST(StatNonFacturees, sortedByKeyWithMonthTotals) {
    TableStatistiques t;
    t["20210408   "] = 2;
    t["20210308   "] = 3;
    t["20210300   "] = 5;
    t["20201212   "] = 12345;
    LigneGrid2 titre =
        fusion("STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)"_w);
    titre.fond = 0xF1F1F1;
    // Unlike fusion, an entry row is marked merged while holding three different cells.
    auto entree = [](std::string mois, std::string tiers, std::string nombre) {
        LigneGrid2 l = cellules({std::move(mois), std::move(tiers), std::move(nombre)});
        l.fusionnee = true;
        return l;
    };
    std::vector<LigneGrid2> attendues = {
        LigneGrid2{},
        titre,
        entree("202012", "12", "12345"),
        fusion("Total mois   12345"),
        entree("202103", "  ", "   5"),
        entree("202103", "08", "   3"),
        fusion("Total mois      8"),
        entree("202104", "08", "   2"),
        fusion("Total mois   2"),
        LigneGrid2{},
        LigneGrid2{},
    };
    EXPECT_EQ(StatNonFacturees(t), attendues);
}

// The final total does not depend on having entries, so an empty table gives five rows: an empty
// one, the title, an unpadded total of 0 and two empty ones.
TEST(StatNonFacturees, emptyTableStillPrintsTheTitleAndTotalZero) {
    std::vector<LigneGrid2> lignes = StatNonFacturees({});
    ASSERT_EQ(lignes.size(), 5u);
    EXPECT_EQ(lignes[0], LigneGrid2{});
    EXPECT_EQ(lignes[1].fond, std::optional<std::uint32_t>(0xF1F1F1));
    EXPECT_EQ(lignes[2], fusion("Total mois   0"));
    EXPECT_EQ(lignes[3], LigneGrid2{});
    EXPECT_EQ(lignes[4], LigneGrid2{});
}

} // namespace
} // namespace pyl
