/*
 * Checks how billable acts become the fixed-width records of an invoice, from the amounts of one
 * act up to a closed invoice. Centre and Dossier hold the tables and patient data, and Facturation
 * drives the three steps in their required order: OuvertureFacture builds the header,
 * enregistreActe adds each act, ClotureFacture merges the acts into lines and totals them. The
 * invoice in progress and the line counters are carried from step to step, so a change in one step
 * shows in the records of a later one. Smaller tests check the amount, flag, centre, date and key
 * rules by themselves, and the last ones check which faults stop the run and which only leave a
 * message.
 */
#include "billing/rules/invoice_records.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace pyl {
namespace {

// A centre of two sections, the second one with the exoneration FINESS, one known fund (1, 381).
struct Centre {
    ChampsB2 champs;
    TablesCentre tables;
    Centre() {
        // Loads the record layouts that champ() later cuts records with; an empty result means no
        // error was reported. EXPECT is used because the fatal ASSERT macros return from the
        // function and do not compile in a constructor.
        EXPECT_TRUE(ChargeModelesB2(champs).empty());
        tables.NombreSections = 2;
        // The number is stored with blanks, but the records expect "123456789": the blanks must be
        // gone before its nine digits are checked. The first index is the row of the heading and
        // the second is the section, so the next line belongs to section 2.
        tables.EnteteSections[2][1] = "12 345 678 9";
        tables.EnteteSections[2][2] = "990264705";
        // Section 1's mode, discipline and act code come out side by side in the act line, as "19"
        // "290" ... "CMP  ". Mode 19 also decides the flag: with no fee due, it leaves the flag
        // blank instead of "A".
        tables.ModeTraitementSection[1] = "19";
        tables.DisciplineSection[1] = "290";
        tables.CodeActeSection[1] = "CMP";
        tables.ModeTraitementSection[2] = "03";
        tables.DisciplineSection[2] = "100";
        tables.CodeActeSection[2] = "CAM";
        // Columns 2 and 3 are the pair that caisseConnue looks up. They are stored as text and
        // found by number, so "1" and "381" answer to (1, 381). NombreCaisses is set by hand and
        // has to match the rows pushed.
        AdresseCaisse caisse;
        caisse.champ[2] = "1";
        caisse.champ[3] = "381";
        tables.TableCaisses.push_back(caisse);
        tables.NombreCaisses = 1;
    }
    // Built afresh at each call, so a change made to the tables between two steps reaches the next
    // step. Tests that need another extension, the section break or device billing alter their own
    // copy or pass appareils.
    ContexteFacturation contexte(bool appareils = false) const {
        return {.champs = champs,
                .tables = tables,
                .ExtensionCible = "CMP",
                .RuptureLotSection = false,
                .FacturesGratuites = false,
                .FacturationAppareils = appareils,
                .TiersPayantAssure = 8};
    }
};

// Dossier 12 with one coverage line: NIR 2150375123456 key 42, centre 12, fund 1-381 at 80 %.
struct Dossier {
    FicheDossier fiche{};
    PrisesEnCharge prises;
    // The scheme is a parameter because it selects the amount rules: "CMU" and "AME" split price
    // and fee between fund and mutual, while "RG" stands for the ordinary case.
    explicit Dossier(std::string regime = "RG", std::string entree = "") {
        fiche[1] = "DUPONT";
        fiche[2] = "MARIE";
        fiche[3] = std::move(entree);
        // Dates in the file and in the coverage line are ddmmyyyy, whereas the records carry
        // yymmdd: "15032015" is printed as "150315", and "01092022" in column 20 as "220901".
        fiche[5] = "15032015";
        fiche[13] = "1";
        fiche[16] = "1";
        // The row has to exist before its cells are filled. Rows and columns are counted from 1
        // here, and ligne = 1 in the request points to this row.
        prises.ajouterLigne();
        prises.cellule(1, 7) = "2150375123456";
        prises.cellule(1, 8) = "42";
        prises.cellule(1, 11) = "12";
        prises.cellule(1, 12) = std::move(regime);
        prises.cellule(1, 13) = "381";
        prises.cellule(1, 17) = "1";
        prises.cellule(1, 18) = "80";
        prises.cellule(1, 20) = "01092022";
    }
    // The third-party payer and the fund are worked out here from the coverage line as it stands,
    // so a test must change its cells before calling this. The number 12 given to
    // tiersCaisseFacture has to agree with "00012", and the NIR and key repeat columns 7 and 8.
    // Pass 2 takes category 3 and pass 1 category 2.
    DemandeOuverture demande(const Centre& centre, int passe = 1) const {
        return {.NumeroDossier = "00012",
                .fiche = fiche,
                .prises = prises,
                .ligne = 1,
                .nir = "2150375123456",
                .cle = "42",
                .passe = passe,
                .section = 1,
                .categorie = passe == 2 ? 3 : 2,
                .cleTarif = 20231,
                .mois = 3,
                .motNature = "",
                .IndicateurEuro = "OUI",
                .tiersCaisse = tiersCaisseFacture(centre.contexte(), prises, 1, passe, 12),
                .destination = {}};
    }
};

// An act line: section 01, category 2, the date, "T1  ", the slot left-aligned in 4, 4 blanks.
std::string acte(std::string_view date, std::string_view slot = "3", char categorie = '2') {
    // The line is 23 characters long: 2 for the section, 1 for the category, 8 for the date, 4 for
    // "T1  ", 4 for the slot and 4 blanks. Slot "3" becomes "3   " here and "000000003" in the act
    // record.
    return "01" + std::string(1, categorie) + std::string(date) + "T1  " + aGauche(slot, 4) +
           "    ";
}

// Unwraps a result that should not be a stop. ADD_FAILURE does not end the test, so an empty T is
// returned to let it go on; the checks that follow may then fail as well, and the first failure is
// the one to read. The message is turned into UTF-8 for the test output.
template <class T> T valeur(std::variant<T, ArretFacturation> v) {
    if (auto* arret = std::get_if<ArretFacturation>(&v)) {
        ADD_FAILURE() << versUtf8(arret->message);
        return T{};
    }
    return std::get<T>(std::move(v));
}

// The opposite of valeur(): gives the stop message, or a text no message equals, so that a step
// which wrongly succeeds fails the comparison instead of reading a missing alternative.
std::string arret(auto v) {
    auto* a = std::get_if<ArretFacturation>(&v);
    return a ? a->message : "(no stop)";
}

// Holds what must survive between the three steps. The counter starts at 4 lines already written,
// so the first line of the invoice is number 5, which is what the header is expected to show.
struct Facturation {
    Centre centre;
    CompteursFacturation compteurs{.LignesCEcrites = 4, .FacturesCommencees = 0};
    FactureEnCours facture;
    std::vector<std::string> cles;

    // Keeps only the invoice and drops the messages of the opening; tests that check those call
    // OuvertureFacture themselves. A temporary Dossier may be passed, since it lives until the
    // call returns.
    void ouvre(const Dossier& dossier, int passe = 1) {
        facture =
            valeur(OuvertureFacture(centre.contexte(), dossier.demande(centre, passe), compteurs))
                .facture;
    }
    // Amounts are in cents: 12.50 for the act and 20.00 for the daily fee, which makes 3250 for an
    // ordinary act, 2600 of it reimbursed at 80 %. The key is optional, so only acts that yield
    // one add to cles.
    void ajoute(std::string_view ligne, std::int64_t prix = 1250, std::int64_t forfait = 2000) {
        auto ecrit =
            valeur(enregistreActe(centre.contexte(), facture, {std::string(ligne), prix, forfait}));
        if (ecrit.cle) cles.push_back(*ecrit.cle);
    }
    Cloture ferme() { return valeur(ClotureFacture(centre.contexte(), facture, compteurs)); }
};

// The named field of a record cut with its layout; the first field of that name.
std::string champ(const ChampsB2& champs, int slot, std::string_view record, std::string_view nom) {
    // Names are compared exactly, with the blanks of the layout: "CLE " and " NO SS " are found,
    // "CLE" is not. Field numbers start at 1, hence the loop bounds. A wrong name is reported as a
    // failure rather than passing as an empty field.
    const auto s = std::size_t(slot);
    const ValeursChampsB2 v = DecoupeEnregistrementB2(champs, slot, record);
    for (int f = 1; f <= champs.NombreChampsB2[s]; ++f)
        if (champs.NomsChampsB2[s][std::size_t(f)] == nom) return v[f];
    ADD_FAILURE() << "no field " << nom;
    return {};
}

using Champs = std::vector<std::pair<std::string_view, std::string_view>>;
void attendChamps(const ChampsB2& champs, int slot, std::string_view record,
                  const Champs& attendus) {
    for (auto [nom, attendu] : attendus)
        EXPECT_EQ(champ(champs, slot, record, nom), attendu) << "slot " << slot << " " << nom;
}

// Shows who pays what by scheme. Under CMU the fund's base is the price alone and the fee goes to
// the mutual; under AME the base is 0 and both go to the mutual. An ordinary act adds price and
// fee, then takes the rate and drops the fraction: 80 % of 3251 is 2600.8, so 2600. A negative
// price is subtracted from the fee, 2000 - (-500) = 2500, not added to it.
TEST(MontantsActe, followTheSchemeTable) {
    struct Cas {
        const char* quoi;
        std::string_view regime;
        std::int64_t prix, forfait;
        bool forfaitAjoute;
        bool gratuites;
        MontantsActe attendu;
    } cas[] = {
        {"CMU: the price, the fee as mutual",
         "CMU",
         1250,
         2000,
         true,
         false,
         {.prixUnitaire = 1250,
          .montant = 1250,
          .mutuelle = 2000,
          .avecMutuelle = true,
          .taux = "080",
          .rembourse = 1000,
          .depense = 3250}},
        {"AME: nothing to the fund, price and fee as mutual",
         "AME",
         1250,
         2000,
         true,
         false,
         {.prixUnitaire = 1250,
          .montant = 0,
          .mutuelle = 3250,
          .avecMutuelle = true,
          .taux = "000",
          .rembourse = 0,
          .depense = 3250}},
        {"AME without a fee",
         "AME",
         1250,
         0,
         true,
         false,
         {.prixUnitaire = 1250,
          .montant = 0,
          .mutuelle = 1250,
          .avecMutuelle = true,
          .taux = "000",
          .rembourse = 0,
          .depense = 1250}},
        {"ordinary: price and fee, rate 80",
         "RG",
         1250,
         2000,
         true,
         false,
         {.prixUnitaire = 3250,
          .montant = 3250,
          .taux = "080",
          .rembourse = 2600,
          .depense = 3250}},
        {"rate 80 on 3251 truncates",
         "RG",
         1251,
         2000,
         true,
         false,
         {.prixUnitaire = 3251,
          .montant = 3251,
          .taux = "080",
          .rembourse = 2600,
          .depense = 3251}},
        {"no fee for an S day, a device act or pass 2",
         "RG",
         1250,
         2000,
         false,
         false,
         {.prixUnitaire = 1250,
          .montant = 1250,
          .taux = "080",
          .rembourse = 1000,
          .depense = 1250}},
        {"a negative price is taken from the fee",
         "RG",
         -500,
         2000,
         true,
         false,
         {.prixUnitaire = 2500,
          .montant = 2500,
          .taux = "080",
          .rembourse = 2000,
          .depense = 2500}},
        {"a negative price without fee stays negative",
         "RG",
         -500,
         0,
         true,
         false,
         {.prixUnitaire = -500,
          .montant = -500,
          .taux = "080",
          .rembourse = -400,
          .depense = -500}},
        {"free invoices: rate 000",
         "RG",
         1250,
         2000,
         true,
         true,
         {.prixUnitaire = 3250, .montant = 3250, .taux = "000", .rembourse = 0, .depense = 3250}},
        {"a zero amount: rate 000",
         "RG",
         0,
         0,
         true,
         false,
         {.prixUnitaire = 0, .montant = 0, .taux = "000", .rembourse = 0, .depense = 0}},
    };
    for (const auto& c : cas) {
        // The rate goes in as "080" for every row, so a "000" in the result comes from the
        // function itself: AME, free invoices and a zero amount each replace it. Fields a row does
        // not name keep their defaults and are compared too.
        MontantsActe m =
            montantsActe(c.regime, c.prix, c.forfait, c.forfaitAjoute, "080", c.gratuites);
        const MontantsActe& a = c.attendu;
        EXPECT_EQ(m.prixUnitaire, a.prixUnitaire) << c.quoi;
        EXPECT_EQ(m.montant, a.montant) << c.quoi;
        EXPECT_EQ(m.mutuelle, a.mutuelle) << c.quoi;
        EXPECT_EQ(m.avecMutuelle, a.avecMutuelle) << c.quoi;
        EXPECT_EQ(m.taux, a.taux) << c.quoi;
        EXPECT_EQ(m.rembourse, a.rembourse) << c.quoi;
        EXPECT_EQ(m.depense, a.depense) << c.quoi;
    }
}

// A day with a fee gives "R" first, and the treatment mode counts only when "R" does not apply.
// Under CMU the age limit is the day after the twentieth birthday: born 6 March 2003, an act of 6
// March 2023 is still "R" and one of the 7th is "A". Two site codes blank the flag for CMU or AME,
// but an ordinary act keeps its "R" there.
TEST(DrapeauActe, daysWithAFeeAreRAndTreatmentModesGiveA) {
    struct Cas {
        const char* quoi;
        ConditionsDrapeau c;
        char attendu;
    } cas[] = {
        {"fee, category 2, pass 1", {.forfait = 2000, .categorie = 2}, 'R'},
        {"CMU past twenty",
         {.forfait = 2000,
          .categorie = 2,
          .motRegime = "CMU",
          .dateNaissance = "06032003",
          .dateActe = {2023, 3, 7}},
         'A'},
        {"CMU on the twentieth birthday",
         {.forfait = 2000,
          .categorie = 2,
          .motRegime = "CMU",
          .dateNaissance = "06032003",
          .dateActe = {2023, 3, 6}},
         'R'},
        {"CMU at YSKARN",
         {.forfait = 2000,
          .categorie = 2,
          .motRegime = "CMU",
          .dateNaissance = "06032003",
          .dateActe = {2023, 3, 7},
          .CodeSite = "YSKARN"},
         ' '},
        {"AME at QUIRVEL",
         {.forfait = 2000, .categorie = 2, .motRegime = "AME", .CodeSite = "QUIRVEL"},
         ' '},
        {"ordinary at YSKARN keeps R",
         {.forfait = 2000, .categorie = 2, .CodeSite = "YSKARN"},
         'R'},
        {"S day, mode 19", {.forfait = 2000, .categorie = 6, .modeTraitement = "19"}, ' '},
        {"pass 2, mode 3",
         {.forfait = 2000, .categorie = 3, .passe = 2, .modeTraitement = "03"},
         'A'},
        {"device, mode 20",
         {.forfait = 2000, .categorie = 2, .appareils = true, .modeTraitement = "20"},
         'A'},
        {"no fee, mode 11 discipline 290", {.modeTraitement = "11", .discipline = "290"}, ' '},
        {"no fee, mode 11 discipline 630", {.modeTraitement = "11", .discipline = "630"}, ' '},
        {"no fee, mode 11 discipline 302", {.modeTraitement = "11", .discipline = "302"}, 'A'},
        {"no fee, mode 15 at QUIRVEL", {.CodeSite = "QUIRVEL", .modeTraitement = "15"}, ' '},
    };
    for (const auto& c : cas) EXPECT_EQ(drapeauActe(c.c), c.attendu) << c.quoi;
}

// Column 11 is filled with zeros on the right and cut at four characters: "12" gives "1200" and
// "12345" gives "1234". The fixed replacements need both scheme "01" and the exact fund, so 911
// under scheme "02" and "9110" under "01" keep the padded column.
TEST(CodeCentre, isColumnElevenPaddedSaveForTheSchemeOneFunds) {
    struct Cas {
        std::string_view colonne11, regime, caisse, attendu;
    } cas[] = {
        {"12", "", "381", "1200"},   {"0", "", "381", "0000"},     {"12345", "", "381", "1234"},
        {"12", "01", "021", "0026"}, {"12", "01", "625", "0621"},  {"12", "01", "911", "0130"},
        {"12", "02", "911", "1200"}, {"12", "01", "9110", "1200"},
    };
    for (auto c : cas)
        EXPECT_EQ(codeCentre(c.colonne11, c.regime, c.caisse), c.attendu)
            << c.colonne11 << " " << c.regime << " " << c.caisse;
}

// clang-format off
TEST(Facture, oneActInvoiceRecordsByteForByte) {
    // One act of 1250 plus a fee of 2000 gives 3250 in the act line and in the totals, with 2600
    // reimbursed and 650 left to the patient. EnteteFacture is three blocks of 128 characters:
    // internal header, type 2 record and type 5 record. That is why the field checks cut it at 128
    // and 256.
    Facturation f;
    f.ouvre(Dossier());
    f.ajoute(acte("20230306"));
    Cloture c = f.ferme();

    // The two "5    " are the first and last line numbers of the invoice, equal here because the
    // counter goes from 4 to 5. "2600    " is the reimbursed total, and the "1" after it is the
    // pass.
    const std::string entete =
        "01" "381" "000" "00" "2" "20231" "080" "381" "O" "     " "150375123456" "00012" "01"
        "03" + std::string(15, ' ') + "5    " "5    " "DUPONT      " "MARIE       " "1" +
        std::string(16, ' ') + "2600    " "1" "   " "A";
    const std::string type2 =
        "2" "123456789" " 2150375123456" "42" "000" "000000000" "1" "000000012" "00" "381"
        "1200" "3" "220901" "000000" "381" "000" "10" "0" "230306" "000000000" " " "150315"
        "1" "230306" "230306" "01" "00" "          ";
    const std::string type5 =
        "5" "123456789" " 2150375123456" "42" "000" "000000000" "001" "00003250" "00002600"
        "00000000" "00000000" "00000650" "00000000" "00000000" + std::string(17, ' ') +
        "00003250" "      ";
    const std::string ligne =
        "3" "000000003" " 2150375123456" "42" "000" "000000000" "19" "290" "230306" "230306"
        "CMP  " "001" " " "00100" "R" "00000" "0003250" "00003250" "080" "00002600" "00003250"
        "0000000" "   " " " " " "0000000";
    EXPECT_EQ(c.EnteteFacture, entete + type2 + type5);
    EXPECT_EQ(c.LignesActe, std::vector<std::string>{ligne});
    EXPECT_TRUE(c.LignesComplementaires.empty());
    EXPECT_EQ(f.cles, std::vector<std::string>{"00012" + acte("20230306") + "01 381"});
    EXPECT_EQ(f.compteurs.LignesCEcrites, 5);
    EXPECT_EQ(f.compteurs.FacturesCommencees, 1);

    const ChampsB2& ch = f.centre.champs;
    attendChamps(ch, kModeleB2Type2, c.EnteteFacture.substr(128, 128),
                 {{" NO FINESS ", "123456789"}, {" NO SS ", " 2150375123456"}, {"CLE ", "42"},
                  {"NAT OPER ", "1"}, {"NO ENTREE ", "000000012"}, {"GR REG ", "00"},
                  {"ORG GEST ", "381"}, {"CENT GEST ", "1200"}, {"DATE PEC ", "220901"},
                  {"JUSTIF ", "0"}, {"DATE HOSP ANT ", "230306"}, {"DATE NAIS ", "150315"},
                  {"RANG NAISS ", "1"}, {"DATE ENTR", "230306"}, {"DATE SORT ", "230306"},
                  {"HEURE ", "01"}, {"TYPE CONTRAT", "00"}, {"ZONE MUTUELLE ", "          "}});
    attendChamps(ch, kModeleB2Type3, ligne,
                 {{"NO FINESS ", "000000003"}, {"MT ", "19"}, {"DMT ", "290"},
                  {"DEBUT", "230306"}, {"FIN ", "230306"}, {"COD ACT ", "CMP  "},
                  {"qte ", "001"}, {"PRIX UNI ", "0003250"}, {"MONTANT ", "00003250"},
                  {"TAUX ", "080"}, {"REMBOUR ", "00002600"}, {"DEPENSE", "00003250"},
                  {"QUALIF", " "}, {" MONTANT MUTUELLE", "0000000"}});
    // Field 15 is the flag, at character 69 counted from 0; later tests read it there directly.
    EXPECT_EQ(DecoupeEnregistrementB2(ch, kModeleB2Type3, ligne)[15], "R");
    attendChamps(ch, kModeleB2Type5, c.EnteteFacture.substr(256),
                 {{"NBRE LIGN ", "001"}, {"TOT BASES PH ", "00003250"},
                  {"TOT REMB/sej PH ", "00002600"}, {"TOT PART ASS ", "00000650"},
                  {"TROC-1", "00000000"}, {"MTFPH", "00003250"}});
}

TEST(Facture, cmuAndAmeActsCarryTheMutualAmounts) {
    // The tuple holds character pointers, so the scheme is wrapped in std::string before each
    // comparison; without that, == would compare addresses and not text.
    for (auto [regime, montant, mutuelle, taux, rembourse, qualif] :
         {std::tuple{"CMU", "00001250", "0002000", "080", "00001000", " "},
          std::tuple{"AME", "00000000", "0003250", "000", "00000000", "N"}}) {
        Facturation f;
        // Opened without ouvre(), because the contract message is checked and ouvre() keeps only
        // the invoice. The codes 89 for CMU and 04 for AME have to appear both in that message and
        // in the type 2 record.
        auto ouverture = valeur(OuvertureFacture(f.centre.contexte(),
                                                 Dossier(regime).demande(f.centre), f.compteurs));
        EXPECT_EQ(ouverture.messageContrat,
                  std::string(regime) + (regime == std::string("CMU") ? " type de contrat 89"
                                                                      : " type de contrat 04") +
                      "  DOSSIER --> 00012");
        f.facture = ouverture.facture;
        f.ajoute(acte("20230306"));
        Cloture c = f.ferme();
        const ChampsB2& ch = f.centre.champs;
        attendChamps(ch, kModeleB2Type3, c.LignesActe.at(0),
                     {{"PRIX UNI ", "0001250"}, {"MONTANT ", montant}, {"TAUX ", taux},
                      {"REMBOUR ", rembourse}, {"DEPENSE", "00003250"}, {"QUALIF", qualif},
                      {" MONTANT MUTUELLE", mutuelle}});
        attendChamps(ch, kModeleB2Type2, c.EnteteFacture.substr(128, 128),
                     {{"TYPE CONTRAT", regime == std::string("CMU") ? "89" : "04"},
                      {"ZONE MUTUELLE ", "         M"}});
        // The mutual total is eight digits wide in type 5 but seven in the act line, hence the
        // extra "0". MTFPH is 3250 for both schemes: 1250 + 2000 for CMU and 0 + 3250 for AME.
        attendChamps(ch, kModeleB2Type5, c.EnteteFacture.substr(256),
                     {{"TROC-1", std::string("0") + mutuelle}, {"MTFPH", "00003250"}});
    }
}
// clang-format on

struct CasFusion {
    const char* quoi;
    std::vector<std::pair<std::string_view, std::string_view>> actes; // date, slot
    // Dates are yymmdd, the quantity has three digits and the slot nine, so "230306 230310 005
    // 000000003" is one line of five days, 6 to 10 March, in slot 3.
    std::vector<std::string_view> lignes;                             // DEBUT FIN qte slot
};

// An act joins a line only if it falls on the next day, in the same slot and in the same month.
// Only the line just before it is considered: after an act of the 6th in slot 4, the 7th in slot 3
// opens a new line, although slot 3 also had the 6th. Two acts on one day stay apart.
TEST(ClotureFacture, mergesConsecutiveDaysOfOneSlotWithinAMonth) {
    const CasFusion cas[] = {
        {"five consecutive days",
         {{"20230306", "3"},
          {"20230307", "3"},
          {"20230308", "3"},
          {"20230309", "3"},
          {"20230310", "3"}},
         {"230306 230310 005 000000003"}},
        {"Monday and Wednesday",
         {{"20230306", "3"}, {"20230308", "3"}},
         {"230306 230306 001 000000003", "230308 230308 001 000000003"}},
        {"consecutive days in two slots (R28)",
         {{"20230306", "3"}, {"20230307", "12"}},
         {"230306 230306 001 000000003", "230307 230307 001 000000012"}},
        {"one day in two slots, then the next day of the first",
         {{"20230306", "3"}, {"20230306", "4"}, {"20230307", "3"}},
         {"230306 230306 001 000000003", "230306 230306 001 000000004",
          "230307 230307 001 000000003"}},
        {"a month end",
         {{"20230331", "3"}, {"20230401", "3"}},
         {"230331 230331 001 000000003", "230401 230401 001 000000003"}},
        {"two acts on one day",
         {{"20230306", "3"}, {"20230306", "3"}},
         {"230306 230306 001 000000003", "230306 230306 001 000000003"}},
    };
    for (const auto& c : cas) {
        Facturation f;
        f.ouvre(Dossier());
        for (auto [date, slot] : c.actes) f.ajoute(acte(date, slot));
        Cloture cloture = f.ferme();
        std::vector<std::string> lignes;
        // Cuts the act record by position: start date at 43, end date at 49, quantity at 60 and
        // slot at 1.
        for (const auto& l : cloture.LignesActe)
            lignes.push_back(l.substr(43, 6) + " " + l.substr(49, 6) + " " + l.substr(60, 3) + " " +
                             l.substr(1, 9));
        EXPECT_EQ(lignes, std::vector<std::string>(c.lignes.begin(), c.lignes.end())) << c.quoi;
        // The total depends on the acts and not on the lines: five merged days give 5 x 3250 =
        // 16250, as five separate lines would.
        const std::size_t n = c.actes.size();
        EXPECT_EQ(champ(f.centre.champs, kModeleB2Type5, cloture.EnteteFacture.substr(256),
                        "TOT BASES PH "),
                  zeros(std::int64_t(3250 * n), 8))
            << c.quoi;
    }
}

TEST(ClotureFacture, mergedLineSumsItsActsAndKeepsPriceAndFlagApart) {
    Facturation f;
    f.ouvre(Dossier());
    f.ajoute(acte("20230306"), 1250, 2000);
    f.ajoute(acte("20230307"), 1251, 2000); // another unit price: a line of its own
    f.ajoute(acte("20230308"), 1251, 2000);
    f.ajoute(acte("20230309"), 1251, 0); // no fee: no flag "R", another price
    Cloture c = f.ferme();
    ASSERT_EQ(c.LignesActe.size(), 3u);
    // The reimbursed amount is the sum of the acts' own truncated amounts, 2600 + 2600 = 5200.
    // Taking 80 % of the merged 6502 would give 5201 and no longer agree with the total built act
    // by act.
    attendChamps(f.centre.champs, kModeleB2Type3, c.LignesActe[1],
                 {{"DEBUT", "230307"},
                  {"FIN ", "230308"},
                  {"qte ", "002"},
                  {"PRIX UNI ", "0003251"},
                  {"MONTANT ", "00006502"},
                  {"REMBOUR ", "00005200"},
                  {"DEPENSE", "00006502"}});
    // The 9th follows the 8th in the same slot, yet it has its own line: without the fee its unit
    // price is 1251 instead of 3251 and its flag is blank.
    EXPECT_EQ(c.LignesActe[2][69], ' ');
}

TEST(ClotureFacture, thirtyOneConsecutiveDaysMakeOneLine) {
    Facturation f;
    f.ouvre(Dossier());
    for (int jour = 1; jour <= 31; ++jour) f.ajoute(acte("202303" + deuxChiffres(jour)));
    // An invoice holds 31 acts at most. The refused date is not the cause, since the merge test
    // accepts 1 April after 31 March. The refused act leaves the invoice usable: the totals below
    // are 31 x 3250 and 31 x 2600, with 31 keys.
    EXPECT_THROW(f.ajoute(acte("20230401")), std::length_error);
    Cloture c = f.ferme();
    ASSERT_EQ(c.LignesActe.size(), 1u);
    attendChamps(f.centre.champs, kModeleB2Type3, c.LignesActe[0],
                 {{"DEBUT", "230301"},
                  {"FIN ", "230331"},
                  {"qte ", "031"},
                  {"MONTANT ", "00100750"},
                  {"REMBOUR ", "00080600"}});
    // Both line numbers are 5: the 31 acts make one line, and the numbers count lines, not acts.
    EXPECT_EQ(c.EnteteFacture.substr(64, 10), "5    5    ");
    EXPECT_EQ(c.EnteteFacture.substr(115, 8), "80600   ");
    EXPECT_EQ(f.cles.size(), 31u);
}

// Years from 80 up are read as 19xx and those below as 20xx, so 31 December 1999 is followed by 1
// January 2000. 28 February leads to 1 March in 2023 but not in 2024, a leap year. The function
// does cross month ends; stopping a line at the end of a month is a separate condition of the
// merge.
TEST(JourSuivant, readsTwoDigitYearsAcrossTheCentury) {
    EXPECT_TRUE(jourSuivant("991231", "000101"));
    EXPECT_TRUE(jourSuivant("230228", "230301"));
    EXPECT_FALSE(jourSuivant("240228", "240301"));
    EXPECT_FALSE(jourSuivant("791231", "800101")); // 2079 then 1980 (R25)
    EXPECT_FALSE(jourSuivant("230306", "230306"));
}

TEST(ClotureFacture, totalsOfTheLinesAndOfTheActsMustAgree) {
    Facturation f;
    f.ouvre(Dossier());
    f.ajoute(acte("20230306"), 1250, 2000);
    f.ajoute(acte("20230307"), 1251, 2000);
    f.ajoute(acte("20230309"), 999, 2000);
    // Copied before the closing, so that the same three acts can be closed again with one total
    // altered.
    FactureEnCours faussee = f.facture;
    Cloture c = f.ferme();
    const ChampsB2& ch = f.centre.champs;
    std::int64_t montants = 0, rembourses = 0, depenses = 0;
    for (const auto& l : c.LignesActe) {
        montants += montantSigne(champ(ch, kModeleB2Type3, l, "MONTANT "));
        rembourses += montantSigne(champ(ch, kModeleB2Type3, l, "REMBOUR "));
        depenses += montantSigne(champ(ch, kModeleB2Type3, l, "DEPENSE"));
    }
    // 3250 + 3251 + 2999, reimbursed 2600 + 2600 + 2399.
    EXPECT_EQ(montants, 9500);
    EXPECT_EQ(rembourses, 7599);
    const std::string type5 = c.EnteteFacture.substr(256);
    EXPECT_EQ(montantSigne(champ(ch, kModeleB2Type5, type5, "TOT BASES PH ")), montants);
    EXPECT_EQ(montantSigne(champ(ch, kModeleB2Type5, type5, "TOT REMB/sej PH ")), rembourses);
    EXPECT_EQ(montantSigne(champ(ch, kModeleB2Type5, type5, "MTFPH")), depenses);
    EXPECT_EQ(c.EnteteFacture.substr(115, 8), "7599    ");

    // One cent more in the running total gives 7600 against 7599 from the lines. The closing must
    // then refuse the invoice and leave the line counter at 4, so that no numbers are used up by
    // an invoice that was not written.
    faussee.totalRembourse += 1;
    CompteursFacturation compteurs{.LignesCEcrites = 4, .FacturesCommencees = 1};
    auto refus = ClotureFacture(f.centre.contexte(), faussee, compteurs);
    EXPECT_TRUE(arret(refus).starts_with("Erreur de total type 5 dossier 00012")) << arret(refus);
    EXPECT_EQ(compteurs.LignesCEcrites, 4);
}

TEST(ClotureFacture, deviceInvoiceWritesASupplementaryLine) {
    Facturation f;
    // Facturation's own helpers build a context without device billing, so each step here is
    // called directly with this one.
    auto contexte = f.centre.contexte(true);
    Dossier dossier;
    auto demande = dossier.demande(f.centre);
    demande.cleTarif = 0;
    f.facture = valeur(OuvertureFacture(contexte, demande, f.compteurs)).facture;
    // A device line has its own layout: the price as text in 8 characters, then the act code in 5
    // and the rate in 3. The code and the rate of the record come from here, not from the section
    // or the coverage line: 100 % of 4500 is 4500, not 80 %. The fee of 2000 passed along is not
    // added.
    const std::string ligne = "1 "
                              "2"
                              "20230306"
                              "   45.00"
                              "AP1  "
                              "100";
    auto ecrit = valeur(enregistreActe(contexte, f.facture, {ligne, 4500, 2000}));
    // A device act gives no key. Its slot is written as nine zeros without the message that an
    // ordinary act in slot 0 gets.
    EXPECT_FALSE(ecrit.cle);
    EXPECT_TRUE(ecrit.messages.empty());
    Cloture c = valeur(ClotureFacture(contexte, f.facture, f.compteurs));
    ASSERT_EQ(c.LignesActe.size(), 1u);
    attendChamps(f.centre.champs, kModeleB2Type3, c.LignesActe[0],
                 {{"NO FINESS ", "000000000"},
                  {"COD ACT ", "AP1  "},
                  {"PRIX UNI ", "0004500"},
                  {"MONTANT ", "00004500"},
                  {"TAUX ", "100"},
                  {"REMBOUR ", "00004500"}});
    EXPECT_EQ(c.LignesActe[0][69], ' ');
    EXPECT_EQ(c.LignesComplementaires, std::vector<std::string>{std::string(38, ' ') +
                                                                "S"
                                                                "01"
                                                                "000000000"
                                                                "S"
                                                                "31"
                                                                "230306"
                                                                "230306"
                                                                "4" +
                                                                std::string(62, ' ')});
    // The supplementary line counts as well: one act line and one "S" line make "002".
    EXPECT_EQ(champ(f.centre.champs, kModeleB2Type5, c.EnteteFacture.substr(256), "NBRE LIGN "),
              "002");
    EXPECT_EQ(c.EnteteFacture.substr(11, 5), "00000");
}

TEST(Facture, passTwoBillsTheFamilyAndCountsNoLines) {
    Facturation f;
    Dossier dossier;
    // In pass 2 the payer is the context's TiersPayantAssure, 8, and the fund is the last three
    // digits of the dossier number: 1234 gives 234, and dossier 12 gives "012" in the records
    // below. The pair is not in the table, which holds only (1, 381).
    const TiersCaisse tc = tiersCaisseFacture(f.centre.contexte(), dossier.prises, 1, 2, 1234);
    EXPECT_EQ(tc.tiersPayant, 8);
    EXPECT_EQ(tc.caisse, 234);
    EXPECT_FALSE(caisseConnue(f.centre.tables, 8, 234));
    EXPECT_TRUE(caisseConnue(f.centre.tables, 1, 381));
    EXPECT_EQ(messageCaisseAjoutee(1234, " DUPONT ", tc),
              "Dossier  1234 DUPONT\tTiers payant  8 Caisse  234 ajouté dans fichier auxiliaires "
              "des caisses renseigner nom et adresse"_w.str());

    dossier.prises.cellule(1, 20) = "31121982"; // before 1983: the first act date stands in
    f.ouvre(dossier, 2);
    f.ajoute(acte("20230306", "3", '2'), 2000, 2000);
    f.ajoute(acte("20230307", "3", '2'), 2000, 2000);
    Cloture c = f.ferme();
    // The header takes payer 08 and fund 012 with category 3, although the act lines passed above
    // carry category 2.
    EXPECT_EQ(c.EnteteFacture.substr(0, 22), "08012000"
                                             "00"
                                             "3"
                                             "20231"
                                             "080"
                                             "012");
    EXPECT_EQ(c.EnteteFacture[123], '2');
    attendChamps(f.centre.champs, kModeleB2Type2, c.EnteteFacture.substr(128, 128),
                 {{"ORG GEST ", "012"},
                  {"ORIG CAS ", "012"},
                  {"DATE PEC ", "230306"},
                  {"DATE SORT ", "230307"}});
    // Two days at 2000 make 4000: in pass 2 the fee passed with each act is left out. The days
    // still merge into one line of quantity 2, while the type 5 record counts "000" lines.
    attendChamps(f.centre.champs, kModeleB2Type3, c.LignesActe.at(0),
                 {{"qte ", "002"}, {"MONTANT ", "00004000"}});
    EXPECT_EQ(c.LignesActe[0][69], ' ');
    attendChamps(f.centre.champs, kModeleB2Type5, c.EnteteFacture.substr(256),
                 {{"NBRE LIGN ", "000"}, {"TOT BASES PH ", "00004000"}});
    // The opening act keys the invoice's codes, the next one its coverage line's own.
    EXPECT_EQ(f.cles, (std::vector<std::string>{"00012" + acte("20230306") + "08 012",
                                                "00012" + acte("20230307") + "1  381"}));
}

// The first eight characters of the header are scheme, fund and a three-character zone. A
// destination row replaces the fund and leaves that zone blank; a scheme code without a row
// changes only GR REG. A row to 911 under scheme 01 also changes the centre to "0130", by the same
// rule as codeCentre. One site puts "120" in the zone, another sets fund 361 even over a row to
// 921, and the extension is recognised in lower case.
TEST(OuvertureFacture, destinationRowAndSiteCodesFillTheHeader) {
    struct Cas {
        const char* quoi;
        std::string site, extension;
        DestinationFacture destination;
        std::string zones, grReg, centre;
    } cas[] = {
        {"no row", "", "CMP", {}, "01381000", "00", "1200"},
        {"a row", "", "CMP", {3, " 1 2", "921", " 1"}, "01921   ", "01", "1200"},
        {"a row to 911 under scheme 01",
         "",
         "CMP",
         {3, " 1", "911", " 1"},
         "01911   ",
         "01",
         "0130"},
        {"scheme code without a row", "", "CMP", {0, "", "", " 2"}, "01381000", "02", "1200"},
        {"QUARNEX", "QUARNEX", "CMP", {}, "01381120", "00", "1200"},
        {"WURMISK", "WURMISK", "CMP", {3, " 1", "921", ""}, "01361000", "00", "1200"},
        {"CAM", "", "cam", {}, "02891000", "00", "1200"},
    };
    for (const auto& c : cas) {
        Centre centre;
        centre.tables.CodeSite = c.site;
        ContexteFacturation contexte = centre.contexte();
        contexte.ExtensionCible = c.extension;
        // With the section break on, the section "01" is written at characters 8 and 9, which hold
        // "00" in the one-act invoice.
        contexte.RuptureLotSection = true;
        Dossier dossier;
        DemandeOuverture demande = dossier.demande(centre);
        demande.destination = c.destination;
        CompteursFacturation compteurs;
        auto o = valeur(OuvertureFacture(contexte, demande, compteurs));
        EXPECT_EQ(o.facture.EnteteInterne.substr(0, 10), c.zones + "01") << c.quoi;
        EXPECT_EQ(o.facture.type2[9], c.grReg) << c.quoi;
        EXPECT_EQ(o.facture.type2[11], c.centre) << c.quoi;
    }
}

TEST(OuvertureFacture, justificationAndSectionOfTheDossier) {
    Centre centre;
    Dossier dossier;
    // Section 2 selects the second number of the heading row, and a rate of 100 makes the
    // justification "4" where 80 gave "0".
    dossier.fiche[16] = "2"; // the exoneration FINESS
    dossier.prises.cellule(1, 18) = "100";
    CompteursFacturation compteurs;
    auto o = valeur(OuvertureFacture(centre.contexte(), dossier.demande(centre), compteurs));
    EXPECT_EQ(o.facture.type2[2], "990264705");
    EXPECT_EQ(o.facture.type2[18], "4");
    EXPECT_TRUE(o.List1.empty());

    // A code in column 19 takes the place of the "4" derived from the rate, and the change is
    // noted in List1.
    dossier.prises.cellule(1, 19) = "5";
    o = valeur(OuvertureFacture(centre.contexte(), dossier.demande(centre), compteurs));
    EXPECT_EQ(o.facture.type2[18], "5");
    EXPECT_EQ(o.List1, std::vector<std::string>{"Pour information dossier  12 code exo =  5"});

    // An unknown section does not stop the opening: section 1 is used and the error goes to both
    // lists. Column 19 still holds "5", yet List1 has the section error alone.
    dossier.fiche[16] = "7"; // no such section: section 1
    o = valeur(OuvertureFacture(centre.contexte(), dossier.demande(centre), compteurs));
    EXPECT_EQ(o.facture.type2[2], "123456789");
    EXPECT_EQ(o.List1,
              std::vector<std::string>{"Dossier  12 DUPONT\tErreur Code Annexe-Section  7"});
    EXPECT_EQ(o.Grid2, std::vector<std::string>{"Dossier  12 Erreur Code Annexe-Section  7"});
}

TEST(Facture, faultsStopAndNothingIsCutToFit) {
    const std::string finessDossier = "Erreur N° finess dans fiche signalétique\r\nCliquez sur OK "
                                      "pour quitter la pré-facturation.\r\nAllez dans la Fiche "
                                      "Signalétique et corrigez le N° finess."_w;
    {
        Centre centre;
        // Eight digits instead of nine. Found at the opening, this stops the whole program,
        // whereas the same fault found while adding an act further down stops only the run.
        centre.tables.EnteteSections[2][1] = "12345678";
        Dossier dossier;
        CompteursFacturation compteurs;
        auto r = OuvertureFacture(centre.contexte(), dossier.demande(centre), compteurs);
        ASSERT_TRUE(std::holds_alternative<ArretFacturation>(r));
        EXPECT_EQ(std::get<ArretFacturation>(r).titre, "FACTURATION ");
        EXPECT_EQ(std::get<ArretFacturation>(r).message, finessDossier);
        EXPECT_EQ(std::get<ArretFacturation>(r).portee, PorteeArret::Programme);
    }
    {
        Centre centre;
        Dossier dossier;
        auto demande = dossier.demande(centre);
        // A destination row with a blank fund is a stop; the fund of the coverage line is not used
        // in its place.
        demande.destination = {3, " 1", "  ", " 1"};
        CompteursFacturation compteurs;
        EXPECT_EQ(arret(OuvertureFacture(centre.contexte(), demande, compteurs)),
                  "Caisse destinataire non renseignée"_w.str());
    }
    {
        Centre centre;
        Dossier dossier;
        // Four characters for a zone of three: the opening stops and quotes the value, because a
        // shortened "138" or "381" could name another fund.
        dossier.prises.cellule(1, 13) = "1381";
        auto demande = dossier.demande(centre);
        CompteursFacturation compteurs;
        EXPECT_EQ(arret(OuvertureFacture(centre.contexte(), demande, compteurs)),
                  "Erreur de longueur type 2 \r\nZone caisse trop longue : <1381>");
    }
    {
        Facturation f;
        // The opening succeeds, since the act code is first needed in the act record; six
        // characters do not fit its five.
        f.centre.tables.CodeActeSection[1] = "CMPPX1";
        f.ouvre(Dossier());
        EXPECT_EQ(
            arret(enregistreActe(f.centre.contexte(), f.facture, {acte("20230306"), 1250, 0})),
            "Erreur de longueur type 3 \r\nZone COD ACT trop longue : <CMPPX1>");
    }
    {
        Facturation f;
        f.ouvre(Dossier());
        // Damaged after the opening, so that the check made for each act is the one that finds it.
        // The act must not be left in the invoice, as the empty list below confirms.
        f.centre.tables.EnteteSections[2][1] = "1234";
        auto r = enregistreActe(f.centre.contexte(), f.facture, {acte("20230306"), 1250, 0});
        ASSERT_TRUE(std::holds_alternative<ArretFacturation>(r));
        EXPECT_EQ(std::get<ArretFacturation>(r).portee, PorteeArret::Run);
        EXPECT_EQ(std::get<ArretFacturation>(r).message,
                  "Erreur numéro finess dans fiche signalétique "_w.str());
        EXPECT_TRUE(f.facture.actes.empty());
    }
    {
        Facturation f;
        f.ouvre(Dossier());
        // Slot 0 is reported but not refused: valeur() would fail if this were a stop.
        auto r = enregistreActe(f.centre.contexte(), f.facture, {acte("20230306", "0"), 1250, 0});
        EXPECT_EQ(valeur(std::move(r)).messages, std::vector<std::string>{"Anomalie 1022"});
    }
}

// Each code is trimmed and then left-aligned in three characters, so " 1 " and "381 " give "1
// 381". A code of four characters yields no key rather than a cut one. The length is fixed at 5 +
// 23 + 6 = 34.
TEST(CleActeFacture, isDossierActLineAndTrimmedCodes) {
    EXPECT_EQ(CleActeFacture("00012", acte("20230306"), " 1 ", "381 "),
              "00012" + acte("20230306") + "1  381");
    EXPECT_EQ(CleActeFacture("00012", acte("20230306"), "1", "3810"), std::nullopt);
    EXPECT_EQ(CleActeFacture("00012", acte("20230306"), "1", "381")->size(),
              kLongueurCleActeFacture);
}

} // namespace
} // namespace pyl
