/*
 * Exercises the rules that plan, build and check B2 files, working on strings and tables in
 * memory. Rows and invoice records go through controleLignesB2, which refuses the whole run or
 * plans a file for each of the establishment's rows that has invoices. composeFichierB2 turns a
 * plan into 128-byte records, and controleFichierB2 compares the totals of a finished file. The
 * helpers build a work list of three invoices, A and C for row 1 and B for row 2, which tests
 * reuse or alter. Field indexes and text offsets count from 0, row numbers and record positions
 * from 1.
 */
#include "teletransmission/rules/b2_file.h"

#include <gtest/gtest.h>
#include <stdexcept>

#include "centre/centre_cycle.h"
#include "platform/text/numbers.h"
#include "teletransmission/b2_expected_files.h"

namespace pyl {
namespace {

using test::b2::blancs;
using test::b2::enr;

const ChampsB2& champs() {
    // The layouts are loaded on the first call and shared afterwards; being const, they cannot be
    // altered by one test for the next.
    static const ChampsB2 c = [] {
        ChampsB2 t;
        ChargeModelesB2(t);
        return t;
    }();
    return c;
}

// An invoice record: the internal header by its zones, then the stored type 2 and type 5.
struct Facture {
    std::string fonds = "381";
    std::string tarif = "20261";
    std::string euro = "O";
    std::string rang = "1";
    std::string lot = "7";
    std::string numero = "005010001";
    // First and last act line of the invoice, both included, numbered as they stand in the line
    // file. A first above the last, such as 4 and 3, is an empty range: an invoice without act
    // lines.
    std::string premiere = "1";
    std::string derniere = "2";
    std::string groupe = "  1";
    std::string type2;
    std::string type5;

    std::string texte() const {
        std::string f(128, ' ');
        // Positions count from 1, so placer(50, "2") writes at offset 49. The header keeps its 128
        // characters as long as the value fits; a longer value would run over the next zone.
        auto placer = [&f](std::size_t position, std::string_view valeur) {
            f.replace(position - 1, valeur.size(), valeur);
        };
        placer(1, "01");
        placer(3, fonds);
        placer(9, "00");
        placer(11, "1");
        placer(12, tarif);
        placer(17, "100");
        placer(20, "381");
        placer(23, euro);
        placer(29, "850375123456");
        placer(41, "00012");
        placer(46, "01");
        placer(48, "01");
        placer(50, rang);
        placer(53, lot);
        placer(56, numero);
        placer(65, premiere);
        placer(70, derniere);
        placer(75, "DUPONT");
        placer(87, "JEAN");
        placer(99, "1");
        placer(124, "1");
        placer(125, groupe);
        placer(128, "A");
        return f + type2 + type5;
    }
};

// Stored type 2 and type 5 records, the cycle's own: the section's FINESS, a rank and NO AT that
// the writer replaces; TOT HON, TOT REMB/hon, TROC-2 and the blanks hold what it does not take.
using test::b2::kType2A;
using test::b2::kType2C;
using test::b2::kType5A;
using test::b2::kType5C;

// FAC<cycle>-C: lines 1 and 2 of invoice A (the cycle's: the slot at 2-10, a rank, a
// coefficient, a transfer and a prescriber that the writer replaces), line 3 of invoice B.
const std::string kLignesC =
    test::b2::kLignesC.substr(0, 256) + enr({"3",       "000000007", " 2771275123456",
                                             "08",      "000",       "000000000",
                                             "19",      "189",       "260110",
                                             "260110",  "CMPP ",     "001",
                                             " ",       "00100",     "R",
                                             "00000",   "0012000",   "00012000",
                                             "100",     "00012000",  "00012000",
                                             "0000000", "   ",       " ",
                                             " ",       "0000000"});

// The cycle's row, its extension in lower case.
DestinataireTeletransmission ligne(std::string finess = "750123456") {
    DestinataireTeletransmission l = test::b2::ligneTeletrans(std::move(finess));
    // The parameters say QBT and the row says qbt, so every plan made from this row also proves
    // that case is ignored.
    l[1] = "qbt";
    return l;
}

ParametresFichiersB2 parametres(bool seulementFJ = false) {
    return {"D:\\vbWPKQBT", "QBT", "501", "15022026", seulementFJ};
}

// Invoice A (row 1, lot 7, two act lines), B (row 2, lot 3), C (row 1, lot 8, no act line):
// row 1's invoices stand on either side of row 2's.
std::vector<std::string> listeTravail() {
    Facture a;
    a.type2 = kType2A;
    a.type5 = kType5A;
    // B takes over A's type 2 and type 5 records, so the two differ in their headers only.
    Facture b = a;
    b.rang = "2";
    b.lot = "3";
    b.numero = "005010002";
    b.premiere = b.derniere = "3";
    b.groupe = "  2";
    Facture c;
    c.tarif = "20262";
    c.lot = "8";
    c.numero = "005010003";
    c.premiere = "4";
    c.derniere = "3";
    c.groupe = "  3";
    c.type2 = kType2C;
    c.type5 = kType5C;
    return {a.texte(), b.texte(), c.texte()};
}

TableTeletrans deuxLignes() {
    TableTeletrans t;
    t.lignes = {ligne(), ligne("750987654")};
    return t;
}

// Every record cut with its layout and compared field by field, so a fault names its field.
void compareParChamp(const std::string& obtenu, const std::string& attendu) {
    // Stopping on unequal sizes keeps the views on obtenu inside its text.
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (std::size_t debut = 0; debut < attendu.size(); debut += 128) {
        const std::string_view a(attendu.data() + debut, 128), o(obtenu.data() + debut, 128);
        // The expected record chooses the layout for both sides, so a wrong type in the result
        // shows up as a differing field and does not change the cut. The expected type must be a
        // known one, since the result is dereferenced unchecked.
        const int slot = *modeleEnregistrementB2(a);
        const ValeursChampsB2 va = DecoupeEnregistrementB2(champs(), slot, a);
        const ValeursChampsB2 vo = DecoupeEnregistrementB2(champs(), slot, o);
        for (int f = 1; f <= champs().NombreChampsB2[std::size_t(slot)]; ++f)
            EXPECT_EQ(vo[f], va[f])
                << "record " << debut / 128 + 1 << " field " << f << " \""
                << champs().NomsChampsB2[std::size_t(slot)][std::size_t(f)] << "\"";
    }
}

TEST(ControleLignesB2, plansEveryRowOfTheEstablishmentWithAllItsInvoices) {
    TableTeletrans table = deuxLignes();
    DestinataireTeletransmission autre = ligne("bad");
    autre[1] = "AUT"; // another establishment: never checked, never planned
    table.lignes.push_back(autre);
    DestinataireTeletransmission vide = ligne("12");
    table.lignes.push_back(vide); // no invoice: no file, whatever it holds

    const ControleLignesB2 c = controleLignesB2(table, listeTravail(), parametres());
    ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
    EXPECT_EQ(c.site.prefixe, "D:\\");
    EXPECT_EQ(c.site.site, "WPK");
    // Ranks count over the whole table, hence 4. Row 3 is missing from the list because it belongs
    // to another establishment.
    EXPECT_EQ(c.rangsSansFacture, std::vector<int>{4});
    ASSERT_EQ(c.fichiers.size(), 2u);
    const FichierB2Ligne& a = c.fichiers[0];
    EXPECT_EQ(a.rang, 1);
    EXPECT_EQ(a.lettre, 'A');
    EXPECT_EQ(a.nomFichier, "QBT501-A");
    EXPECT_EQ(a.chemin, "D:\\TELETRANS\\WPK\\QBT501-A");
    EXPECT_EQ(a.cheminRelatif, "TELETRANS\\WPK\\QBT501-A");
    // Parents come before their subfolders, so the folders can be created in the order given.
    EXPECT_EQ(a.dossiers, (std::vector<std::string>{"D:\\TELETRANS", "D:\\TELETRANS\\WPK"}));
    EXPECT_EQ(a.cheminCopie, "D:\\ZANTREK\\750123456\\QBT501-A");
    EXPECT_EQ(a.dossiersCopie, (std::vector<std::string>{"D:\\ZANTREK", "D:\\ZANTREK\\750123456",
                                                         "D:\\ZANTREK\\750123456\\RSP",
                                                         "D:\\ZANTREK\\750123456\\RSP\\MSG"}));
    // These are indexes in the work list, in its order: A is 0 and C is 2, with the invoice of row
    // 2 between them.
    EXPECT_EQ(a.factures, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(c.fichiers[1].nomFichier, "QBT501-B");
    EXPECT_EQ(c.fichiers[1].factures, std::vector<std::size_t>{1});
}

TEST(ControleLignesB2, lettersRunFromAToZThenDigits) {
    TableTeletrans table;
    for (int k = 0; k < 36; ++k) table.lignes.push_back(ligne());
    std::vector<std::string> factures;
    // The letter depends on the row number and not on how many files are planned: 26 gives Z, 27
    // gives 1, 35 gives 9 and 36 gives 0. The rows without invoices only take up places.
    for (const char* rang : {"26", "27", "35", "36"}) {
        Facture f;
        f.type2 = kType2C;
        f.type5 = kType5C;
        f.rang = rang;
        factures.push_back(f.texte());
    }
    const ControleLignesB2 c = controleLignesB2(table, factures, parametres());
    ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
    std::string lettres;
    for (const FichierB2Ligne& f : c.fichiers) lettres += f.lettre;
    EXPECT_EQ(lettres, "Z190");
}

TEST(ControleLignesB2, refusesTheWholeRunOnTheFirstFault) {
    // rang counts from 1 as in the messages and champ from 0 as in the row, so avec(2, 0, x)
    // changes lignes[1][0].
    auto avec = [](int rang, int champ, std::string valeur) {
        TableTeletrans t = deuxLignes();
        t.lignes[std::size_t(rang - 1)][std::size_t(champ)] = std::move(valeur);
        return t;
    };
    TableTeletrans centUne;
    for (int k = 0; k < 100; ++k) centUne.lignes.push_back(ligne());
    TableTeletrans trenteSept;
    for (int k = 0; k < 37; ++k) trenteSept.lignes.push_back(ligne());
    std::vector<std::string> surLigne37 = listeTravail();
    // Offset 49 is the row number on 3 characters. The 37 rows would be accepted by themselves;
    // the invoice on the last one needs a letter that does not exist.
    surLigne37[1].replace(49, 3, "37 ");
    std::vector<std::string> sansGroupe = listeTravail();
    sansGroupe[2].replace(124, 3, "   ");
    ParametresFichiersB2 sansVB = parametres();
    sansVB.CheminDonnees = "D:\\CENTRES\\DONNEES";
    ParametresFichiersB2 siteCoupe = parametres();
    // The three characters after VB are taken as the site, here WP\, and the separator among them
    // must be refused before it enters a path.
    siteCoupe.CheminDonnees = "D:\\VBWP\\KQBT";
    std::vector<std::string> surAutreEtablissement = listeTravail();
    // Row 3 exists but belongs to AUT, while the row 4 used further down is past the end of the
    // table. Both get the same refusal, quoting the row that the invoice asks for.
    surAutreEtablissement[1].replace(49, 3, "3  ");
    TableTeletrans avecAutre = deuxLignes();
    avecAutre.lignes.push_back(ligne());
    avecAutre.lignes.back()[1] = "AUT";
    std::vector<std::string> horsTable = listeTravail();
    horsTable[1].replace(49, 3, "4  ");
    ParametresFichiersB2 cycleLong = parametres();
    cycleLong.NumeroCycle = "5010";
    ParametresFichiersB2 mauvaiseDate = parametres();
    // 30 February has the right length and only digits, so only a check against the calendar can
    // refuse it.
    mauvaiseDate.date = "30022026";

    const std::string nomRefuse = "Valeur refusée pour "_w;
    const std::string admis =
        "\r\nSeuls les lettres, les chiffres, - et _ sont admis ; rien n'a été créé."_w;
    struct Cas {
        const char* quoi;
        TableTeletrans table;
        std::vector<std::string> factures;
        ParametresFichiersB2 p;
        RefusB2 refus;
        // 0 when the fault lies in the parameters, the size of the table or the work list and not
        // in one row.
        int rang;
        // Two blanks in field 16 are quoted as "", so the value is trimmed before the test.
        // 750/123456 is refused as a name and not as a FINESS of the wrong length; that value also
        // names the folder of the copy.
        std::string message;
    } cas[] = {
        {"a FINESS of 8 digits in row 2", avec(2, 0, "75012345"), listeTravail(), parametres(),
         RefusB2::Finess, 2, "Erreur numéro finess dans fiche signalétique-télétransmission "_w},
        {"a destination number of 13", avec(1, 15, "3819"), listeTravail(), parametres(),
         RefusB2::NumeroDestinataire, 1,
         "Erreur dans n° de destinataire\r\nNewNumDest = 0000003819381"_w},
        {"an invoice on row 37", trenteSept, surLigne37, parametres(), RefusB2::LettreAbsente, 37,
         "Ligne de télétransmission 37 : pas de lettre de fichier B2 au-delà de 36 lignes"_w},
        {"a FAC-F path of 31", avec(2, 16, "PROGRAMME-TRANSMIS"), listeTravail(), parametres(),
         RefusB2::CheminTropLong, 2,
         "Chemin du fichier B2 trop long (30 caractères au plus) : PROGRAMME-TRANSMIS\\WPK\\QBT501-B"_w},
        {"field 16 holding ..", avec(1, 16, ".."), listeTravail(), parametres(),
         RefusB2::NomIncorrect, 1,
         nomRefuse + "le dossier du programme de transmission : \"..\"" + admis},
        {"an empty field 16", avec(1, 16, "  "), listeTravail(), parametres(),
         RefusB2::NomIncorrect, 1,
         nomRefuse + "le dossier du programme de transmission : \"\"" + admis},
        {"field 0 with a separator", avec(2, 0, "750/123456"), listeTravail(), parametres(),
         RefusB2::NomIncorrect, 2, nomRefuse + "l'émetteur : \"750/123456\""_w + admis},
        {"100 rows", centUne, listeTravail(), parametres(), RefusB2::TropDeLignes, 0,
         "PAS PLUS DE 99 TELETRANSMISSIONS !!!!!!!!!!"},
        {"an invoice without group", deuxLignes(), sansGroupe, parametres(), RefusB2::SansGroupe, 0,
         "Edition impossible (version nouvelle)"},
        {"an invoice of another establishment's row", avecAutre, surAutreEtablissement,
         parametres(), RefusB2::LigneInconnue, 3,
         "Facture 005010002 : ligne de télétransmission 3 absente de la table"_w},
        {"an invoice of a row past the table", avecAutre, horsTable, parametres(),
         RefusB2::LigneInconnue, 4,
         "Facture 005010002 : ligne de télétransmission 4 absente de la table"_w},
        {"a cycle of four digits", deuxLignes(), listeTravail(), cycleLong, RefusB2::CycleIncorrect,
         0, "Saisie incorrecte !"},
        {"a date that is no day", deuxLignes(), listeTravail(), mauvaiseDate,
         RefusB2::DateIncorrecte, 0, "Date incorrecte : \"30022026\""},
        {"a data root without VB", deuxLignes(), listeTravail(), sansVB, RefusB2::RacineSansVB, 0,
         "Dossier des données sans \"VB\" : D:\\CENTRES\\DONNEES"_w},
        {"a site code holding a separator", deuxLignes(), listeTravail(), siteCoupe,
         RefusB2::SiteIncorrect, 0, nomRefuse + "le code site : \"WP\\\"" + admis},
    };
    for (const Cas& c : cas) {
        const ControleLignesB2 r = controleLignesB2(c.table, c.factures, c.p);
        EXPECT_EQ(r.refus, c.refus) << c.quoi;
        EXPECT_EQ(r.rang, c.rang) << c.quoi;
        EXPECT_EQ(versUtf8(r.message), versUtf8(c.message)) << c.quoi;
        // A fault in row 2 must withhold the plan of row 1 as well, so that a caller cannot start
        // on part of a set.
        EXPECT_TRUE(r.fichiers.empty()) << c.quoi;
    }
    const ControleLignesB2 dest =
        controleLignesB2(avec(1, 15, "3819"), listeTravail(), parametres());
    EXPECT_EQ(dest.titre, "flot_cmd78");
    EXPECT_TRUE(dest.avertissement);
}

TEST(ComposeFichierB2, writesTheRowsInvoicesWhereverTheyStandLotByLot) {
    const ControleLignesB2 c = controleLignesB2(deuxLignes(), listeTravail(), parametres());
    ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
    const std::vector<std::string> liste = listeTravail();
    // The pair holds the act lines and the device lines, none here. One opening record, six for
    // lot 7 (1, 2, 3, 3, 5, 6), four for lot 8 (1, 2, 5, 6) and one closing record make the 12
    // expected below.
    const FichierB2 f = composeFichierB2(champs(), deuxLignes().lignes[0], c.fichiers[0], liste,
                                         {kLignesC, {}}, parametres());
    const std::string attendu = test::b2::fichierLigne1();
    // Comparing by field comes first because its failures name the field; the comparison of the
    // whole text then settles equality.
    compareParChamp(f.contenu, attendu);
    EXPECT_EQ(f.contenu, attendu);
    test::b2::verifieTotaux(champs(), f.contenu);
    EXPECT_EQ(f.enregistrements, 12);
    EXPECT_EQ(f.lots, 2);
    EXPECT_EQ(f.codeDestination, "01381");
    // The entry is 64 characters: 8 for the code, 30 for the path, 24 blanks and 2 for the number.
    // The path of 22 is filled up with 8 blanks, and its zone of 30 explains the limit on path
    // length.
    EXPECT_EQ(entreeFichierB2(f.codeDestination, c.fichiers[0].cheminRelatif, 1),
              "01381   TELETRANS\\WPK\\QBT501-A        " + blancs(24) + "1 ");
}

TEST(ComposeFichierB2, deviceLinesFollowTheirActLinesAndCountAsActLines) {
    Facture f;
    f.type2 = kType2A;
    f.type5 = kType5A;
    f.premiere = f.derniere = "2";
    // The stored device line is blank up to position 38 and has zeros for the FINESS. Composing
    // copies the first 38 characters from the act line before it and puts 750123456 in place of
    // the zeros.
    const std::string s = blancs(38) + "S01000000000S31260112260112" + "4" + blancs(62);
    TableTeletrans table = deuxLignes();
    const ControleLignesB2 c = controleLignesB2(table, {f.texte()}, parametres(true));
    ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
    // S lines stand at the act lines' own numbers.
    const std::string lignesS = s + s + s;
    const FichierB2 b2 = composeFichierB2(champs(), table.lignes[0], c.fichiers[0], {f.texte()},
                                          {kLignesC, lignesS}, parametres(true));
    // Records 000, 1, 2, 3, the device line, 5, 6 and 999 make 8, and the numbers used below
    // follow that order.
    ASSERT_EQ(b2.contenu.size(), 8u * 128);
    auto enregistrement = [&b2](int n) { return b2.contenu.substr(std::size_t(n - 1) * 128, 128); };
    // With the daily fee only, the act code and unit price of the act line are the fee's.
    const std::string acte = enr({"3",       "750123456", " 1850375123456",
                                  "42",      "000",       "005010001",
                                  "19",      "189",       "260112",
                                  "260112",  "FJC  ",     "001",
                                  " ",       "00100",     "R",
                                  "00000",   "0002000",   "00012000",
                                  "080",     "00009600",  "00012250",
                                  "0000000", "   ",       " ",
                                  " ",       "0000250"});
    EXPECT_EQ(enregistrement(4), acte);
    EXPECT_EQ(enregistrement(5),
              acte.substr(0, 38) + "S01750123456S31260112260112" + "4" + blancs(62));
    // Type 5: TOT PART ASS takes TROC-1.
    const ValeursChampsB2 totaux = DecoupeEnregistrementB2(champs(), 4, enregistrement(6));
    EXPECT_EQ(totaux[12], "00000250");
    EXPECT_EQ(totaux[13], "00000250");
    // The second argument is a layout slot, not a record type: 4 is used for type 5, 5 for type 6
    // and 6 for type 999.
    const ValeursChampsB2 finLot = DecoupeEnregistrementB2(champs(), 5, enregistrement(7));
    EXPECT_EQ(finLot[4], "0002");
    const ValeursChampsB2 fin = DecoupeEnregistrementB2(champs(), 6, enregistrement(8));
    EXPECT_EQ(fin[10], "00000008");
    test::b2::verifieTotaux(champs(), b2.contenu);
}

TEST(ComposeFichierB2, aLotHeaderOfFrancsHasNoUnit) {
    // A tariff year of 2001 or earlier without the euro indicator: the lot is not in euros.
    struct Cas {
        // The first four digits are the year, so 20011 is a tariff of 2001. The indicator O is
        // enough for euros even with 2001 or 00000, and without it the year 2002 is enough.
        const char* tarif;
        const char* euro;
        const char* unite;
    } cas[] = {{"20011", " ", " "}, {"20011", "O", "U"}, {"20021", " ", "U"}, {"00000", "O", "U"}};
    for (const Cas& k : cas) {
        Facture f;
        f.type2 = kType2C;
        f.type5 = kType5C;
        f.premiere = "4";
        f.derniere = "3";
        f.tarif = k.tarif;
        f.euro = k.euro;
        const ControleLignesB2 c = controleLignesB2(deuxLignes(), {f.texte()}, parametres());
        ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
        const FichierB2 b2 = composeFichierB2(champs(), deuxLignes().lignes[0], c.fichiers[0],
                                              {f.texte()}, {kLignesC, {}}, parametres());
        // 128 skips the opening record, and offset 87 is position 88 of the lot header, where the
        // unit stands. It must be a blank for francs and not simply be left out, which would shift
        // the rest.
        EXPECT_EQ(b2.contenu.substr(128 + 87, 1), k.unite) << k.tarif << k.euro;
    }
}

TEST(ComposeFichierB2, anActLineMissingFromItsFileBuildsNoFile) {
    Facture f;
    f.type2 = kType2A;
    f.type5 = kType5A;
    f.premiere = "3";
    f.derniere = "4";
    const ControleLignesB2 c = controleLignesB2(deuxLignes(), {f.texte()}, parametres());
    ASSERT_EQ(c.refus, RefusB2::Aucun) << c.message;
    EXPECT_THROW(composeFichierB2(champs(), deuxLignes().lignes[0], c.fichiers[0], {f.texte()},
                                  {kLignesC, {}}, parametres()),
                 ErreurEnregistrementB2);
}

TEST(LettresTypeDestinataire, followTheCodeOfField20) {
    struct Cas {
        // Codes 0, 7, 9 and 90 fall back to ZZ. 90 and 91 stand on either side of the point where
        // SM begins.
        int code;
        std::string_view lettres;
    } cas[] = {{1, "CT"}, {2, "MA"}, {3, "SR"},  {4, "CF"},  {5, "RP"},  {6, "EN"},  {7, "ZZ"},
               {8, "CM"}, {9, "ZZ"}, {10, "CE"}, {90, "ZZ"}, {91, "SM"}, {99, "SM"}, {0, "ZZ"}};
    for (auto [code, lettres] : cas) EXPECT_EQ(lettresTypeDestinataire(code), lettres) << code;
}

TEST(ControleFichierB2, reportsEachLotAndFindsAPlantedDiscrepancy) {
    const std::string chemin = "D:\\TELETRANS\\WPK\\QBT501-A";
    const ControleFichierB2 bon = controleFichierB2(test::b2::fichierLigne1(), chemin);
    EXPECT_TRUE(bon.correct());
    // One title and five lines for each of the two lots make 11. Amounts lose their leading zeros,
    // and an amount of zero is still shown as 0.
    EXPECT_EQ(bon.lignes,
              (std::vector<std::string>{
                  "Contrôle "_w + chemin, "Lot numéro  7"_w, "Montant total facturé  48250"_w,
                  "Montant remboursable caisse  45600", "Montant mutuelle  250", "",
                  "Lot numéro  8"_w, "Montant total facturé  1000"_w,
                  "Montant remboursable caisse  800", "Montant mutuelle  0", ""}));

    std::string faux = test::b2::fichierLigne1();
    faux.replace(6 * 128 + 24, 9, "000048251");  // lot 7's billed total
    faux.replace(10 * 128 + 42, 9, "000000001"); // lot 8's mutual total
    const ControleFichierB2 ecart = controleFichierB2(faux, chemin);
    EXPECT_TRUE(ecart.ecart);
    EXPECT_FALSE(ecart.correct());
    // A discrepancy is added after the empty line of its lot. Lot 7 fills indexes 1 to 5, so its
    // line is at 6 and lot 8 starts at 7; checking goes on, and both faults are reported.
    EXPECT_EQ(ecart.lignes[6], "Ecart grave type 5 zone 115 et type 6 zone 25");
    EXPECT_EQ(ecart.lignes.back(), "Ecart grave type 5 zone 82 et type 6 zone 43");
    EXPECT_EQ(ecart.lignes.size(), bon.lignes.size() + 2);

    // One more byte gives 1537, which is no multiple of 128, so the text cannot be cut into whole
    // records.
    const ControleFichierB2 court = controleFichierB2(test::b2::fichierLigne1() + "9", chemin);
    EXPECT_TRUE(court.nonConforme);
    EXPECT_FALSE(court.correct());
    EXPECT_EQ(court.messageNonConforme,
              "Erreur très grave fichier "_w + chemin +
                  "  non conforme appuyer sur ok et signaler à 01 99 00 47 26"_w);
}

TEST(LigneListeB2, showsTheInvoiceInTwelveColumns) {
    Facture f;
    f.type2 = kType2A;
    f.type5 = kType5A;
    std::string texte = f.texte();
    const std::vector<std::string> ligneA = ligneListeB2(texte, "ABC");
    // Numbers are shown without leading zeros: 005010001 becomes 5010001 and 00012 becomes 12.
    // Column 6 keeps the whole record. With 00 as the section, column 8 comes from the letter A,
    // the first of "ABC", hence 1.
    EXPECT_EQ(ligneA, (std::vector<std::string>{"1", "01-381", "1", "7", "5010001", "12", texte,
                                                "DUPONT JEAN", "1", "1", "100", "20261"}));
    // The six characters cover the row number and the lot, 3 each; a zero in either is shown as an
    // empty cell.
    texte.replace(49, 6, "0  0  "); // no row, no lot
    texte.replace(8, 2, "03");      // a section number wins over the letter
    const std::vector<std::string> ligneB = ligneListeB2(texte, "ABC");
    EXPECT_EQ(ligneB[2], "");
    EXPECT_EQ(ligneB[3], "");
    EXPECT_EQ(ligneB[8], "3");
}

TEST(FinRapportB2, countsTheFilesThenNamesThem) {
    // The count has one blank before it and two after, and the paths follow in the order received.
    EXPECT_EQ(finRapportB2({"D:\\T\\WPK\\QBT501-A", "D:\\T\\WPK\\QBT501-B"}),
              (std::vector<std::string>{" 2  Fichiers de télétransmissions "_w,
                                        "D:\\T\\WPK\\QBT501-A", "D:\\T\\WPK\\QBT501-B"}));
    EXPECT_EQ(ligneSansFactureB2(3),
              std::string("Ligne de télétransmission 3 : aucune facture, aucun fichier B2"_w));
}

} // namespace
} // namespace pyl
