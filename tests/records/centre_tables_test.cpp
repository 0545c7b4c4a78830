/*
 * Checks the loading of a centre's tables (codes, identity sheet, prices, funds) and two lookups,
 * the site code and the price on a date. Chargement writes a demonstration centre, lets the test
 * alter the description beforehand or the files just before the read, then calls lireTablesCentre
 * and keeps its result. A refused load does not throw: it reports its kind, the table being read
 * and an error number. The codes fix the number of sections that the sheet and prices are held to.
 * Prices come from the grid nsignal2, which is built from the older signal2 when it is absent or
 * empty.
 */
#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "centre/centre_tables.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "records/centre_tables.h"
#include "records/length_prefixed_table.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

using namespace pyl;
using namespace pyl::test;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTables = "D:\\VBWPKQBT\\tables\\";

// A centre whose tables start as the demonstration's; a test changes them, then loads.
struct Chargement {
    DossierTemporaire dossier;
    Centre centre{dossier.chemin()};
    TablesCentreDescription tables = tablesDeDemonstration();
    ChargementTables resultat;
    // A pointer because the drives come from the installation file, which exists only once the
    // centre has been written.
    std::unique_ptr<LecteursTemporaires> lecteurs;

    Chargement() {
        centre.cible(kCentreNord).installation({.imagesFenetres = false});
        centre.ecrire();
        lecteurs = std::make_unique<LecteursTemporaires>(
            lireInstallation(centre.fichierInstallation()).chemins());
    }
    fs::path fichier(const std::string& nom) const { return dossierTables(centre, 0) / nom; }

    // Writes the tables as described, then reads them after the logged-in context.
    const TablesCentre& charger(std::string typeCible = "H",
                                const std::function<void()>& avant = {}) {
        ecrireTablesCentre(centre, 0, tables);
        // Runs between the writing and the reading, so a test can remove, replace or lock a file
        // that the description has just produced.
        if (avant) avant();
        return chargerSeulement(std::move(typeCible));
    }
    // Reads the tables on the files as they are.
    const TablesCentre& chargerSeulement(std::string typeCible = "H") {
        // The loading counts targets from 1, the builder from 0: both mean the same centre here.
        resultat = lireTablesCentre({.IndexCible = 1,
                                     .CheminDonnees = "D:\\VBWPKQBT",
                                     .ExtensionCible = "CMP",
                                     .ExtensionTables = "QBT",
                                     .TypeCible = std::move(typeCible)});
        // Checked at each load, so a refusal halfway must also close its files.
        EXPECT_EQ(nombreFichiersOuverts(), 0u);
        // Refers to the stored result, which the next load on the same object replaces.
        return resultat.tables;
    }
};

// The sheet of two sections that the codes of the demonstration announce.
std::vector<LigneFiche> fiche(std::vector<std::string> section1,
                              std::vector<std::string> section2) {
    std::vector<LigneFiche> lignes;
    for (std::size_t r = 0; r < std::max(section1.size(), section2.size()); ++r) {
        // A section with fewer rows than the other gets empty values, since each row of the sheet
        // needs one value per section.
        auto valeur = [r](const std::vector<std::string>& v) {
            return r < v.size() ? v[r] : std::string();
        };
        lignes.push_back({r == 1 ? "No FINESS" : "Ligne " + std::to_string(r + 1),
                          {valeur(section1), valeur(section2)}});
    }
    return lignes;
}

} // namespace

TEST(LireTablesCentre, theDemonstrationCentreLoads) {
    Chargement ch;
    const TablesCentre& t = ch.charger();
    EXPECT_EQ(t.NombreSections, 2);
    EXPECT_EQ(t.CodeSite, "");
    // Prices are indexed by section, then by year from 1990. A period takes 17 characters: first
    // and last day as month and day, then the price right-aligned on 9.
    EXPECT_EQ(t.TablePrix[1][2026 - 1990], "01011231   215.40");
    EXPECT_EQ(t.NombreCaisses, 3);
}

TEST(LireTablesCentre, keepsTheCodesTableByKind) {
    // Both cases keep exactly two ANN1 codes, because the demonstration's sheet has two sections
    // and another number would be refused.
    struct Cas {
        std::vector<CodeCentre> codes;
        std::vector<std::string> banques; // from element 1
        std::string tiersPayants;
        int typeActeMax;
    } cas[] = {
        {{{"ANN1", "1", "Centre"},
          {"TPA1", "1", "Un"},
          {"BAN1", "", "Banque A"},
          {"XYZ1", "5", "ignoré"_w},
          {"TYP1", "7", "Bilan"},
          {"TPA1", "12", "Douze"},
          {"BAN1  ", "", "Banque B"}, // the type is right-trimmed
          {"ANN1", "2", "Annexe"},
          {"TYP1", "3", "Séance"_w}},
         {"Banque A", "Banque B"},
         "<001><012>",
         7},
        {{{"ANN1", "1", "Centre"}, {"ANN1", "2", "Annexe"}}, {"BAUQUE"}, "", -1},
    };
    for (const auto& c : cas) {
        Chargement ch;
        ch.tables.codes = c.codes;
        const TablesCentre& t = ch.charger();
        EXPECT_EQ(t.NombreSections, 2);
        // Element 0 stays empty so that a section's number is its index; the banks are also stored
        // from 1.
        EXPECT_EQ(t.NomsSections, (std::vector<std::string>{"", "Centre", "Annexe"}));
        EXPECT_EQ(t.NombreBanques, int(c.banques.size()));
        for (std::size_t k = 0; k < c.banques.size(); ++k)
            EXPECT_EQ(t.NomsBanques[k + 1], c.banques[k]);
        // Numbers are written on three digits between angle brackets: 1 gives <001> and 12 gives
        // <012>.
        EXPECT_EQ(t.ListeTiersPayants, c.tiersPayants);
        // The highest TYP1 number is kept, not the last one read: 7 then 3 gives 7. With no such
        // code it stays at -1.
        EXPECT_EQ(t.TypeActeMax, c.typeActeMax);
        if (!c.tiersPayants.empty()) {
            // The label is found by the code's number, 12, and not by its rank in the list.
            EXPECT_EQ(t.LibellesTiersPayants[12], "Douze");
        }
    }
}

TEST(LireTablesCentre, keepsTheIdentitySheetTrimmedWithItsPerSectionRows) {
    Chargement ch;
    // The rows are known by their position, since two of them have no label: row 8 gives the
    // treatment mode, 9 the discipline, 10 the act code, 11 the flat-rate number and 13 its
    // amount.
    ch.tables.fiche = {
        {" nom ", {" Centre nord ", "Annexe sud"}},
        {"No finess", {"990000018", "990000026"}},
        {"Adresse", {"1 rue A", "2 rue B"}},
        {"", {}},
        {"", {"99000 Ville", "99001 Ville"}},
        {"Tel", {"01", "02"}},
        {"RIB", {"RIB 1", "RIB 2"}},
        {"Mode", {"03", "04"}},
        {"Discipline", {"411", "412"}},
        {"Code acte", {"CMP", "CMQ"}},
        {"Forfait", {"1", "12 5"}},
        {"Divers", {"x", "y"}},
        {"Montant", {"20.00", ""}},
    };
    const TablesCentre& t = ch.charger();
    EXPECT_EQ(t.nombreLignesFiche, 13);
    EXPECT_EQ(t.CheminTable, std::string(kTables) + "signal1.qbt");
    // Only the label is put in upper case; the values are trimmed and keep their case.
    EXPECT_EQ(t.TableSignaletique[1][0], "NOM");
    EXPECT_EQ(t.TableSignaletique[1][1], "Centre nord");
    EXPECT_EQ(t.TableSignaletique[7][2], "RIB 2");
    // Indexed by row, then by section.
    EXPECT_EQ(t.EnteteSections[1][1], "Centre nord");
    EXPECT_EQ(t.EnteteSections[2][2], "990000026");
    EXPECT_EQ(t.EnteteSections[6][1], "01");
    EXPECT_EQ(t.ModeTraitementSection[2], "04");
    EXPECT_EQ(t.DisciplineSection[1], "411");
    EXPECT_EQ(t.CodeActeSection[2], "CMQ");
    EXPECT_EQ(t.ForfaitSection[1], 1);
    // The blank inside "12 5" is skipped, so the number is 125 and not 12.
    EXPECT_EQ(t.ForfaitSection[2], 125);
    EXPECT_EQ(t.MontantForfaitSection[1], "20.00");
    EXPECT_EQ(t.CodeSite, "");
}

TEST(CodeSite, theFirstKeywordOfTheListWinsThenItsRegrouping) {
    struct Cas {
        std::string_view texte, type, code, titre;
    } cas[] = {
        {"CLINIQUE QUELDOR 69381 LYON", "H", "TIMBRAZ", ""}, // keyword 3 before keyword 50
        {"69381 LYON", "H", "69381", ""},
        {"CMPP PLOMKE", "H", " PLOMKE", ""}, // its leading blank is part of the keyword
        {"CMPPPLOMKE", "H", "", ""},
        {"VOSKANDRI", "H", "YSKARN", ""},
        {"WELBRAX", "H", "KOSTRYN", ""},
        {"ZUNKAL", "C", "KOSTRYN", ""},
        {"ZEMBROLT", "H", "FRAVOLKIN", ""},
        {"LOKTRIVAN", "H", "FRAVOLKIN", ""},
        {"BELKRAMUT", "H", "DRIVOSKA", ""},
        {"CRUVANTEX", "H", "DRIVOSKA", ""},
        {"VESTRUNG", "H", "SNEVKARDO", ""},
        {"HELDRAVO", "C", "HELDRAVO", ""},
        {"HELDRAVO", "H", "BRUMTOLK", ""},
        {"SKORVILT", "H", "BRUMTOLK", ""},
        {"TRUVALDIK", "H", "TRUVALDIK", "semaine"},
        {"990413276", "H", "990413276", ""},
        {"CENTRE SANS MOT", "H", "", ""},
    };
    // The target's type takes part in the regrouping: HELDRAVO stays itself for type C and becomes
    // BRUMTOLK for type H. A text without a keyword gives an empty code and an empty title.
    for (auto [texte, type, code, titre] : cas) {
        SiteCentre site = chercheCodeSite(texte, type);
        EXPECT_EQ(site.CodeSite, code) << texte << " " << type;
        EXPECT_EQ(site.TitrePrefacturation, titre) << texte;
    }
}

TEST(LireTablesCentre, findsTheSiteInTheSheetRunTogetherSectionAfterSectionUpperCased) {
    struct Cas {
        std::vector<std::string> section1, section2;
        std::string type, code;
    } cas[] = {
        // the postcode in section 1, keyword 3 in section 2: the list's order wins
        {{"CMPP", "990000018", "1 rue A", "69381 Lyon"},
         {"Clinique Queldor", "990000026"},
         "H",
         "TIMBRAZ"},
        // a keyword spanning two rows, then two sections
        {{"CMPP Hel", "Dravo", "1 rue A"}, {"Annexe", "990000026"}, "C", "HELDRAVO"},
        {{"CMPP", "990000018", "Skor"}, {"vilt", "990000026"}, "H", "BRUMTOLK"},
    };
    for (const auto& c : cas) {
        Chargement ch;
        // The row labels are not part of the searched text: "Hel" and "Dravo" sit in rows 1 and 2
        // and still join. "Skor" ends section 1 and "vilt" opens section 2, so the text runs down
        // one section before the next begins.
        ch.tables.fiche = fiche(c.section1, c.section2);
        EXPECT_EQ(ch.charger(c.type).CodeSite, c.code) << c.section1[0];
    }
}

TEST(LireTablesCentre, convertsTheOldPriceTableOnceIntoItsGridThenLoadsThePeriods) {
    Chargement ch;
    // The files are written one by one, because charger() would also write the grid and there
    // would be nothing to convert. The funds are missing too, which is no reason to refuse the
    // load.
    ecrireCodes(ch.centre, 0, ch.tables.codes);
    ecrireFicheSignaletique(ch.centre, 0, ch.tables.fiche);
    ecrirePrixAnciens(ch.centre, 0,
                      {
                          {" 2 ", "15", "0101", "3112", "123,45"},
                          {"2", "2015", "0101", "3112", "123,45"},
                          {"1", "0", "0101", "3006", " 100.50"},
                          {"1", "95", "0107", "3112", "99"},
                          {"1", "85", "3201", "0100", "80"},
                          {"1", "2000", "0107", "3112", "101.00"},
                      });
    const TablesCentre& t = ch.chargerSeulement();
    EXPECT_EQ(ch.resultat.refus, RefusTables::Aucun);
    // Impossible days are listed and left blank in the grid, but the row and its price stay. The
    // load as a whole is accepted.
    EXPECT_EQ(ch.resultat.joursPrixRefuses, (std::vector<std::string>{"3201", "0100"}));

    // Row 0 is blank and the price rows follow in their old order, trimmed. Year 0 becomes 2000,
    // 95 becomes 1995 and 85 becomes 1985, while 15 is left as it is.
    std::string attendu = "\t\t\t\t\r\n"
                          "2\t15\t0101\t3112\t123,45\r\n"
                          "2\t2015\t0101\t3112\t123,45\r\n"
                          "1\t2000\t0101\t3006\t100.50\r\n"
                          "1\t1995\t0107\t3112\t99\r\n"
                          "1\t1985\t\t\t80\r\n" // written back as the load reads it
                          "1\t2000\t0107\t3112\t101.00\r\n";
    // Blank rows fill the grid up to 99 lines: row 0, the 6 prices and 92 more.
    for (int ligne = 7; ligne < 99; ++ligne) attendu += "\t\t\t\t\r\n";
    EXPECT_EQ(lireOctets(ch.fichier("nsignal2.QBT")), attendu);

    // Year 15 is before 1990 by the loading's rule and is skipped; 85 too, before its dates.
    std::map<std::pair<int, int>, std::string> prix = {
        {{2, 25}, "01011231   123,45"},
        {{1, 10},
         "01010630   100.50"
         "07011231   101.00"},
        {{1, 5}, "07011231       99"},
    };
    // The whole table is compared, so a price stored under a wrong section or year is caught as
    // well.
    for (int s = 1; s <= 30; ++s)
        for (int i = 0; i <= 50; ++i) {
            auto trouve = prix.find({s, i});
            EXPECT_EQ(t.TablePrix[s][i], trouve == prix.end() ? "" : trouve->second)
                << "section " << s << ", année " << 1990 + i;
        }
}

TEST(LireTablesCentre, aLongOldPriceTableFillsItsGridTenRowsPastItsEnd) {
    Chargement ch;
    // Added to the demonstration's own prices, which is why the expected number of lines is worked
    // out from the size.
    for (int k = 0; k < 99; ++k) ch.tables.prix.push_back({"3", "2020", "0101", "3112", "1"});
    ecrireCodes(ch.centre, 0, ch.tables.codes);
    ecrireFicheSignaletique(ch.centre, 0, ch.tables.fiche);
    ecrirePrixAnciens(ch.centre, 0, ch.tables.prix);
    ch.chargerSeulement();
    auto texte = lireOctets(ch.fichier("nsignal2.QBT"));
    std::size_t lignes = std::count(texte.begin(), texte.end(), '\n');
    // Row 0, one line for each price and ten blank ones: 1 + 10 = 11 more than the prices.
    EXPECT_EQ(lignes, ch.tables.prix.size() + 11);
}

TEST(LireTablesCentre, theGridFormIsReadWithItsOwnYearRuleAndTheOldFormLeftAlone) {
    Chargement ch;
    ch.tables.prix = {
        {"1", "0", "0101", "3112", "10"},    // 2000
        {"1", "85", "1", "3112", "11"},      // 1985: skipped before its dates are checked
        {"1", "99", "0101", "3112", "12"},   // 1999
        {"2", "2040", "0101", "3112", "13"}, // the table's last year
        {"3", "2020", "0101", "3112", "14"}, // no section 3 in the codes
        {"", "2020", "0101", "3112", "15"},  // no section
    };
    const TablesCentre& t = ch.charger("H", [&] {
        // The old table offers a price for 2001 that the grid lacks. Finding that year empty below
        // proves that the old table was not used.
        ecrirePrixAnciens(ch.centre, 0, {{"1", "2001", "0101", "3112", "99"}});
    });
    EXPECT_EQ(t.TablePrix[1][10], "01011231       10");
    EXPECT_EQ(t.TablePrix[1][9], "01011231       12");
    EXPECT_EQ(t.TablePrix[1][11], "");
    // 2040 is index 50, the last one.
    EXPECT_EQ(t.TablePrix[2][50], "01011231       13");
    EXPECT_EQ(t.TablePrix[3][30], "");
}

TEST(LireTablesCentre, anOldPriceTableAnnouncingTooManyCellsIsRefusedBeforeAnythingIsBuilt) {
    for (std::string contenu : {"    099999", "    1    6"}) { // no row or one: 7 cells a row
        Chargement ch;
        ch.charger("H", [&] {
            // Without its grid the load has to turn to the old table.
            fs::remove(ch.fichier("nsignal2.QBT"));
            ecrireTableBrute(ch.centre, 0, "signal2.QBT", contenu);
        });
        EXPECT_EQ(ch.resultat.refus, RefusTables::ErreurChargement) << contenu;
        EXPECT_EQ(ch.resultat.chemin, std::string(kTables) + "signal2.QBT") << contenu;
        EXPECT_EQ(ch.resultat.numero, 9) << contenu;
        // No grid may be left behind by the refusal, not even an empty one.
        EXPECT_FALSE(fs::exists(ch.fichier("nsignal2.QBT"))) << contenu;
    }
}

TEST(LireTablesCentre, thePriceGridIsWrittenUnderItsLockAndAnEmptyOneIsConvertedAgain) {
    {
        // What a conversion stopped before its write leaves.
        Chargement ch;
        const TablesCentre& t = ch.charger("H", [&] {
            ecrirePrixAnciens(ch.centre, 0, {{"1", "2001", "0101", "3112", "99"}});
            // An empty grid counts as no grid: the prices are taken from the old table again.
            ecrireTableBrute(ch.centre, 0, "nsignal2.QBT", "");
        });
        EXPECT_EQ(ch.resultat.refus, RefusTables::Aucun);
        EXPECT_EQ(t.TablePrix[1][11], "01011231       99");
    }
    {
        // Another workstation converting at the same time holds the grid's lock.
        Chargement ch;
        int autrePoste = -1;
        ch.charger("H", [&] {
            ecrirePrixAnciens(ch.centre, 0, {{"1", "2001", "0101", "3112", "99"}});
            ecrireTableBrute(ch.centre, 0, "nsignal2.QBT", "");
            // Kept open past the lambda, because closing this descriptor would end the lock before
            // the load tries the file.
            autrePoste = ::open(ch.fichier("nsignal2.QBT").c_str(), O_RDWR);
            // Start and length are left at 0, which locks the whole file; the process number must
            // be 0 for this kind of lock.
            struct flock verrou {};
            verrou.l_type = F_WRLCK;
            verrou.l_whence = SEEK_SET;
            // The lock belongs to this opening of the file and not to the process, so it stands in
            // the way of the load even though both run in one program. An ordinary process-wide
            // lock would not conflict here.
            ASSERT_EQ(::fcntl(autrePoste, F_OFD_SETLK, &verrou), 0);
        });
        ::close(autrePoste);
        EXPECT_EQ(ch.resultat.refus, RefusTables::ErreurChargement);
        EXPECT_EQ(ch.resultat.chemin, std::string(kTables) + "nsignal2.QBT");
        EXPECT_EQ(ch.resultat.numero, 70);
        // The refused conversion wrote nothing, so the grid can still be converted later.
        EXPECT_EQ(lireOctets(ch.fichier("nsignal2.QBT")), "");
    }
}

TEST(LireTablesCentre, aPriceGridThatCannotBeReadLeavesThePricesEmptyAndTheLoadGoesOn) {
    Chargement ch;
    const TablesCentre& t = ch.charger("H", [&] {
        fs::remove(ch.fichier("nsignal2.QBT"));
        fs::create_directory(ch.fichier("nsignal2.QBT")); // reads as an access fault (75)
    });
    for (int s = 1; s <= 2; ++s)
        for (const auto& annee : t.TablePrix[std::size_t(s)]) EXPECT_EQ(annee, "");
    // The funds are read after the prices, so having all 3 shows that the load went on.
    EXPECT_EQ(t.NombreCaisses, 3);
}

TEST(LireTablesCentre, takesTheFundsFromNewadrTrimmedElseFromAdressesAsStored) {
    std::vector<CaisseCentre> caisses = {
        {" 01 ", "991", "CPAM A", {"Rue 1", "", " 99000 Ville ", ""}, "411991"},
        {"02", "992", "MSA B", {"Rue 2", "", "99001 Ville", ""}, "411992"},
    };
    {
        Chargement ch;
        ch.tables.caisses = caisses;
        const TablesCentre& t = ch.charger();
        ASSERT_EQ(t.NombreCaisses, 2);
        // Fields 2 to 4 are the first three values of the fund, 5 to 8 the address lines and 10
        // the last value.
        EXPECT_EQ(t.TableCaisses[1].champ[2], "01");
        EXPECT_EQ(t.TableCaisses[1].champ[7], "99000 Ville");
        EXPECT_EQ(t.TableCaisses[2].champ[4], "MSA B");
        EXPECT_EQ(t.TableCaisses[2].champ[10], "411992");
    }
    {
        Chargement ch;
        const TablesCentre& t = ch.charger("H", [&] {
            // An empty newadr sends the load to the older table, whose values keep their blanks;
            // it gives no field 10.
            ecrireTableBrute(ch.centre, 0, "newadr.QBT", "");
            ecrireAdresses(ch.centre, 0, caisses);
        });
        ASSERT_EQ(t.NombreCaisses, 2);
        EXPECT_EQ(t.TableCaisses[1].champ[2], " 01 ");
        EXPECT_EQ(t.TableCaisses[1].champ[7], " 99000 Ville ");
        EXPECT_EQ(t.TableCaisses[2].champ[3], "992");
        EXPECT_EQ(t.TableCaisses[2].champ[10], "");
    }
    {
        Chargement ch;
        // A missing newadr is not treated as an empty one: no fund is loaded, although the older
        // table is there.
        const TablesCentre& t = ch.charger("H", [&] { fs::remove(ch.fichier("newadr.QBT")); });
        EXPECT_EQ(t.NombreCaisses, 0);
        EXPECT_TRUE(fs::exists(ch.fichier("adresses.qbt")));
    }
}

TEST(LireTablesCentre, aRefusalNamesTheTableBeingReadAndItsErrorNumber) {
    struct Cas {
        const char* quoi;
        // Applied to the finished files just before the read, so each case spoils one table while
        // the others stay readable.
        std::function<void(Chargement&)> change;
        RefusTables refus;
        std::string table;
        int numero;
    } cas[] = {
        {"no codes file", [](Chargement& ch) { fs::remove(ch.fichier("code.qbt")); },
         RefusTables::CodesVides, "code.qbt", 0},
        {"short codes",
         [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "code.qbt", "    2004ANN1"); },
         RefusTables::ErreurChargement, "code.qbt", 62},
        {"a section more in the sheet",
         [](Chargement& ch) {
             // The codes announce two sections and this sheet has three.
             ecrireFicheSignaletique(ch.centre, 0,
                                     {{"Nom", {"A", "B", "C"}}, {"No", {"", "", ""}}});
         },
         RefusTables::SectionsFiche, "signal1.qbt", 0},
        // The counts are checked before the rows are read.
        {"a sheet of three sections shorter than its counts",
         [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "signal1.qbt", "    2    3"); },
         RefusTables::SectionsFiche, "signal1.qbt", 0},
        {"empty old prices and no grid",
         [](Chargement& ch) {
             fs::remove(ch.fichier("nsignal2.QBT"));
             ecrireTableBrute(ch.centre, 0, "signal2.QBT", "");
         },
         RefusTables::PrixAnciensVides, "signal2.QBT", 0},
        {"price year 2041",
         [](Chargement& ch) {
             // One year past the last column of the price table: the load is refused, whereas a
             // year before 1990 is just skipped.
             ecrirePrixGrille(ch.centre, 0, {{"2", "2041", "0101", "3112", "1"}});
         },
         RefusTables::ErreurChargement, "nsignal2.QBT", 9},
    };
    for (const auto& c : cas) {
        Chargement ch;
        ch.charger("H", [&] { c.change(ch); });
        EXPECT_EQ(ch.resultat.refus, c.refus) << c.quoi;
        EXPECT_EQ(ch.resultat.chemin, std::string(kTables) + c.table) << c.quoi;
        // 0 goes with refusals that come from a check on the contents and not from an error while
        // reading.
        EXPECT_EQ(ch.resultat.numero, c.numero) << c.quoi;
    }
}

TEST(PrixSectionDate, theFirstPeriodOfTheYearHoldingTheDayGivesItsPriceInCents) {
    // Filled by hand, so the lookup is tested without a load. The result is a price in cents and
    // the rank of the period from 1: "   123,45" in second place gives 12345 and 2.
    TablesCentre t;
    t.TablePrix[2][2026 - 1990] = "01010228   100.50"  // period 1
                                  "03011231   123,45"  // period 2: a comma is the decimal point
                                  "01011231       99"; // overlaps both: never reached
    // A period does not run over the end of the year: from December 31 to January 1 it holds no
    // day, not even its own two.
    t.TablePrix[2][2025 - 1990] = "12310101       50"; // first day after the last: never
    t.TablePrix[30][2040 - 1990] = "01011231      7.5";
    // Section 1 in 1990 and section 30 in 2040 are the corners of the table; one step beyond, the
    // lookup gives no price.
    t.TablePrix[1][0] = "01011231       12";
    struct Cas {
        int section;
        Date date;
        std::optional<PrixPeriode> attendu;
    } cas[] = {
        {2, {2026, 1, 1}, PrixPeriode{10050, 1}},  // the first day of a period is in it
        {2, {2026, 2, 28}, PrixPeriode{10050, 1}}, // so is its last day
        {2, {2026, 3, 1}, PrixPeriode{12345, 2}},  {2, {2026, 12, 31}, PrixPeriode{12345, 2}},
        {2, {2025, 6, 1}, std::nullopt},           {2, {2025, 12, 31}, std::nullopt},
        {2, {2027, 6, 1}, std::nullopt}, // no period that year
        {30, {2040, 6, 1}, PrixPeriode{750, 1}},   {1, {1990, 1, 1}, PrixPeriode{1200, 1}},
        {1, {1989, 1, 1}, std::nullopt}, // before the table
        {1, {2041, 1, 1}, std::nullopt}, // after it
        {0, {2026, 6, 1}, std::nullopt}, // sections are 1 to 30
        {31, {2026, 6, 1}, std::nullopt},
    };
    for (const auto& [section, date, attendu] : cas)
        EXPECT_EQ(prixSectionDate(t, section, date), attendu)
            << "section " << section << ", " << date.jour << "/" << date.mois << "/" << date.annee;
}
