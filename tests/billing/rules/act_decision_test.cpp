/*
 * Tests how one act line is decided against a dossier's coverage, the centre's price tables and
 * the invoice memory: billed or refused, at what price, with which messages, and whether it starts
 * a new invoice. Small builders compose the fixed-width texts of act lines and price periods, and
 * a bench holds tables, settings, coverage lines and memory. A decision rebuilds the coverage from
 * the bench's lines but carries the same memory on, so calls on one bench form a sequence. A test
 * that needs an independent decision takes a new bench or resets the memory first.
 */
#include "billing/rules/act_decision.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace pyl {
namespace {

// A coverage line by the columns the decision reads.
struct Ligne {
    // Coverage dates are written ddmmyyyy, while act lines carry yyyymmdd. The defaults describe a
    // line that passes the checks for an act of 2026, so a test changes only the column it is
    // about.
    std::string debut = "01012026";
    std::string fin = "31122026";
    std::string tiers = "1";
    std::string caisse = "382";
    std::string droits = "";
    std::string limite = "";
    std::string taux = "";
    std::string colonne24 = "";
    std::string nir = "1840512345678";
    std::string cle = "12";
};

// Rows are numbered from 1, hence the increment before the first cell is written. That leaves 0
// free as the answer of ligneCouverture when no line matches. Columns not written here stay as
// ajouterLigne made them.
PrisesEnCharge prisesDe(const std::vector<Ligne>& lignes) {
    PrisesEnCharge prises;
    int l = 0;
    for (const Ligne& ligne : lignes) {
        prises.ajouterLigne();
        ++l;
        prises.cellule(l, 7) = ligne.nir;
        prises.cellule(l, 8) = ligne.cle;
        prises.cellule(l, 9) = ligne.droits;
        prises.cellule(l, 10) = ligne.limite;
        prises.cellule(l, 13) = ligne.caisse;
        prises.cellule(l, 15) = ligne.debut;
        prises.cellule(l, 16) = ligne.fin;
        prises.cellule(l, 17) = ligne.tiers;
        prises.cellule(l, 18) = ligne.taux;
        prises.cellule(l, 24) = ligne.colonne24;
    }
    return prises;
}

// A period takes 17 characters: mmdd start, mmdd end, price right-aligned in 9. A year's cell is
// several periods joined without a separator, so the width must be exact: "0101" + "0615" + "
// 12.50" is followed at once by "0616".
std::string periode(std::string_view debut, std::string_view fin, std::string_view prix) {
    return std::string(debut) + std::string(fin) + aDroite(prix, 9);
}

// Normal-mode act line: section, category, yyyymmdd, "T", day-before flag, S/E marker, blank,
// slot in 4, 4 blanks.
std::string acte(std::string_view section, char categorie, std::string_view date,
                 char marqueur = ' ', std::string_view slot = "1") {
    // The digit after "T" is the day-before flag, fixed at 1 here. The slot is padded to 4 columns
    // so that the line keeps its 23 characters whatever slot is given.
    return std::string(section) + categorie + std::string(date) + "T1" + marqueur + " " +
           aGauche(slot, 4) + "    ";
}

// Device-mode act line: section, "2", yyyymmdd, amount in 8, act code in 5, rate in 3.
std::string acteAppareil(std::string_view date, std::string_view montant) {
    // The section is "1 " in its two columns, and the category is fixed at 2. The amount is
    // right-aligned, so "12" and "6559,57" both end in the same column, just before the act code.
    return "1 2" + std::string(date) + aDroite(montant, 8) + "AP   " + "100";
}

// One dossier of one centre: section 1 priced 12.50 to 15 June 2026 and 13,00 after (a comma
// in a price is its decimal point), 11.00 in 2020 and 2027; section 2 has no price.
struct Banc {
    std::unique_ptr<TablesCentre> tables = std::make_unique<TablesCentre>();
    ParametresPrefacturation parametres;
    std::vector<Ligne> lignes = {Ligne{}};
    MemoireCoupure memoire;

    Banc() {
        // The second index is the year less 1990, so 2026 is cell 36. Periods are numbered from 1
        // by their place in the cell: an act of 10 June falls in period 1 and one of 20 June in
        // period 2, which becomes the last digit of the tariff key.
        tables->TablePrix[1][2026 - 1990] =
            periode("0101", "0615", "12.50") + periode("0616", "1231", "13,00");
        // 2020 is priced so that its refusal can only come from the check on the year, not from a
        // missing price. 2027 is priced for the daily fee test, which bills an act in January
        // 2027.
        tables->TablePrix[1][2020 - 1990] = periode("0101", "1231", "11.00");
        tables->TablePrix[1][2027 - 1990] = periode("0101", "1231", "11.00");
        tables->ForfaitSection[1] = 1;
    }

    // The coverage is built anew from lignes here, so a test may change the lines between two
    // calls. By default the nir callback is empty, and the decision must accept that.
    ActeDecide decide(std::string_view ligneActe, int passe = 1, const AppelControleNir& nir = {}) {
        PrisesEnCharge prises = prisesDe(lignes);
        return decideActe({*tables, parametres}, {"00012", "DUPONT", prises}, ligneActe, passe,
                          memoire, nir);
    }
    ActeDecide appareil(std::string_view ligneActe) {
        PrisesEnCharge prises = prisesDe(lignes);
        return decideActeAppareil({*tables, parametres}, {"00012", "DUPONT", prises}, ligneActe,
                                  memoire);
    }
};

TEST(LigneCouverture, fromTheLastLineDatesIncluded) {
    // The second line lies inside the first, which shows that the later line takes precedence. The
    // third has the highest number of all and the same start as the first, yet it must not hide
    // the two lines before it.
    PrisesEnCharge prises = prisesDe({
        {.debut = "01012026", .fin = "30062026"},
        {.debut = "01032026", .fin = "31032026"},
        {.debut = "01012026", .fin = ""}, // no end date: never matches
    });
    struct Cas {
        std::int32_t date;
        int ligne;
    } cas[] = {
        {20260101, 1}, {20260630, 1},
        {20260701, 0}, {20260301, 2}, // both lines cover it: the higher number wins
        {20260331, 2}, {20251231, 0},
    };
    for (auto [date, ligne] : cas) EXPECT_EQ(ligneCouverture(prises, date), ligne) << date;
}

// Each case starts from a bench whose act is billed and changes what it needs to reach one
// outcome. Where a check has a boundary, a pair of cases stands on both sides of it, such as a
// limit on the act date and one the day before.
TEST(DecideActe, eachCheckRefusesInItsOwnCase) {
    using Prepare = std::function<void(Banc&)>;
    auto ligne = [](std::function<void(Ligne&)> change) {
        // Turns a change of the first coverage line into a change of the bench. The inner lambda
        // must capture change by value, because it outlives this call: it is stored in the table
        // and run later.
        return [change](Banc& b) { change(b.lignes[0]); };
    };
    struct Cas {
        const char* montre;
        Prepare prepare;
        std::string acte;
        RefusActe attendu;
    } cas[] = {
        {"covered", [](Banc&) {}, acte("01", '2', "20260310"), RefusActe::Aucun},
        {"the start date is covered", [](Banc&) {}, acte("01", '2', "20260101"), RefusActe::Aucun},
        {"the end date is covered", [](Banc&) {}, acte("01", '2', "20261231"), RefusActe::Aucun},
        {"a line without an end date", ligne([](Ligne& l) { l.fin = ""; }),
         acte("01", '2', "20260310"), RefusActe::SansCouverture},
        {"tiers 8 and caisse 0", ligne([](Ligne& l) { l.tiers = "8", l.caisse = "0"; }),
         acte("01", '2', "20260310"), RefusActe::TiersOuCaisseNuls},
        {"tiers 0", ligne([](Ligne& l) { l.tiers = ""; }), acte("01", '2', "20260310"),
         RefusActe::TiersOuCaisseNuls},
        {"a date limit on the act date", ligne([](Ligne& l) { l.limite = "10032026"; }),
         acte("01", '2', "20260310"), RefusActe::Aucun},
        {"a date limit the day before", ligne([](Ligne& l) { l.limite = "09032026"; }),
         acte("01", '2', "20260310"), RefusActe::DroitsNonOuverts},
        {"rights N", ligne([](Ligne& l) { l.droits = "N"; }), acte("01", '2', "20260310"),
         RefusActe::DroitsNonOuverts},
        {"rights n refuses like N", ligne([](Ligne& l) { l.droits = "n"; }),
         acte("01", '2', "20260310"), RefusActe::DroitsNonOuverts},
        {"rights O", ligne([](Ligne& l) { l.droits = "O"; }), acte("01", '2', "20260310"),
         RefusActe::Aucun},
        {"selected pair 2-911, line 2-912",
         [](Banc& b) {
             // The chosen pair matches as a whole. The line has the right tiers 2 but caisse 912
             // instead of 911, and that alone refuses the act. The next case has both values right
             // and is billed.
             b.parametres.CoupleChoisi = CoupleTpCaisse{2, 911};
             b.lignes[0].tiers = "2", b.lignes[0].caisse = "912";
         },
         acte("01", '2', "20260310"), RefusActe::HorsCoupleChoisi},
        {"selected pair 2-911, line 2-911",
         [](Banc& b) {
             b.parametres.CoupleChoisi = CoupleTpCaisse{2, 911};
             b.lignes[0].tiers = "2", b.lignes[0].caisse = "911";
         },
         acte("01", '2', "20260310"), RefusActe::Aucun},
        {"excluded pair 1-381, line 1-381",
         [](Banc& b) {
             // The exclusion needs both values too: 1-381 is refused, while 1-382 in the next case
             // shares only the tiers and is billed.
             b.parametres.CoupleExclu = CoupleTpCaisse{1, 381};
             b.lignes[0].caisse = "381";
         },
         acte("01", '2', "20260310"), RefusActe::CoupleExclu},
        {"excluded pair 1-381, line 1-382",
         [](Banc& b) {
             b.parametres.CoupleExclu = CoupleTpCaisse{1, 381};
         },
         acte("01", '2', "20260310"), RefusActe::Aucun},
        {"column 24 names the act's section", ligne([](Ligne& l) { l.colonne24 = "1"; }),
         acte("01", '2', "20260310"), RefusActe::SectionExclue},
        {"column 24 names another section", ligne([](Ligne& l) { l.colonne24 = "2"; }),
         acte("01", '2', "20260310"), RefusActe::Aucun},
        {"column 24 D", ligne([](Ligne& l) { l.colonne24 = "D"; }), acte("01", '2', "20260310"),
         RefusActe::Aucun},
        {"1989", ligne([](Ligne& l) { l.debut = "01011989"; }), acte("01", '2', "19891115"),
         RefusActe::Avant1990},
        {"2020, though priced", ligne([](Ligne& l) { l.debut = "01012020"; }),
         acte("01", '2', "20200310"), RefusActe::Avant2021},
        {"31 April", [](Banc&) {}, acte("01", '2', "20260431"), RefusActe::DateImpossible},
        {"no price in section 2", [](Banc&) {}, acte("02", '2', "20260310"),
         RefusActe::PrixNonTrouve},
        {"a price of 0",
         [](Banc& b) { b.tables->TablePrix[1][2026 - 1990] = periode("0101", "1231", "0.00"); },
         acte("01", '2', "20260310"), RefusActe::PrixNonTrouve},
    };
    for (const Cas& c : cas) {
        // A new bench for each case keeps the memory empty at the start. With a shared one, an
        // invoice opened by an accepted case would still be open after a refused one, and the
        // check on factureOuverte would fail.
        Banc banc;
        c.prepare(banc);
        ActeDecide decide = banc.decide(c.acte);
        EXPECT_EQ(decide.refus, c.attendu) << c.montre;
        // A refused act opens no invoice.
        EXPECT_EQ(banc.memoire.factureOuverte, c.attendu == RefusActe::Aucun) << c.montre;
    }
}

TEST(DecideActe, refusalsThatSaySoCarryTheirTexts) {
    {
        Banc banc;
        // The limit is typed ddmmyyyy, but the message shows it as yyyymmdd: 09032026 becomes
        // 20260309. The expected text goes through _w because messages are Windows-1252 bytes,
        // where "é" is one byte.
        banc.lignes[0].limite = "09032026";
        EXPECT_EQ(
            banc.decide(acte("01", '2', "20260310")).messages.MessageCouverture,
            std::string("-Dossier 00012  Droits non ouverts ou date limite dépassée. Ouverture =  "
                        "Date limite  20260309"_w));
    }
    {
        Banc banc;
        // Rights refused by the letter share the text of the date limit. The line has no limit
        // here, so the message stops after "Date limite ".
        banc.lignes[0].droits = "N";
        EXPECT_EQ(
            banc.decide(acte("01", '2', "20260310")).messages.MessageCouverture,
            std::string("-Dossier 00012  Droits non ouverts ou date limite dépassée. Ouverture =  "
                        "Date limite "_w));
    }
    {
        Banc banc;
        // Starting the coverage in 1989 lets both acts below get past the coverage check and reach
        // the checks on the year. The second result lists only its own message, so messages do not
        // pile up from one decision to the next.
        banc.lignes[0].debut = "01011989";
        EXPECT_EQ(banc.decide(acte("01", '2', "19891115")).messages.Grid2,
                  std::vector<std::string>{
                      "Dossier 00012  Anomalie acte non facturé antérieur à 1990  19891115"_w});
        EXPECT_EQ(banc.decide(acte("01", '2', "20200310")).messages.Grid2,
                  std::vector<std::string>{"Acte non marqué antérieur à 2021 !!! date 20200310"_w});
    }
    {
        Banc banc;
        // A missing price is reported in two places with different wording: one row with a tab for
        // List1, two lines joined by CR LF for Grid2. The dossier appears as a number here, " 12",
        // not as the "00012" of the coverage message.
        MessagesActe messages = banc.decide(acte("02", '2', "20260310")).messages;
        EXPECT_EQ(messages.List1,
                  std::vector<std::string>{"Dossier  12 DUPONT\tDate 20260310 Prix "
                                           "non trouvé Section !!  2 Année  2026"_w});
        EXPECT_EQ(messages.Grid2, std::vector<std::string>{"Dossier  12  Date 20260310\r\nPrix non "
                                                           "trouvé  Section !!!  2 Année  2026"_w});
        EXPECT_FALSE(messages.MessageCouverture);
    }
}

// Prices are whole cents, so 12.50 is 1250 and "13,00" is 1300. The tariff key is the year
// followed by the period number: 2026 and period 2 give 20262. When SeulementFJ lets an unpriced
// act through, the period is 0 and the key 20260.
TEST(DecideActe, pricesFromTheTable) {
    struct Cas {
        const char* montre;
        std::string acte;
        std::string SeulementFJ;
        RefusActe refus;
        std::int64_t prix;
        std::int32_t cleTarif;
    } cas[] = {
        {"first period", acte("01", '2', "20260610"), "NON", RefusActe::Aucun, 1250, 20261},
        {"second period, comma price", acte("01", '2', "20260620"), "NON", RefusActe::Aucun, 1300,
         20262},
        {"section 0 priced as section 1", acte("00", '2', "20260610"), "NON", RefusActe::Aucun,
         1250, 20261},
        {"SeulementFJ: price 0 and no message", acte("02", '2', "20260610"), "OUI",
         RefusActe::Aucun, 0, 20260},
        {"SeulementFJ keeps the period", acte("01", '2', "20260620"), "OUI", RefusActe::Aucun, 0,
         20262},
    };
    for (const Cas& c : cas) {
        Banc banc;
        banc.parametres.SeulementFJ = c.SeulementFJ;
        ActeDecide decide = banc.decide(c.acte);
        EXPECT_EQ(decide.refus, c.refus) << c.montre;
        EXPECT_EQ(decide.prix, c.prix) << c.montre;
        EXPECT_EQ(decide.cleTarif, c.cleTarif) << c.montre;
        EXPECT_TRUE(decide.messages.List1.empty() && decide.messages.Grid2.empty()) << c.montre;
    }
}

// The tariff key has room for one period digit. Period 9 of 2026 gives 20269, but a tenth would
// carry into the year: 20260 + 10 is 20270, the key of 2027 with no period. Hence the refusal
// instead of a key that could be confused.
TEST(DecideActe, aTenthPricePeriodIsRefusedWithAMessage) {
    Banc banc;
    std::string cellule;
    for (int mois = 1; mois <= 10; ++mois)
        cellule += periode(deuxChiffres(mois) + "01", deuxChiffres(mois) + "31", "12.50");
    banc.tables->TablePrix[1][2026 - 1990] = cellule;
    ActeDecide neuvieme = banc.decide(acte("01", '2', "20260910"));
    EXPECT_EQ(neuvieme.refus, RefusActe::Aucun);
    EXPECT_EQ(neuvieme.cleTarif, 20269);
    ActeDecide dixieme = banc.decide(acte("01", '2', "20261010"));
    EXPECT_EQ(dixieme.refus, RefusActe::PeriodeTropGrande);
    EXPECT_EQ(dixieme.messages.Grid2.size(), 1u);
    EXPECT_EQ(dixieme.messages.List1.size(), 1u);
}

TEST(DecideActe, theOtherValuesOfABilledAct) {
    Banc banc;
    // Two lines that differ in every column checked below. Only the first covers February, while
    // both cover 10 March and the second wins, so the two decisions show that tiers, caisse, rate
    // and number come from the line chosen.
    banc.lignes = {Ligne{.tiers = "8", .caisse = "911", .nir = "2 84 05 2A 123 456", .cle = "3"},
                   Ligne{.debut = "01032026", .tiers = "2", .caisse = "381", .taux = "80"}};
    std::string vu;
    ActeDecide decide = banc.decide(acte("01", '8', "20260310", ' ', "0"), 1,
                                    [&vu](std::string& nir, std::string& cle) {
                                        vu = nir + "/" + cle;
                                        cle = "97";
                                    });
    EXPECT_EQ(decide.refus, RefusActe::Aucun);
    EXPECT_EQ(decide.ligne, 2);
    EXPECT_EQ(decide.tiersPayant, 2);
    EXPECT_EQ(decide.caisse, 381);
    EXPECT_EQ(decide.taux, 80);
    EXPECT_EQ(vu, "1840512345678/12");
    EXPECT_EQ(decide.cle, "97");
    EXPECT_EQ(decide.moisActe, 3);
    EXPECT_EQ(decide.nature, "OUI"); // category 8
    // Slot 0: the box, and the act goes on.
    EXPECT_EQ(decide.messages.boite, "Anomalie 1021 " + acte("01", '8', "20260310", ' ', "0"));

    banc.memoire = {};
    ActeDecide premiere = banc.decide(acte("01", '2', "20260210"));
    EXPECT_EQ(premiere.ligne, 1);
    EXPECT_EQ(premiere.taux, 100); // an empty rate
    EXPECT_EQ(premiere.nir, "284052A123456");
}

// Category 9 depends on the sign of the price: 12.50 gives "PLUS", while -5.00 gives "OUI".
// Category 8 gives "OUI" at a positive price. In the last case SeulementFJ gives "OUI" to category
// 2, which has no word otherwise.
TEST(DecideActe, natureWord) {
    struct Cas {
        char categorie;
        std::string SeulementFJ;
        std::string prix;
        std::string nature;
    } cas[] = {
        {'2', "NON", "12.50", ""},       {'8', "NON", "12.50", "OUI"},
        {'9', "NON", "12.50", "PLUS"},   {'9', "NON", "-5.00", "OUI"},
        {'2', "OUIOUI", "12.50", "OUI"},
    };
    for (const Cas& c : cas) {
        Banc banc;
        banc.parametres.SeulementFJ = c.SeulementFJ;
        banc.tables->TablePrix[1][2026 - 1990] = periode("0101", "1231", c.prix);
        EXPECT_EQ(banc.decide(acte("01", c.categorie, "20260310")).nature, c.nature)
            << c.categorie << " " << c.SeulementFJ << " " << c.prix;
    }
}

// The fee is 2000 cents at the end of February 2026 and 2300 in early March. Beyond the table's
// last year the latest fee is kept and a warning is set, so the act is still billed.
TEST(DecideActe, dailyFeeAndTheFamilysPriceInPass2) {
    struct Cas {
        std::string date;
        std::int64_t forfait;
        bool horsTable;
    } cas[] = {
        {"20260228", 2000, false},
        {"20260305", 2300, false},
        {"20270105", 2300, true}, // past the table's end
    };
    for (const Cas& c : cas) {
        Banc banc;
        // The default line ends on 31 December 2026. Without the longer coverage the act of
        // January 2027 would be refused before any fee is looked up.
        banc.lignes[0].fin = "31122027";
        ActeDecide passe1 = banc.decide(acte("01", '2', c.date));
        EXPECT_EQ(passe1.forfait, c.forfait) << c.date;
        EXPECT_EQ(passe1.avertissementForfait, c.horsTable) << c.date;
        banc.memoire = {};
        // In pass 2 the act is billed at the fee of its date instead of the table's price, so 5
        // March costs 2300 and not 1250. The category becomes 3 whatever the line says, and
        // category 8 no longer gives the word "OUI".
        ActeDecide passe2 = banc.decide(acte("01", '8', c.date), 2);
        EXPECT_EQ(passe2.refus, RefusActe::Aucun) << c.date;
        EXPECT_EQ(passe2.categorie, 3) << c.date;
        EXPECT_EQ(passe2.prix, c.forfait) << c.date;
        EXPECT_EQ(passe2.nature, "") << c.date;
        EXPECT_EQ(passe2.avertissementForfait, c.horsTable) << c.date;
    }
    Banc banc;
    // An act with marker '2' is billed in pass 1 but refused in pass 2. The refused call comes
    // first and opens no invoice, so the second call still starts from an empty memory.
    EXPECT_EQ(banc.decide(acte("01", '7', "20260305", '2'), 2).refus, RefusActe::JourEPasse2);
    EXPECT_EQ(banc.decide(acte("01", '7', "20260305", '2'), 1).refus, RefusActe::Aucun);
}

TEST(NouvelleFacture, cutsOnEachKeyAndAt31Acts) {
    const MemoireCoupure ouverte{.categorie = 2,
                                 .ligne = 1,
                                 .cleTarif = 20261,
                                 .mois = 202603,
                                 .factureOuverte = true,
                                 .actesFacture = 5};
    // The key is category, coverage line, tariff key and month, in that order. The month includes
    // its year, as yyyymm. The cases below change one of the four at a time, so a comparison left
    // out would show.
    const CleCoupure meme{2, 1, 20261, 202603};
    // Works on a copy, so each case changes its own memory and ouverte stays the common starting
    // point.
    auto avec = [&](std::function<void(MemoireCoupure&)> change) {
        MemoireCoupure m = ouverte;
        change(m);
        return m;
    };
    struct Cas {
        const char* montre;
        MemoireCoupure memoire;
        CleCoupure acte;
        bool nouvelle;
    } cas[] = {
        {"the same keys join", ouverte, meme, false},
        {"no invoice open", avec([](MemoireCoupure& m) { m.factureOuverte = false; }), meme, true},
        {"a pending cut", avec([](MemoireCoupure& m) { m.coupeEnAttente = true; }), meme, true},
        {"category", ouverte, {6, 1, 20261, 202603}, true},
        {"coverage line", ouverte, {2, 2, 20261, 202603}, true},
        {"tariff key", ouverte, {2, 1, 20262, 202603}, true},
        {"month", ouverte, {2, 1, 20261, 202604}, true},
        {"30 acts held", avec([](MemoireCoupure& m) { m.actesFacture = 30; }), meme, false},
        {"31 acts held", avec([](MemoireCoupure& m) { m.actesFacture = 31; }), meme, true},
    };
    for (const Cas& c : cas) EXPECT_EQ(nouvelleFacture(c.memoire, c.acte), c.nouvelle) << c.montre;
}

// The cuts as a pass walks its sorted act lines.
TEST(DecideActe, aPassCutsItsInvoices) {
    Banc banc;
    std::vector<std::string> actes;
    // 16 days with two slots each. Act 31 is slot 1 of 16 March and act 32 is slot 2 of the same
    // day, so the limit can split a day between two invoices.
    for (int jour = 1; jour <= 16; ++jour) // 32 acts of March, two slots a day
        for (std::string slot : {"1", "2"})
            actes.push_back(acte("01", '2', "202603" + deuxChiffres(jour), ' ', slot));
    std::vector<int> nouvelles;
    for (std::size_t i = 0; i < actes.size(); ++i)
        if (banc.decide(actes[i]).nouvelleFacture) nouvelles.push_back(int(i) + 1);
    EXPECT_EQ(nouvelles, (std::vector<int>{1, 32})); // 31 acts, then the 32nd starts another

    // Without this reset the first step below would join the invoice left open above, which has
    // the same category, line, tariff key and month and holds a single act.
    banc.memoire = {};
    banc.lignes = {Ligne{}, Ligne{.debut = "21032026"}};
    struct Pas {
        std::string acte;
        bool nouvelle;
    } pas[] = {
        {acte("01", '2', "20260319"), true}, {acte("01", '2', "20260320"), false},
        {acte("01", '2', "20260321"), true}, // coverage line 2
        {acte("01", '2', "20260401"), true}, // month
        {acte("01", '2', "20260610"), true}, // month
        {acte("01", '2', "20260620"), true}, // period 2 of the year
        {acte("01", '6', "20260622"), true}, // category
    };
    // After the first act, each cut comes from a single key. 10 and 20 June share month, line and
    // category, so only the tariff key, 20261 then 20262, separates them. The step to category 6
    // keeps all the rest.
    for (const Pas& p : pas) {
        ActeDecide decide = banc.decide(p.acte);
        EXPECT_EQ(decide.refus, RefusActe::Aucun) << p.acte;
        EXPECT_EQ(decide.nouvelleFacture, p.nouvelle) << p.acte;
    }
}

// Amounts before 2002 are francs, divided by 6.55957 and rounded to the cent: 100.00 gives
// 15.2449, so 1524, and 12 gives 1.8294, so 183. From 2002 the amount is already in euros.
TEST(DecideActeAppareil, oneInvoiceAnActFrancsBefore2002) {
    Banc banc;
    banc.lignes = {Ligne{.debut = "01011999", .tiers = "1", .caisse = "381"}};
    struct Cas {
        std::string date;
        std::string montant;
        std::int64_t prix;
    } cas[] = {
        {"20011215", "100.00", 1524},                             // 15.2449 euros
        {"20011215", "6559,57", 100000}, {"20011215", "12", 183}, // 1.8294
        {"20020105", "100,50", 10050},                            // euros
        {"20260305", "45.3", 4530},
    };
    for (const Cas& c : cas) {
        ActeDecide decide = banc.appareil(acteAppareil(c.date, c.montant));
        EXPECT_EQ(decide.refus, RefusActe::Aucun) << c.date << " " << c.montant;
        EXPECT_EQ(decide.prix, c.prix) << c.date << " " << c.montant;
        // The acts share one bench and its memory, yet each starts its own invoice, even those of
        // the same day. The tariff key stays 0 because the price comes from the line and not from
        // the table.
        EXPECT_TRUE(decide.nouvelleFacture);
        EXPECT_EQ(decide.categorie, 2);
        EXPECT_EQ(decide.cleTarif, 0);
        EXPECT_EQ(decide.IndicateurEuro, "OUI");
        EXPECT_EQ(decide.moisActe, lireAaaammjj(c.date).mois);
    }
    EXPECT_EQ(montantAppareil("-100.00", 2001), -1524);
    // No check but the coverage line applies.
    banc.lignes[0].droits = "N";
    EXPECT_EQ(banc.appareil(acteAppareil("19991215", "100")).refus, RefusActe::Aucun);
    EXPECT_EQ(banc.appareil(acteAppareil("19991215", "100")).prix, 1524);
    EXPECT_EQ(banc.appareil(acteAppareil("19981215", "100")).refus, RefusActe::SansCouverture);
}

} // namespace
} // namespace pyl
