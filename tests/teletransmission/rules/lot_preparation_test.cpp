/*
 * Checks how invoice records are sorted, matched to a destination row, cut into lots and groups,
 * numbered and written out. Facture builds a record as text, contenu joins records into one input,
 * and ligne and deuxLignes build the table they are matched against. Personne stands in for the
 * user: it hands out queued answers and keeps the questions and stored lots for later checks. The
 * earlier tests call the helper functions one by one; the later ones run preparerLots on whole
 * inputs and read the numbers back from the finished records through numeros, lots and groupes.
 */
#include "teletransmission/rules/lot_preparation.h"

#include <deque>
#include <gtest/gtest.h>
#include <utility>

namespace pyl {
namespace {

// An invoice record laid out as the invoice-record table gives it: the internal header's
// destination key (régime, destination fund, "000", section), category, tariff key, rate,
// caisse, then the first C line (left-aligned) and a name; the B2 parts are plain filler.
struct Facture {
    // Field order matters: the tests set fields with designated initializers, which C++ accepts
    // only in declaration order. The defaults give a record that row 1 of deuxLignes takes: régime
    // 01, section 00, fund 381.
    std::string regime = "01";
    std::string section = "00";
    std::string tarif = "20261";
    std::string caisse = "381";
    std::string ligneC = "1";
    std::string nom = "DUPONT";
    std::string destination = "381";

    // Positions are 1-based, as in the record table, and the 384 bytes fall into three parts of
    // 128. Bytes 50-64 and 125-127 are deliberately left blank, because completerFacture writes
    // there.
    std::string texte() const {
        std::string f(384, ' ');
        auto placer = [&f](std::size_t position, std::string_view valeur) {
            // Replaces as many bytes as the value holds, so the length stays 384. Nothing cuts a
            // value that is too long: it would run into the next field.
            f.replace(position - 1, valeur.size(), valeur);
        };
        placer(1, regime);
        placer(3, destination);
        placer(6, "000");
        placer(9, section);
        placer(11, "1");
        // Tariff (12-16), rate (17-19) and fund (20-22) lie after the destination key in 1-10.
        // Changing one of them alters the group key 1-22 but leaves the destination key as it was.
        placer(12, tarif);
        placer(17, "100");
        placer(20, caisse);
        placer(23, "O");
        placer(29, "850375123456");
        placer(41, "00012");
        placer(46, "01");
        placer(48, "03");
        // The C line has room for five characters, here in 65-69 and again in 70-74. The longest
        // one used, 10000, just fits before the name at 75.
        placer(65, ligneC);
        placer(70, ligneC);
        placer(75, nom);
        placer(87, "JEAN");
        placer(99, "1");
        placer(116, "3250");
        placer(124, "1");
        placer(128, "A");
        // Distinct filler for the second and third parts makes it visible which bytes reach each
        // output: the H content must have blanks in place of the 2s and no 5s.
        placer(129, std::string(128, '2'));
        placer(257, std::string(128, '5'));
        return f;
    }
};

// Records follow each other without a separator, so two invoices make 768 bytes and a record of
// another length would shift all those after it.
std::string contenu(const std::vector<Facture>& factures) {
    std::string c;
    for (const Facture& f : factures) c += f.texte();
    return c;
}

// A destination row in its loaded form: code lists of 2 (sections, régimes, type) and 3 (funds).
DestinataireTeletransmission ligne(std::string etablissement, std::string sections,
                                   std::string regimes, std::string nature, std::string caisses,
                                   std::string type = " 2", std::string destinataire = "381") {
    // Columns that are not assigned below keep their value-initialized content; the tests depend
    // on the assigned ones alone.
    DestinataireTeletransmission l{};
    l[0] = "750000001";
    l[1] = std::move(etablissement);
    l[2] = std::move(sections);
    l[3] = std::move(regimes);
    l[4] = std::move(nature);
    l[5] = std::move(caisses);
    l[9] = std::move(destinataire);
    l[20] = std::move(type);
    return l;
}

// Row 1 takes régime 1, funds 381 and 382, row 2 régime 2, fund 911, both section 00 only;
// nothing takes régime 3.
TableTeletrans deuxLignes() {
    return {{ligne("CMP", "", " 1", "1", "381382"), ligne("CMP", "", " 2", "1", "911")}};
}

// A person answering the first-lot questions in turn; the guide records what is stored.
struct Personne {
    std::deque<int> reponses;
    std::vector<QuestionPremierLot> questions;
    std::vector<std::pair<int, int>> enregistres;

    // The callbacks capture this, so the Personne must outlive the dialogue and stay where it is.
    // The third member, the progress callback, is left empty; the test of the B and H bytes sets
    // its own.
    DialogueLots dialogue() {
        return {[this](const QuestionPremierLot& q) {
                    questions.push_back(q);
                    // An unplanned question throws and so fails the test, instead of reading the
                    // front of an empty queue. It is recorded first, so questions includes it too.
                    if (reponses.empty()) throw std::logic_error("unexpected question");
                    int r = reponses.front();
                    reponses.pop_front();
                    return r;
                },
                [this](int rang, int lot) { enregistres.emplace_back(rang, lot); },
                {}};
    }
};

// The final value is the last invoice number already used: with 5010000, the first invoice
// prepared gets 5010001, written as 005010001.
ParametresLots parametres(std::string orientation = "V", std::string repere = "") {
    return {"501", "CMP", "CENTRE", std::move(orientation), std::move(repere), 5010000};
}

// Reads the numbers back from the record text, in output order, so the tests check what was really
// written and not a separate result. A refused preparation has no records and gives an empty list.
std::vector<NumerosFacture> numeros(const PreparationLots& p) {
    std::vector<NumerosFacture> n;
    for (const std::string& f : p.factures) n.push_back(lireNumerosFacture(f));
    return n;
}

std::vector<int> lots(const PreparationLots& p) {
    std::vector<int> l;
    for (const auto& n : numeros(p)) l.push_back(n.lot);
    return l;
}

std::vector<int> groupes(const PreparationLots& p) {
    std::vector<int> g;
    for (const auto& n : numeros(p)) g.push_back(n.groupe);
    return g;
}

// n invoices of one key, C lines numbered from `premiere`.
std::vector<Facture> serie(Facture modele, int n, int premiere = 1) {
    // C lines sort as text, so 10 comes before 2 in a long series. The lots and groups expected of
    // a series do not depend on that, since its records share one key. `premiere` keeps C lines
    // distinct when two series are joined.
    std::vector<Facture> factures;
    for (int k = 0; k < n; ++k) {
        modele.ligneC = std::to_string(premiere + k);
        factures.push_back(modele);
    }
    return factures;
}

std::vector<Facture> operator+(std::vector<Facture> a, const std::vector<Facture>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(TrierFactures, wholeRecordTextOrderIgnoringCase) {
    // Each pair is listed in its expected order. For the C lines, 10 precedes 9 because '1' is
    // below '9' at byte 65. By raw bytes DUPONT would precede dupond, so the last pair passes only
    // if case is ignored.
    struct Cas {
        Facture avant, apres;
        const char* montre;
    } cas[] = {
        {{.ligneC = "10"}, {.ligneC = "9"}, "text order, not numeric, in 65-69"},
        {{.regime = "01"}, {.regime = "02"}, "destination key first"},
        {{.regime = "02", .ligneC = "9"}, {.regime = "10", .ligneC = "1"}, "key before C line"},
        {{.destination = "   "}, {.destination = "381"}, "blank before digits"},
        {{.tarif = "20261"}, {.tarif = "2026A"}, "digits before letters"},
        {{.nom = "dupond"}, {.nom = "DUPONT"}, "case ignored: d as D, before T"},
    };
    for (const auto& c : cas) {
        // The pair goes in reversed, so a sort that does nothing would fail.
        std::vector<std::string> f = {c.apres.texte(), c.avant.texte()};
        trierFactures(f);
        EXPECT_EQ(f, (std::vector<std::string>{c.avant.texte(), c.apres.texte()})) << c.montre;
    }
    std::vector<std::string> memes = {Facture{.nom = "ABC"}.texte(), Facture{.nom = "abc"}.texte()};
    std::vector<std::string> attendu = memes;
    trierFactures(memes);
    EXPECT_EQ(memes, attendu) << "equal but for case: the order stays";
}

TEST(TailleGroupe, fromTheOrientationAnswer) {
    // The whole answer counts, not its first letter: VH gives 0. Size 0 does not mean unlimited;
    // the preparerLots tests show that it puts each invoice in a group of its own.
    struct Cas {
        std::string_view reponse;
        int taille;
    } cas[] = {{"V", 20}, {"v", 20}, {"H", 9}, {"h", 9}, {"", 0}, {"X", 0}, {"VH", 0}};
    for (auto [reponse, taille] : cas) EXPECT_EQ(tailleGroupe(reponse), taille) << reponse;
}

TEST(LigneDestinationLot, firstRowOfTheEstablishmentTakingRegimeSectionAndFund) {
    // The result is the 1-based rank of the first matching row, or 0. Rows 2 and 3 both take
    // régime 01, section 00, fund 381, and row 2 wins by its place. Row 7's type "12" is a single
    // two-character code, not a 1 and a 2, so fund 123 of régime 04 does not match it.
    const TableTeletrans table{{
        ligne("AUT", "", " 1", "1", "381"),          // 1: another establishment
        ligne("cmp", " 1 2", " 1 2", "1", "381911"), // 2: sections 1 and 2
        ligne("CMP", "", " 1", "1", "381"),          // 3: no section list
        ligne("CMP", "", " 3", "2", "   ", " 1"),    // 4: kind 2, type 1: every fund
        ligne("CMP", "", " 4", "1", "   ", " 1"),    // 5: kind 1, type 1: funds still listed
        ligne("CMP", "", " 4", "1", "751", " 2"),    // 6
        ligne("CMP", "", " 4", "2", "752", "12"),    // 7
    }};
    // Fields left out keep the Facture defaults, notably section 00 and fund 381. The TIMBRAZ
    // cases test both ends of the range and the first fund above it: 880 and 899 match, 900 does
    // not.
    struct Cas {
        Facture facture;
        std::string_view site;
        int rang;
        const char* montre;
    } cas[] = {
        {{.regime = "01", .section = "01"}, "", 2, "establishment compared upper-cased"},
        {{.regime = "01", .section = "00"}, "", 2, "section 00 matches any section list"},
        {{.regime = "01", .section = "03", .caisse = "381"},
         "",
         0,
         "an empty section list takes only section 00"},
        {{.regime = "02", .section = "02", .caisse = "911"}, "", 2, "second codes of the lists"},
        {{.regime = "02", .section = "02", .caisse = "381"}, "", 2, "fund 381 listed too"},
        {{.regime = "02", .caisse = "380"}, "", 0, "fund not listed"},
        {{.regime = "03", .caisse = "123"}, "", 4, "kind 2 with type 1 takes every fund"},
        {{.regime = "04", .caisse = "123"}, "", 0, "kind 1 with type 1 needs its fund"},
        {{.regime = "04", .caisse = "885"}, "TIMBRAZ", 5, "TIMBRAZ: type 1 takes 880 to 899"},
        {{.regime = "04", .caisse = "880"}, "TIMBRAZ", 5, "880 is in"},
        {{.regime = "04", .caisse = "899"}, "TIMBRAZ", 5, "899 is in"},
        {{.regime = "04", .caisse = "900"}, "TIMBRAZ", 0, "900 is out"},
        {{.regime = "04", .caisse = "885"}, "", 0, "other sites: fund not listed"},
        {{.regime = "04", .caisse = "751"}, "", 6, "listed fund, whatever the type"},
        {{.regime = "04", .caisse = "752"}, "", 7, "kind 2 without type 1: its listed fund"},
        {{.regime = "09", .section = "00"}, "", 0, "no row takes the régime"},
    };
    // The establishment is passed as "Cmp" while the rows hold "cmp" and "CMP", so a match needs
    // both sides folded to one case.
    for (const auto& c : cas)
        EXPECT_EQ(ligneDestinationLot(c.facture.texte(), table, "Cmp", c.site), c.rang) << c.montre;
}

TEST(PremierLot, proposalFromTheGuideRecord) {
    // Row n has its three characters at offset 6n - 5: 1 for row 1, 7 for row 2, 253 for row 43,
    // which ends exactly at byte 256. Row 44 would start at 259, past the end, hence its proposal
    // of 0.
    std::string repere(256, ' ');
    repere.replace(1, 3, "  7");   // row 1 at 2-4
    repere.replace(7, 3, " 12");   // row 2 at 8-10
    repere.replace(253, 3, "345"); // row 43 at 254-256
    EXPECT_EQ(propositionPremierLot(repere, 1, "501"), 7);
    EXPECT_EQ(propositionPremierLot(repere, 2, "501"), 12);
    EXPECT_EQ(propositionPremierLot(repere, 3, "501"), 0); // blank
    EXPECT_EQ(propositionPremierLot(repere, 43, "501"), 345);
    EXPECT_EQ(propositionPremierLot(repere, 44, "501"), 0); // no place in the record
    EXPECT_EQ(propositionPremierLot(repere, 1, "500"), 0);  // cycle 500 reads no proposal
    EXPECT_EQ(propositionPremierLot("", 1, "501"), 0);      // no record yet
}

TEST(PremierLot, questionTextAndAcceptedAnswers) {
    const TableTeletrans table{{ligne("CMP", " 1 2", " 1 210", "1", "381", " 2", "381")}};
    // The prompt shows the code lists as they are stored, blanks included, and pads the proposal,
    // while the default answer is the bare "7".
    QuestionPremierLot q = questionPremierLot(table, 1, 7);
    EXPECT_EQ(q.invite,
              std::string_view("Tiers-payant no  1 210\r\n  section no  1 2\r\n  caisse 381\r\n\r\n"
                               "Premier numéro de lot =  7"_w));
    EXPECT_EQ(q.defaut, "7");
    EXPECT_EQ(q.rang, 1);
    EXPECT_EQ(q.proposition, 7);

    // Accepted lots run from 1 to 998, and blanks around the number are ignored. A point makes the
    // answer invalid, whereas a comma just ends the number, so 12.5 is refused but 7,5 gives 7.
    struct Cas {
        std::string_view reponse;
        std::optional<int> lot;
    } cas[] = {
        {"1", 1},    {"998", 998},       {" 12 ", 12},         {"999", std::nullopt},
        {"0", {}},   {"", std::nullopt}, {"-3", std::nullopt}, {"12.5", std::nullopt},
        {"abc", {}}, {"7,5", 7}, // a comma ends the number
    };
    for (auto [reponse, lot] : cas) EXPECT_EQ(premierLotAccepte(reponse), lot) << reponse;
}

TEST(CompleterFacture, zonesWrittenAlignedAndEverythingElseKept) {
    const std::string avant = Facture{}.texte();
    std::string f = avant;
    // Old content in the zone must not survive. Row and lot are shorter than their three bytes, so
    // without blanking some of the X would remain beside them.
    f.replace(49, 15, "XXXXXXXXXXXXXXX"); // blanked before writing
    completerFacture(f, 3, 12, 5010007, 45);
    // From offset 49 come the row and the lot, left-aligned in three bytes each, then the invoice
    // number in nine digits with leading zeros: 3 + 3 + 9 = 15. The group is right-aligned in the
    // three bytes at offset 124.
    std::string attendu =
        avant.substr(0, 49) + "3  12 005010007" + avant.substr(64, 60) + " 45" + avant.substr(127);
    EXPECT_EQ(f, attendu);

    // Writing again over a completed record must leave no trace of the first numbers: lot 12
    // becomes "1  ", and row 0 is written as a digit, not as blanks.
    completerFacture(f, 0, 1, 5019999, 1);
    EXPECT_EQ(f.substr(49, 15), "0  1  005019999");
    EXPECT_EQ(f.substr(124, 3), "  1");

    // Row, lot and group come back as integers without their padding; the invoice number stays
    // text and keeps its leading zeros.
    NumerosFacture n = lireNumerosFacture(attendu);
    EXPECT_EQ(n.rang, 3);
    EXPECT_EQ(n.lot, 12);
    EXPECT_EQ(n.numero, "005010007");
    EXPECT_EQ(n.groupe, 45);
}

TEST(PreparerLots, bytesOfTheBAndHFiles) {
    // Two invoices of row 1 given in reverse order; first lot 4 typed over the proposal 0.
    const std::vector<Facture> a = {{.ligneC = "2"}, {.ligneC = "1"}};
    // The inner braces form a list of answers: one answer, 4, and not four empty ones.
    Personne p{{4}};
    DialogueLots dialogue = p.dialogue();
    std::vector<std::pair<int, int>> progression;
    // Must be set before the run, on this copy of the dialogue. For two invoices the callback is
    // expected to report three steps, with the total of 3 known from the first call.
    dialogue.progression = [&](int k, int M) { progression.emplace_back(k, M); };
    PreparationLots r = preparerLots(contenu(a), deuxLignes(), parametres("V"), dialogue);
    ASSERT_EQ(r.echec, EchecLots::Aucun);
    EXPECT_EQ(progression, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    // Builds the expected record from the original text, changing just the two numbered zones, so
    // a stray write anywhere else shows up as a difference.
    auto complete = [](const Facture& f, std::string_view numeros) {
        std::string t = f.texte();
        return t.substr(0, 49) + std::string(numeros) + t.substr(64, 60) + "  1" + t.substr(127);
    };
    const std::string premiere = complete(a[1], "1  4  005010001");
    const std::string seconde = complete(a[0], "1  4  005010002");
    EXPECT_EQ(contenuFacturesB(r.factures), premiere + seconde);
    // The H content keeps the first 128 bytes of a completed record and follows them with 128
    // blanks: 256 bytes per invoice, 512 for the two.
    EXPECT_EQ(contenuPointageH(r.factures), premiere.substr(0, 128) + std::string(128, ' ') +
                                                seconde.substr(0, 128) + std::string(128, ' '));
    EXPECT_EQ(contenuPointageH(r.factures).size(), 512u);
    EXPECT_EQ(r.DernierNumeroFacture, 5010002);
    // The answer 4 differs from the proposal 0, so it is both passed to the storing callback and
    // written into the returned guide record, right-aligned in row 1's place.
    EXPECT_EQ(p.enregistres, (std::vector<std::pair<int, int>>{{1, 4}}));
    EXPECT_EQ(r.RepereCycle.substr(1, 3), "  4");
}

TEST(PreparerLots, lotsOfARowFollowKeysAndTariffsAndHoldAtMost200) {
    const Facture f01{.regime = "01"};
    struct Cas {
        std::vector<Facture> factures;
        std::vector<int> lotsAttendus;
        const char* montre;
    } cas[] = {
        {{{.tarif = "20261", .ligneC = "1"}, {.tarif = "20261", .ligneC = "2"}}, {7, 7}, "one lot"},
        {{{.tarif = "20261", .ligneC = "1"}, {.tarif = "20262", .ligneC = "2"}},
         {7, 8},
         "a tariff period change inside one key"},
        {{{.ligneC = "1", .destination = "381"}, {.ligneC = "2", .destination = "382"}},
         {7, 8},
         "two destination keys of one row: numbered on, asked once"},
        {{{.caisse = "381", .ligneC = "1"}, {.caisse = "382", .ligneC = "2"}},
         {7, 7},
         "another fund of the row, beyond the key: same lot"},
    };
    for (const auto& c : cas) {
        // With a single answer queued, a second question would throw. Cases that reach lot 8
        // therefore prove that the next lot of the same row is counted on from 7 without asking.
        Personne p{{7}};
        PreparationLots r =
            preparerLots(contenu(c.factures), deuxLignes(), parametres(), p.dialogue());
        EXPECT_EQ(lots(r), c.lotsAttendus) << c.montre;
        EXPECT_EQ(p.questions.size(), 1u) << c.montre;
    }

    Personne p{{7}};
    PreparationLots r =
        preparerLots(contenu(serie(f01, 450)), deuxLignes(), parametres(), p.dialogue());
    // A lot closes at 200 invoices even when nothing changes in the key: invoices 1-200 get lot 7,
    // 201-400 lot 8 and the last 50 lot 9.
    std::vector<int> attendu(200, 7);
    attendu.insert(attendu.end(), 200, 8);
    attendu.insert(attendu.end(), 50, 9);
    EXPECT_EQ(lots(r), attendu) << "450 invoices: 200, 200 and 50";
}

TEST(PreparerLots, aRowComingBackAfterAnotherIsAskedAgain) {
    // Sorted: régime 01 (row 1), 02 (row 2), then 03 (no row), then 10 (row 1 again).
    const TableTeletrans table{
        {ligne("CMP", "", " 110", "1", "381"), ligne("CMP", "", " 2", "1", "381")}};
    const std::vector<Facture> a = {{.regime = "10", .ligneC = "4"},
                                    {.regime = "03", .ligneC = "3"},
                                    {.regime = "02", .ligneC = "2"},
                                    {.regime = "01", .ligneC = "1"}};
    std::string repere(256, ' ');
    repere.replace(1, 3, "  5");
    // The answers go to régime 01, then 02, then 10. Régime 03 uses none: without a row it gets
    // rank 0 and lot 1 unasked. Row 1 returns after other rows, so its lots do not continue from
    // 5; the question is put again and 60 starts them anew.
    Personne p{{5, 30, 60}};
    PreparationLots r = preparerLots(contenu(a), table, parametres("V", repere), p.dialogue());
    ASSERT_EQ(p.questions.size(), 3u);
    EXPECT_EQ(p.questions[0].rang, 1);
    EXPECT_EQ(p.questions[0].proposition, 5);
    EXPECT_EQ(p.questions[1].rang, 2);
    EXPECT_EQ(p.questions[1].proposition, 0);
    EXPECT_EQ(p.questions[2].rang, 1);
    EXPECT_EQ(p.questions[2].proposition, 5) << "the answer 5 was the proposal: nothing stored";
    EXPECT_EQ(lots(r), (std::vector<int>{5, 30, 1, 60}));
    std::vector<int> rangs;
    for (const auto& n : numeros(r)) rangs.push_back(n.rang);
    EXPECT_EQ(rangs, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(p.enregistres, (std::vector<std::pair<int, int>>{{2, 30}, {1, 60}}));
    // Row 1 was answered twice, 5 and then 60, and its place in the record holds the later one.
    EXPECT_EQ(r.RepereCycle.substr(1, 3), " 60");
    EXPECT_EQ(r.RepereCycle.substr(7, 3), " 30");
}

TEST(PreparerLots, invoicesWithoutARowMakeOneLotPerGroupNumberedWithinTheirKey) {
    // Régime 03 has no row. Keys 1-22: K1 three times, K2 (same 1-10, rate differs) twice, then
    // K3 with another section.
    Facture k1{.regime = "03"};
    // K2 differs from K1 in bytes 20-22 alone, so it starts a new group and a new lot under the
    // same destination key.
    Facture k2 = k1;
    k2.caisse = "382";
    // Section 01 changes bytes 9-10 and with them the destination key: lots restart at 1, while
    // group numbers run on to 3.
    Facture k3{.regime = "03", .section = "01"};
    const auto a = serie(k1, 3, 1) + serie(k2, 2, 4) + serie(k3, 1, 6);
    Personne p;
    PreparationLots r = preparerLots(contenu(a), deuxLignes(), parametres("V"), p.dialogue());
    EXPECT_EQ(lots(r), (std::vector<int>{1, 1, 1, 2, 2, 1}));
    EXPECT_EQ(groupes(r), (std::vector<int>{1, 1, 1, 2, 2, 3}));
    EXPECT_TRUE(p.questions.empty());

    // The answer x gives group size 0. The five invoices of the first destination key then take
    // lots 1 to 5, and the sixth, under the next key, is lot 1 again but group 6.
    PreparationLots seul = preparerLots(contenu(a), deuxLignes(), parametres("x"), p.dialogue());
    EXPECT_EQ(lots(seul), (std::vector<int>{1, 2, 3, 4, 5, 1})) << "G 0: a lot per invoice";
    EXPECT_EQ(groupes(seul), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    for (const auto& n : numeros(seul)) EXPECT_EQ(n.rang, 0);
}

TEST(PreparerLots, groupsFollowTheGroupKeyAndTheGroupSize) {
    const Facture f{};
    Facture autreCle = f;
    autreCle.caisse = "382"; // 20-22: another group key, same lot
    struct Cas {
        std::string orientation;
        std::vector<Facture> factures;
        std::vector<int> attendus;
        const char* montre;
    } cas[] = {
        {"V", serie(f, 21),
         [] {
             std::vector<int> g(20, 1);
             g.push_back(2);
             return g;
         }(),
         "V: 20 invoices, the 21st starts group 2"},
        {"h", serie(f, 10), {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, "h as H: 9 invoices"},
        {"", serie(f, 3), {1, 2, 3}, "other answer: one invoice a group"},
        {"V", serie(f, 2) + serie(autreCle, 2, 3), {1, 1, 2, 2}, "the group key starts a group"},
    };
    // Groups and lots are cut independently for a row: 21 invoices make two groups with V, yet
    // they all stay in lot 1.
    for (const auto& c : cas) {
        Personne p{{1}};
        PreparationLots r = preparerLots(contenu(c.factures), deuxLignes(),
                                         parametres(c.orientation), p.dialogue());
        EXPECT_EQ(groupes(r), c.attendus) << c.montre;
        for (int lot : lots(r)) EXPECT_EQ(lot, 1) << c.montre << ": groups do not cut a row's lot";
    }
}

TEST(PreparerLots, invoiceNumbersRunInSortedOrder) {
    const std::vector<Facture> a = {{.regime = "02", .ligneC = "3"},
                                    {.regime = "01", .ligneC = "9"},
                                    {.regime = "01", .ligneC = "10"}};
    // Two rows are used, so two first lots are asked; invoice numbers ignore that boundary and run
    // on from 005010002 to 005010003.
    Personne p{{1, 1}};
    PreparationLots r = preparerLots(contenu(a), deuxLignes(), parametres(), p.dialogue());
    std::vector<std::string> n, c;
    for (const std::string& f : r.factures) {
        n.push_back(lireNumerosFacture(f).numero);
        c.push_back(f.substr(64, 5));
    }
    EXPECT_EQ(n, (std::vector<std::string>{"005010001", "005010002", "005010003"}));
    EXPECT_EQ(c, (std::vector<std::string>{"10   ", "9    ", "3    "}));
    EXPECT_EQ(r.DernierNumeroFacture, 5010003);
}

TEST(PreparerLots, stopsBeforeLot999) {
    // Starting at 998, the 201st invoice would need lot 999. The run is then refused as a whole
    // and returns no records, but the first lot was stored when it was answered and is not taken
    // back.
    Personne p{{998}};
    PreparationLots r =
        preparerLots(contenu(serie(Facture{}, 201)), deuxLignes(), parametres(), p.dialogue());
    EXPECT_EQ(r.echec, EchecLots::LotsDepasses);
    EXPECT_TRUE(r.factures.empty());
    EXPECT_EQ(p.enregistres, (std::vector<std::pair<int, int>>{{1, 998}}))
        << "the changed first lot stays stored";

    Personne q{{998}};
    PreparationLots dernier =
        preparerLots(contenu(serie(Facture{}, 200)), deuxLignes(), parametres(), q.dialogue());
    EXPECT_EQ(dernier.echec, EchecLots::Aucun) << "lot 998 is the last one allowed";
    EXPECT_EQ(dernier.factures.size(), 200u);
}

TEST(PreparerLots, refusesWhatItsNumbersCannotHoldBeforeAskingAnything) {
    Personne p; // no answer: any question fails the test
    // The last number in use is 5010000, so 9999 invoices reach 5019999, while a 10000th would
    // give 5020000 and spill into the digits that hold 501.
    PreparationLots r =
        preparerLots(contenu(serie(Facture{}, 10000)), deuxLignes(), parametres(), p.dialogue());
    EXPECT_EQ(r.echec, EchecLots::TropDeFactures);
    EXPECT_TRUE(r.factures.empty());

    PreparationLots g =
        preparerLots(contenu(serie(Facture{}, 1000)), deuxLignes(), parametres("x"), p.dialogue());
    EXPECT_EQ(g.echec, EchecLots::GroupesDepasses) << "G 0: the 1000th group has no 3 bytes";
    // Both refused runs share p, so this shows that the limits are checked before a first lot is
    // asked.
    EXPECT_TRUE(p.questions.empty());

    // The largest accepted input stays within the other limits too: 9999 invoices make 500 groups
    // of up to 20, and 50 lots of up to 200 starting from lot 1.
    Personne q{{1}};
    PreparationLots juste =
        preparerLots(contenu(serie(Facture{}, 9999)), deuxLignes(), parametres("V"), q.dialogue());
    EXPECT_EQ(juste.echec, EchecLots::Aucun);
    EXPECT_EQ(lireNumerosFacture(juste.factures.back()).numero, "005019999");
}

TEST(PreparerLots, whatIsStoredOfTheFirstLots) {
    std::string repere(256, ' ');
    repere.replace(1, 3, "  5");

    // The guide record holds 5 for row 1, but cycle 500 neither reads nor updates it; the typed
    // answer 9 still numbers the lot.
    Personne cycle500{{9}};
    ParametresLots p500 = parametres("V", repere);
    p500.NumeroCycle = "500";
    PreparationLots r = preparerLots(contenu({Facture{}}), deuxLignes(), p500, cycle500.dialogue());
    EXPECT_EQ(cycle500.questions.at(0).proposition, 0) << "cycle 500 proposes 0";
    EXPECT_TRUE(cycle500.enregistres.empty()) << "and stores nothing";
    EXPECT_EQ(lots(r), (std::vector<int>{9}));

    // Row 44 is the last of 44 rows; only it takes régime 5.
    std::vector<DestinataireTeletransmission> lignes(43, ligne("CMP", "", " 1", "1", "381"));
    // Rows 2 to 43 repeat row 1 and are never chosen, because the first match wins. They merely
    // push the régime 5 row to rank 44, the first one without a place in the guide record.
    lignes.push_back(ligne("CMP", "", " 5", "1", "381"));
    const TableTeletrans grande{lignes};
    Personne loin{{12, 13}};
    const std::vector<Facture> a = {{.regime = "05", .tarif = "20261", .ligneC = "1"},
                                    {.regime = "01", .tarif = "20261", .ligneC = "2"},
                                    {.regime = "05", .tarif = "20262", .ligneC = "3"}};
    PreparationLots rl = preparerLots(contenu(a), grande, parametres("V", repere), loin.dialogue());
    // Sorted: 01 (row 1, 12 typed over 5), then 05 twice (row 44, two tariff periods).
    ASSERT_EQ(loin.questions.size(), 2u);
    EXPECT_EQ(loin.questions[1].rang, 44);
    EXPECT_EQ(loin.questions[1].proposition, 0);
    EXPECT_EQ(lots(rl), (std::vector<int>{12, 13, 14}));
    // Row 44's answer 13 is used for its lots but cannot be stored, so its rank is reported in
    // rangsNonEnregistres instead. It appears once although the row has two lots, since the
    // second, 14, follows from the tariff change without a question.
    EXPECT_EQ(loin.enregistres, (std::vector<std::pair<int, int>>{{1, 12}}));
    EXPECT_EQ(rl.rangsNonEnregistres, (std::vector<int>{44}));
}

} // namespace
} // namespace pyl
