/*
 * Builds zoe and zul archives on a temporary drive D and checks what LectureBis, lectzul and
 * ListeActesDossier make of them. A zoe is one column of rows in seven groups, each opened by its
 * count, so a wrong count shifts the meaning of the rows after it. A zul is a history of 16
 * tab-separated columns: lectzul loads it into a grid and evens out isolated kinds, and
 * ListeActesDossier then picks and sorts acts from that grid. Damage is reported through result
 * fields and return codes.
 */
#include "records/second_store.h"

#include "platform/grid/grid_archive.h"
#include "platform/text/windows1252.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <zip.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

// Rows of a one-column member, CR LF after each.
std::string lignes(std::initializer_list<std::string> cellules) {
    std::string texte;
    for (const auto& c : cellules) texte += c + "\r\n";
    return texte;
}

// A coverage line of the zoe: its count, then its values, `valeurs` giving the non-empty ones.
std::string ligneCouverture(int nombre, std::map<int, std::string> valeurs) {
    std::string texte = std::to_string(nombre) + "\r\n";
    // valeurs[c] adds an empty entry for a column not given, so the map cannot be const. A count
    // of 24 gives 25 rows, and a value keyed above the count is not written.
    for (int c = 1; c <= nombre; ++c) texte += valeurs[c] + "\r\n";
    return texte;
}

class SecondStore : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin()}};
    ContexteConnexion connexion{.CheminDonnees = "D:\\VBDEMQBT", .ExtensionCible = "CMP"};

    // Host side of the Windows paths used below: drive D is the temporary folder, so both name the
    // same file. The folder is fixed at R23, the one for dossier 00123.
    fs::path hote(std::string_view nom) {
        return tmp.chemin() / "VBDEMQBT" / "ultimat0" / "R23" / (std::string(nom) + ".CMP");
    }
    // An archive as the suite's other programs write it, through libzip.
    void ecrireArchive(const fs::path& fichier,
                       std::vector<std::pair<std::string, std::string>> membres) {
        fs::create_directories(fichier.parent_path());
        int erreur = 0;
        zip_t* za = zip_open(fichier.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
        ASSERT_NE(za, nullptr);
        for (auto& [nom, texte] : membres) {
            // libzip keeps a pointer to the text and reads it when the archive is closed, so the
            // loop must bind by reference: a copy made for each pass would be gone by then.
            zip_source_t* s = zip_source_buffer(za, texte.data(), texte.size(), 0);
            ASSERT_GE(zip_file_add(za, nom.c_str(), s, 0), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }
    void ecrireZoe(const std::string& membre) {
        ecrireArchive(hote("zoe00123"), {{"local", membre}});
    }
    DossierBis lire() { return LectureBis(connexion, "00123"); }
};

// The seven groups of one dossier, every count followed by its values.
std::string zoeComplet() {
    // Groups 4 and 6 are nested: a count of lines, then for each line its own count and values. So
    // "1", "2", "s1", "s2" is one secondary line with two values. A group without content still
    // needs its "0" row, as page 3 has, or the next group's count would be taken for it.
    return lignes({"5", "Dupré"_w, "Hélène"_w, "01092023", "", "14022016"}) // identity page
           + lignes({"2", "page 2", "page 2 bis"}) + lignes({"0"})          // pages 2 and 3
           + lignes({"2"})                                                  // coverage lines
           +
           ligneCouverture(
               24, {{1, "DUPRÉ"_w}, {7, "1850575012345"}, {13, "201"}, {17, "1"}, {24, "RANG 2"}}) +
           ligneCouverture(24, {{1, "MARTIN"}, {24, "D"}}) //
           + lignes({"1", "une remarque"})                 // remark
           + lignes({"1", "2", "s1", "s2"})                // secondary lines
           + lignes({"1", "page 4"});                      // fourth page
}

TEST_F(SecondStore, readsTheSevenGroupsIntoTheDossierBuffers) {
    ecrireZoe(zoeComplet());
    DossierBis d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::Lu);
    EXPECT_TRUE(d.lu());
    EXPECT_TRUE(d.DossierCharge);
    EXPECT_EQ(d.CheminDossier, "D:\\VBDEMQBT\\ultimat0\\R23\\zoe00123.CMP");
    EXPECT_EQ(d.fiche[1], std::string("Dupré"_w));
    EXPECT_EQ(d.fiche[2], std::string("Hélène"_w));
    EXPECT_EQ(d.fiche[5], "14022016");
    EXPECT_EQ(d.fiche[6], "") << "the second page goes to no identity field";
    EXPECT_EQ(d.fiche[51], "");
    ASSERT_EQ(d.prises.NombrePrisesEnCharge(), 2);
    EXPECT_EQ(d.prises(1, 1), std::string("DUPRÉ"_w));
    EXPECT_EQ(d.prises(1, 7), "1850575012345");
    EXPECT_EQ(d.prises(1, 13), "201");
    EXPECT_EQ(d.prises(1, 24), "") << "a RANG column 24 is emptied";
    EXPECT_EQ(d.prises(2, 1), "MARTIN");
    EXPECT_EQ(d.prises(2, 13), "") << "no fill-down from the line above";
    EXPECT_EQ(d.prises(2, 24), "D");
    EXPECT_EQ(d.NombreLignesSecondaires, 1);
}

TEST_F(SecondStore, aCountThatIsZeroOrNotANumberIsFollowedByNoValues) {
    // Row by row: "abc" opens group 1 with no values, "1" and "page 2" are group 2, "0" is group
    // 3, and "1" announces one coverage line, whose own count 2 brings X and Y. Then "0" is the
    // remark, "x" the secondary lines and the last "0" the fourth page.
    ecrireZoe(lignes({"abc", "1", "page 2", "0", "1"}) + ligneCouverture(2, {{1, "X"}, {2, "Y"}}) +
              lignes({"0", "x", "0"}));
    DossierBis d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::Lu);
    EXPECT_EQ(d.fiche[1], "") << "\"abc\" takes no value, the next row is the second page";
    ASSERT_EQ(d.prises.NombrePrisesEnCharge(), 1);
    EXPECT_EQ(d.prises(1, 1), "X");
    EXPECT_EQ(d.prises(1, 2), "Y");
    EXPECT_EQ(d.NombreLignesSecondaires, 0) << "group 6 read the row \"x\" as its count";
}

// Rows after the seventh group start the groups again; the rows may run out inside a group.
TEST_F(SecondStore, rowsLeftAfterTheSeventhGroupAreReadAgainFromTheFirst) {
    // The second pass ends inside group 6: three secondary lines are announced, "s" is read as the
    // first one's count and brings nothing, and then the rows run out. That is still a successful
    // read, and the 3 comes from the count alone.
    ecrireZoe(zoeComplet() + lignes({"1", "NOUVEAU", "0", "0", "1"}) +
              ligneCouverture(1, {{1, "Z"}}) + lignes({"0", "3", "s"}));
    DossierBis d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::Lu);
    EXPECT_EQ(d.fiche[1], "NOUVEAU");
    EXPECT_EQ(d.fiche[2], std::string("Hélène"_w)) << "a value not given again stays";
    ASSERT_EQ(d.prises.NombrePrisesEnCharge(), 1);
    EXPECT_EQ(d.prises(1, 1), "Z");
    EXPECT_EQ(d.prises(1, 13), "201") << "the cells the second pass left keep the first's";
    EXPECT_EQ(d.NombreLignesSecondaires, 3);
}

TEST_F(SecondStore, aMissingOrEmptyZoeLeavesEveryBufferEmpty) {
    // An empty file is taken as absent and not as damaged, so no old copy is made. The pass
    // without a file comes first because the other one creates it.
    for (bool vide : {false, true}) {
        if (vide) {
            fs::create_directories(hote("zoe00123").parent_path());
            test::ecrireOctets(hote("zoe00123"), "");
        }
        DossierBis d = lire();
        EXPECT_EQ(d.issue, IssueLectureBis::Absent) << vide;
        EXPECT_FALSE(d.lu());
        EXPECT_FALSE(d.DossierCharge);
        EXPECT_EQ(d.prises.NombrePrisesEnCharge(), 0);
        EXPECT_EQ(d.fiche, FicheDossier{});
        EXPECT_FALSE(fs::exists(tmp.chemin() / "VBDEMQBT" / "old00123.CMP"));
    }
}

TEST_F(SecondStore, tooManyCoverageOrSecondaryLinesStopTheRead) {
    ecrireZoe(lignes({"0", "0", "0", "99"}) + ligneCouverture(1, {{1, "X"}}));
    EXPECT_EQ(lire().issue, IssueLectureBis::TropDePrisesEnCharge);

    ecrireZoe(lignes({"0", "0", "0", "1"}) + ligneCouverture(1, {{1, "X"}}) +
              lignes({"0", "99", "1", "s"}));
    DossierBis d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::TropDeLignesSecondaires);
    // Unlike a structure error, this stop reports the dossier as not read, even though the
    // coverage before it is already in the buffers.
    EXPECT_FALSE(d.lu());
    EXPECT_EQ(d.prises(1, 1), "X");
    EXPECT_EQ(kMessageTropDePrisesEnCharge, "Trop de prises en charge !!!!!");
}

// The box's text, written from the old handler's words.
std::string boite(std::string_view numero, std::string_view description, std::string_view rang) {
    return "Erreur dans la fonction : LectureBis\r\nErreur n° : "_w + std::string(numero) + "\r\n" +
           std::string(description) + "\r\nErreur grave de structure\r\nDossier n° : 123\r\n"_w +
           "Rang : " + std::string(rang) + "\r\nVérifier le dossier"_w;
}

TEST_F(SecondStore, aDamagedArchiveIsTheReadFailureAndIsCopiedToOld) {
    struct Cas {
        const char* quoi;
        std::vector<std::pair<std::string, std::string>> membres; // none: the bytes below
        // libzip leaves no file when it closes an archive without members, so that case is given
        // as raw bytes.
        std::string octets;
    } cas[] = {
        {"no ZIP", {}, "5\r\nDUPONT\r\n"},
        {"no member", {}, std::string("PK\x05\x06", 4) + std::string(18, '\0')},
        {"two members", {{"local", "1\r\nDUPONT\r\n"}, {"autre", "x"}}, ""},
    };
    for (const auto& c : cas) {
        fs::remove(tmp.chemin() / "VBDEMQBT" / "old00123.CMP");
        if (c.membres.empty()) {
            fs::create_directories(hote("zoe00123").parent_path());
            test::ecrireOctets(hote("zoe00123"), c.octets);
        } else {
            ecrireArchive(hote("zoe00123"), c.membres);
        }
        DossierBis d = lire();
        EXPECT_EQ(d.issue, IssueLectureBis::ErreurStructure) << c.quoi;
        EXPECT_TRUE(d.lu()) << "the caller goes on with what was read";
        EXPECT_TRUE(d.DossierCharge);
        EXPECT_EQ(d.numeroErreur, ErreurArchiveIllisible);
        EXPECT_EQ(d.prises.NombrePrisesEnCharge(), 1) << "raised from 0";
        EXPECT_EQ(d.NombreLignesSecondaires, 1);
        EXPECT_EQ(d.fiche[1], "");
        EXPECT_EQ(messageErreurLectureBis(d, "Format de fichier non valide", "00123"),
                  boite(" 321", "Format de fichier non valide", " 0 /  0"));
        EXPECT_EQ(test::lireOctets(tmp.chemin() / "VBDEMQBT" / "old00123.CMP"),
                  test::lireOctets(hote("zoe00123")))
            << c.quoi;
    }
}

TEST_F(SecondStore, moreValuesThanABufferHoldsIsTheReadFailureWithTheRowReached) {
    // Identity fields stop at 99: the 100th value, on row 100, is past the buffer.
    std::string zoe = "120\r\n";
    // Rows are numbered from 0: the count is row 0 and v99 row 99, so v100 stops the read at row
    // 100 of the 121.
    for (int i = 1; i <= 120; ++i) zoe += "v" + std::to_string(i) + "\r\n";
    ecrireZoe(zoe);
    DossierBis d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::ErreurStructure);
    EXPECT_EQ(d.numeroErreur, ErreurIndice);
    EXPECT_EQ(d.fiche[99], "v99") << "what was read stays";
    EXPECT_EQ(messageErreurLectureBis(d, "L'indice n'appartient pas à la sélection"_w, "00123"),
              boite(" 9", "L'indice n'appartient pas à la sélection"_w, " 100 /  121"));
    EXPECT_TRUE(fs::exists(tmp.chemin() / "VBDEMQBT" / "old00123.CMP"));

    // A coverage line has 30 columns.
    ecrireZoe(lignes({"1", "NOM", "0", "0", "2"}) + ligneCouverture(2, {{1, "X"}}) +
              ligneCouverture(31, {{1, "Y"}}));
    d = lire();
    EXPECT_EQ(d.issue, IssueLectureBis::ErreurStructure);
    // The five leading rows are 0 to 4 and the first line takes 5 to 7. The second line's count is
    // row 8 and its 31st value, the one too many, is row 8 + 31 = 39.
    EXPECT_EQ(d.rang, 39);
    EXPECT_EQ(d.fiche[1], "NOM");
    ASSERT_EQ(d.prises.NombrePrisesEnCharge(), 2);
    EXPECT_EQ(d.prises(1, 1), "X");
    EXPECT_EQ(d.prises(2, 1), "Y");
}

// zul rows of 16 columns: date, day, kind, code, number, type; the rest empty.
struct Acte {
    std::string date, jour, nature, code, nombre, type;
};

std::string historique(const std::vector<Acte>& actes) {
    // The two tabs after the date leave column 1 empty, which puts the day in column 2, the kind
    // in 3 and the type in 6. The nine closing tabs bring the row to 16 columns.
    std::string texte;
    for (const auto& a : actes)
        texte += a.date + "\t\t" + a.jour + "\t" + a.nature + "\t" + a.code + "\t" + a.nombre +
                 "\t" + a.type + std::string(9, '\t') + "\r\n";
    return texte;
}

TEST_F(SecondStore, lectzulEvensOutIsolatedActKinds) {
    struct Cas {
        // A single kind between two equal ones of the other sort takes theirs, written as a
        // capital. The order of the two sweeps matters: for D T D T D the first turns the middle D
        // into T, and no isolated T is left. Sweeping D-T-D first would have made all five D.
        std::vector<std::string> natures, attendu;
    } cas[] = {
        {{"D", "T", "D"}, {"D", "D", "D"}},
        {{"T", "D", "T", "D", "T"}, {"T", "T", "T", "T", "T"}},
        {{"D", "T", "D", "T", "D"}, {"D", "T", "T", "T", "D"}}, // TDT runs first
        {{"t", "d", "t"}, {"t", "T", "t"}},                     // any case
        {{"T", "diag", "T"}, {"T", "T", "T"}},                  // the first character counts
        {{"T", "", "T"}, {"T", "", "T"}},                       // a blank is no kind
        {{"T", "D", "D", "T"}, {"T", "D", "D", "T"}},
        {{"D", "T"}, {"D", "T"}},
    };
    for (const auto& c : cas) {
        std::vector<Acte> actes;
        for (const auto& n : c.natures) actes.push_back({"20240305", "5", n, "0", "", "1"});
        ecrireArchive(hote("zul00123"), {{"local", historique(actes)}});
        Grid grille(3, 2);
        grille.setFixedRows(1);
        ASSERT_EQ(lectzul(grille, "D:\\VBDEMQBT\\ultimat0\\R23\\zul00123.CMP"), 0);
        ASSERT_EQ(grille.rows(), int(c.natures.size()));
        EXPECT_EQ(grille.cols(), 16);
        EXPECT_EQ(grille.fixedRows(), 0);
        std::vector<std::string> natures;
        for (int r = 0; r < grille.rows(); ++r) natures.push_back(grille.textMatrix(r, 3));
        EXPECT_EQ(natures, c.attendu) << ::testing::PrintToString(c.natures);
    }
}

TEST_F(SecondStore, lectzulGivesNoRowsForAMissingFileAndItsErrorForADamagedOne) {
    const std::string chemin = "D:\\VBDEMQBT\\ultimat0\\R23\\zul00123.CMP";
    Grid grille(4, 3);
    EXPECT_EQ(lectzul(grille, chemin), 0);
    EXPECT_EQ(grille.rows(), 0);
    EXPECT_EQ(grille.cols(), 16);

    fs::create_directories(hote("zul00123").parent_path());
    test::ecrireOctets(hote("zul00123"), historique({{"20240305", "5", "D", "0", "", "1"}}));
    EXPECT_EQ(lectzul(grille, chemin), ErreurArchiveIllisible);
    EXPECT_EQ(grille.rows(), 0);
    EXPECT_EQ(messageLectzul(ErreurArchiveIllisible), "lectzul   erreur  321");

    ecrireArchive(hote("zul00123"), {{"a", "x"}, {"b", "y"}});
    EXPECT_EQ(lectzul(grille, chemin), ErreurArchiveIllisible) << "two members";
}

// Highest act type listed: of the rows below, type 5 is kept and type 6 left out.
constexpr int kTypeActeMax = 5;

TEST_F(SecondStore, listeActesDossierSortsTheDiagnosticActsUpToTheFirstTreatment) {
    // The two treatments must stay adjacent: a single T between D rows would be turned into D by
    // lectzul before the list is made, and the list would then run on past it.
    ecrireArchive(hote("zul00123"),
                  {{"local", historique({
                                 {"20240300", "12", "D", "0", "12,5", "1"}, // day from column 2
                                 {"20240305", "5", "d", "3", "", "2"},
                                 {"20240305", "5", "D", "1", "7", "2"},   // same day: by codes
                                 {"20240301", "1", "D", "171", "", "1"},  // code above 170
                                 {"20240302", "2", "D", "0", "", "6"},    // type above the max
                                 {"20240320", "20", "T", "170", "", "5"}, // the first treatment
                                 {"20240321", "21", "T", "0", "", "1"},
                                 {"20240301", "1", "D", "0", "", "1"}, // after it: never
                             })}});
    Grid grid9;
    // The number may come without leading zeros: 123 finds zul00123.
    ActesDossier a = ListeActesDossier(connexion, "123", kTypeActeMax, grid9);
    EXPECT_EQ(a.erreurLectzul, 0);
    // Each act takes 18 characters: date, kind, then code, type and number on three digits each.
    // The first row gives 12032024 D 000 001 012, its day 00 replaced by 12 and its "12,5" shown
    // as 012.
    EXPECT_EQ(a.ListeActes, "05032024D001002007"
                            "05032024D003002000"
                            "12032024D000001012"
                            "20032024T170005000");
    // The same acts with the year first, the form whose text order is the date order; equal dates
    // fall back on the code, 001 before 003.
    EXPECT_EQ(a.List4, (std::vector<std::string>{"20240305D001002007", "20240305D003002000",
                                                 "20240312D000001012", "20240320T170005000"}));
    EXPECT_EQ(grid9.rows(), 8) << "Grid9 keeps the whole history";
}

TEST_F(SecondStore, listeActesDossierOfAHistoryStartingWithATreatmentOrOfNone) {
    Grid grid9;
    ActesDossier a = ListeActesDossier(connexion, "00123", kTypeActeMax, grid9);
    EXPECT_EQ(a.ListeActes, "");
    EXPECT_TRUE(a.List4.empty());
    EXPECT_EQ(a.erreurLectzul, 0);

    ecrireArchive(hote("zul00123"), {{"local", historique({
                                                   {"20240305", "5", "T", "0", "", "1"},
                                                   {"20240301", "1", "D", "0", "", "1"},
                                                   {"20240302", "2", "D", "0", "", "1"},
                                               })}});
    a = ListeActesDossier(connexion, "123", kTypeActeMax, grid9);
    // The list ends with the first treatment, so the two D rows after it are not taken even though
    // they are dated earlier.
    EXPECT_EQ(a.ListeActes, "05032024T000001000");

    test::ecrireOctets(hote("zul00123"), "pas une archive");
    a = ListeActesDossier(connexion, "123", kTypeActeMax, grid9);
    EXPECT_EQ(a.erreurLectzul, ErreurArchiveIllisible);
    // A damaged history shows through erreurLectzul; the list alone looks like that of a dossier
    // without acts.
    EXPECT_EQ(a.ListeActes, "");
}

} // namespace
} // namespace pyl
