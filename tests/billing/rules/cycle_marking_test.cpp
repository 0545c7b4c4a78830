/*
 * Tests the marking of a billing cycle, which turns billed days to "F" in monthly attendance
 * slots, and the unmarking that turns them back to "P". Invoices and their act lines are composed
 * into sorted elements, and each element applied to a month changes one slot after saving a copy
 * of it. Unmarking works either from those copies or, day by day, from the cycle's own invoices.
 * Other tests cover the guide record with the next lot numbers and the texts reported or printed.
 * All records are fixed-width strings in memory, so the builders must place each field at its
 * exact position.
 */
#include "billing/rules/cycle_marking.h"

#include "platform/text/windows1252.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace pyl {
namespace {

// A record of blanks with texts placed at their positions (from 1).
std::string enregistrement(std::size_t longueur,
                           std::initializer_list<std::pair<std::size_t, std::string>> zones) {
    std::string r(longueur, ' ');
    // Positions count from 1 and string indexes from 0. Replacing as many characters as the text
    // has keeps the record at its length, provided the text ends inside it. A longer text would
    // stretch the record and shift those after it in a file.
    for (const auto& [debut, texte] : zones) r.replace(debut - 1, texte.size(), texte);
    return r;
}

// The fields of an invoice record that marking and unmarking read.
struct Facture {
    std::string destination = "01361";
    std::string categorie = "1";
    std::string cle = "20261"; // tariff key; device invoices have none
    std::string rang = "1";
    std::string lot = "7";
    std::string numero = "512000001";
    // The act lines of the invoice, first to last inclusive, as record numbers from 1 in the
    // act-line file. A test that adds lines must keep these in step with their order.
    int premiere = 1;
    int derniere = 1;
    std::string passe = "1";
    std::string dossier = "000000042";
};

std::string texte(const Facture& f) {
    return enregistrement(kLongueurEnteteFacture, {{1, f.destination},
                                                   {11, f.categorie},
                                                   {12, f.cle},
                                                   {50, f.rang},
                                                   {53, f.lot},
                                                   {56, f.numero},
                                                   {65, std::to_string(f.premiere)},
                                                   {70, std::to_string(f.derniere)},
                                                   {124, f.passe},
                                                   {168, f.dossier}});
}

// Dates are yymmdd here, so the century has to be worked out when an element is composed. The slot
// number has nine digits, and nine zeros mean no slot.
struct Ligne {
    std::string fiche = "000000012";
    std::string debut = "260303";
    std::string fin = "260305";
    std::string qte = "003";
};

std::string texte(const Ligne& l) {
    return enregistrement(kLongueurLigneActe,
                          {{1, "3"}, {2, l.fiche}, {44, l.debut}, {50, l.fin}, {61, l.qte}});
}

template <class T> std::string fichier(std::initializer_list<T> records) {
    std::string s;
    // Records follow each other with no separator, so the code under test can find record n only
    // by its length: it starts at (n - 1) times that length.
    for (const T& r : records) s += texte(r);
    return s;
}

// A slot: dossier (5), section (2), the 31 day codes.
std::string fiche(std::string dossier, std::string jours) {
    // Cuts or fills the days to 31, with "." for a day not given. A slot is then 5 + 2 + 31 = 38
    // characters, and day d stands at index 6 + d: day 1 at 7, day 31 at 37.
    jours.resize(31, '.');
    return dossier + "01" + jours;
}

ElementMarquage element(const Ligne& l, const Facture& f = {}) {
    return composeElementMarquage(texte(f), texte(l));
}

// Texts with accents are expected as Windows-1252 through _w, and the others need no conversion
// because ASCII has the same bytes there. Counters take a blank before the number, hence the two
// blanks in "facture  3 sur  40".
TEST(MessagesMarquage, areTheSystemsOwnTexts) {
    EXPECT_EQ(messageCycleNonAutorise("512"), "Cycle-repère 512 non autorisé"_w.str());
    EXPECT_EQ(messageCycleDejaMarque("512"), "Cycle-repère 512 déjà marqué"_w.str());
    EXPECT_EQ(messageRienAMarquer("512"),
              "Cycle de facturation numéro 512\r\nRien à marquer "_w.str());
    EXPECT_EQ(messageAnomalieFiche(), "Anomalie très grave 01 99 00 47 26"_w.str());
    EXPECT_EQ(messageMoisVide("202603", "CMP"), "Le mois de 202603.CMP est vide !");
    EXPECT_EQ(captionMarquageEnCours(), "Marquage en cours.\r\nVeuillez patientez...");
    EXPECT_EQ(captionMarquageFacture(3, 40), "Marquage facture  3 sur  40");
    EXPECT_EQ(captionMiseAJourGuide(), "Mise à jour fichier guidefac"_w.str());
    EXPECT_EQ(messageMarquageTermine(), "Maquage terminé"_w.str());
    EXPECT_EQ(inviteCodeDemarquage(), "mot de passe ?");
    EXPECT_EQ(messageCopiesVides(), "Fichier inout pour démarquage est vide"_w.str());
    EXPECT_EQ(messageAucuneFacture(), "Aucune facture");
    EXPECT_EQ(messageDemarquageTermine(),
              "Démarquage terminé\r\n\r\nVous devez refaire une Pré-Facturation"_w.str());
}

// The first character of a cycle's guide record is its mark, and "M" refuses a second marking. An
// empty record means that the guide stops before this cycle. Cycle 500 is refused even with a
// blank record, since records start at 501.
TEST(ControleCycleAMarquer, refusesACycleBeyondTheGuideOrAlreadyMarked) {
    const std::string blanc(256, ' ');
    const std::string marque = "M" + std::string(255, ' ');
    struct Cas {
        int cycle;
        std::string repere;
        RefusCycle attendu;
    } cas[] = {
        {512, "", RefusCycle::NonAutorise}, // the guide ends before the cycle's record
        {512, marque, RefusCycle::DejaMarque},
        {512, blanc, RefusCycle::Aucun},
        {500, blanc, RefusCycle::NonAutorise}, // no record comes before 501
    };
    // The record is checked by its content and the cycle by its number, so both are given in each
    // case.
    for (const auto& [cycle, repere, attendu] : cas)
        EXPECT_EQ(controleCycleAMarquer(cycle, repere), attendu) << cycle;
    EXPECT_EQ(messageRefusCycle(RefusCycle::DejaMarque, "512"), messageCycleDejaMarque("512"));
    EXPECT_EQ(messageRefusCycle(RefusCycle::NonAutorise, "512"), messageCycleNonAutorise("512"));
    EXPECT_EQ(messageRefusCycle(RefusCycle::Aucun, "512"), "");
}

// An element is one text of 51 characters: first day, last day, slot, dossier, destination,
// invoice number and a last digit, joined by hyphens. With dates first and in yyyymmdd, plain text
// order is also the order of days and then slots.
TEST(ElementMarquage, isBuiltFromTheActLineAndItsInvoice) {
    struct Cas {
        Ligne ligne;
        std::string dossier;
        std::string attendu;
    } cas[] = {
        {{"000000012", "260303", "260305"},
         "000000042",
         "20260303-20260305-000000012-00042-01361-512000001-1"},
        // Years below 80 are 20yy (29, 30 and 31 alike), the others 19yy.
        {{"000000003", "290101", "290102"},
         "000000042",
         "20290101-20290102-000000003-00042-01361-512000001-1"},
        {{"000000003", "301215", "301215"},
         "000000042",
         "20301215-20301215-000000003-00042-01361-512000001-1"},
        {{"000000003", "311215", "311215"},
         "000000042",
         "20311215-20311215-000000003-00042-01361-512000001-1"},
        {{"000000003", "991230", "991231"},
         "000000042",
         "19991230-19991231-000000003-00042-01361-512000001-1"},
        // The dossier keeps its last five digits.
        {{"000000003", "260301", "260301"},
         "000123456",
         "20260301-20260301-000000003-23456-01361-512000001-1"},
    };
    for (const auto& [ligne, dossier, attendu] : cas) {
        Facture f;
        f.dossier = dossier;
        ElementMarquage e = element(ligne, f);
        EXPECT_EQ(e.texte, attendu);
        EXPECT_EQ(e.texte.size(), kLongueurElementMarquage);
    }
    // The accessors read the fields back from the text as numbers or parts, so 000000012 gives
    // slot 12. debutCopie is the first 18 characters, both dates with their hyphens, which a copy
    // keeps to know its days.
    ElementMarquage e = element({"000000012", "260303", "260305"});
    EXPECT_EQ(e.mois(), "202603");
    EXPECT_EQ(e.premierJour(), 3);
    EXPECT_EQ(e.dernierJour(), 5);
    EXPECT_EQ(e.numeroFiche(), 12u);
    EXPECT_EQ(e.dossier(), 42);
    EXPECT_EQ(e.debutCopie(), "20260303-20260305-");
}

TEST(ElementsMarquage, takeEveryActLineOfFirstPassInvoicesSorted) {
    // The five act lines below are shared out by number: 1 and 2 to this invoice, 3 to the second
    // pass, 4 to the device and 5 to the other dossier. Three of them must become elements.
    Facture premiere; // two act lines, the later day first in the file
    premiere.premiere = 1;
    premiere.derniere = 2;
    Facture famille = premiere; // pass 2 bills the same days again
    famille.passe = "2";
    famille.premiere = famille.derniere = 3;
    Facture appareil; // no tariff key, its act line no slot
    // A tariff key of zeros marks the device invoice. This is what lets its act line without a
    // slot be counted apart instead of being reported as an anomaly.
    appareil.cle = "00000";
    appareil.premiere = appareil.derniere = 4;
    Facture autre;
    autre.dossier = "000000007";
    autre.numero = "512000002";
    autre.premiere = autre.derniere = 5;
    std::string factures = fichier({premiere, famille, appareil, autre});
    std::string lignes = fichier<Ligne>({{"000000012", "260310", "260311", "002"},
                                         {"000000012", "260303", "260305", "003"},
                                         {"000000012", "260303", "260305", "003"},
                                         {"000000000", "260315", "260315", "001"},
                                         {"000000002", "260303", "260304", "002"}});

    FacturesAMarquer r = elementsMarquage(factures, lignes);
    EXPECT_EQ(r.anomalie, "");
    EXPECT_EQ(r.facturesAppareils, 1);
    ASSERT_EQ(r.elements.size(), 3u);
    // By first day, last day, then slot.
    EXPECT_EQ(r.elements[0].texte, "20260303-20260304-000000002-00007-01361-512000002-1");
    EXPECT_EQ(r.elements[1].texte, "20260303-20260305-000000012-00042-01361-512000001-1");
    EXPECT_EQ(r.elements[2].texte, "20260310-20260311-000000012-00042-01361-512000001-1");
}

// The invoice has a tariff key, so its lines must name a slot. Its first line is valid, but the
// second has none and the whole result is dropped, so that a cycle is not marked in part.
TEST(ElementsMarquage, anAttendanceActLineWithoutSlotStopsEverything) {
    Facture f;
    f.premiere = 1;
    f.derniere = 2;
    FacturesAMarquer sansFiche = elementsMarquage(
        texte(f), fichier<Ligne>({{"000000012", "260303", "260305"}, {"000000000"}}));
    EXPECT_EQ(sansFiche.anomalie, messageAnomalieFiche());
    EXPECT_TRUE(sansFiche.elements.empty());
    // A line the act-line file does not hold has no slot either.
    FacturesAMarquer absente =
        elementsMarquage(texte(f), fichier<Ligne>({{"000000012", "260303", "260305"}}));
    EXPECT_EQ(absente.anomalie, messageAnomalieFiche());
    EXPECT_TRUE(elementsMarquage("", "").elements.empty());
}

TEST(MarquerFiche, turnsTheLinesDaysToFWhateverTheyHeldWhileTheSlotIsTheDossiers) {
    // Days 1 to 7 are P, P, X, G, ".", R and S. The element covers days 3 to 5, so three different
    // codes are overwritten, and the neighbours on days 2 and 6 show that the range does not spill
    // over.
    const std::string avant = fiche("00042", "PPXG.RS");
    struct Cas {
        std::string fiche;
        IssueFiche issue;
        std::string apres;
        int jours;
    } cas[] = {
        // Days 3 to 5 (X, G and "."), 3 counted.
        {avant, IssueFiche::Changee, fiche("00042", "PPFFFRS"), 3},
        {fiche("   42", "PPXG.RS"), IssueFiche::Changee, fiche("   42", "PPFFFRS"), 3},
        {std::string(38, ' '), IssueFiche::FicheVide, std::string(38, ' '), 0},
        {"", IssueFiche::FicheAbsente, "", 0}, // past the month file's end
        {fiche("00043", "PPXG.RS"), IssueFiche::AutreDossier, fiche("00043", "PPXG.RS"), 0},
    };
    ElementMarquage e = element({"000000012", "260303", "260305"});
    // The dossier is compared by value, so "   42" matches 00042. In the refused cases the slot
    // must come back unchanged with 0 days, because the caller can store the returned text
    // whatever the issue.
    for (const auto& [f, issue, apres, jours] : cas) {
        MarquageFiche m = marquerFiche(f, e);
        EXPECT_EQ(m.issue, issue) << f;
        EXPECT_EQ(m.fiche, apres);
        EXPECT_EQ(m.joursMarques, jours);
    }
    // Day 31 is the slot's last byte.
    MarquageFiche fin = marquerFiche(avant, element({"000000012", "260331", "260331"}));
    EXPECT_EQ(fin.fiche.back(), 'F');
    EXPECT_EQ(fin.joursMarques, 1);
}

TEST(MarquerMois, copiesEachSlotAsItStandsBeforeItsLine) {
    // Slot 1 of another dossier, slot 2 with two act lines, slot 3 of a dossier gone.
    std::vector<FichePresence> fiches = {
        {fiche("00007", "PPPPPPP")}, {fiche("00042", "PPXGPPPRSP")}, {fiche("00099", "PPPPPPP")}};
    // Elements name slots from 1, while the vector counts from 0: slot 2 is fiches[1]. Slot 4 does
    // not exist in this month of three, and the dossier of the elements, 42, is not the one in
    // slot 3.
    std::vector<ElementMarquage> elements = {
        element({"000000002", "260303", "260305"}), element({"000000002", "260308", "260310"}),
        element({"000000003", "260301", "260301"}), element({"000000004", "260301", "260301"})};
    MarquageMois m = marquerMois("202603", fiches, elements, "CMP");
    EXPECT_EQ(m.refus, "");
    ASSERT_EQ(m.copies.size(), 2u);
    // A copy is the month, the slot number in 4 columns, the 38 characters of the slot and the 18
    // of the dates. Elements that change nothing leave no copy, which is why four elements give
    // two.
    EXPECT_EQ(m.copies[0].texte, "202603"
                                 "   2" +
                                     fiche("00042", "PPXGPPPRSP") + "20260303-20260305-");
    // The second copy holds the first line's "F"s.
    EXPECT_EQ(m.copies[1].texte, "202603"
                                 "   2" +
                                     fiche("00042", "PPFFFPPRSP") + "20260308-20260310-");
    ASSERT_EQ(m.fiches.size(), 3u);
    EXPECT_EQ(m.fiches[0].texte, fiches[0].texte);
    // Days 3 to 5 and 8 to 10 are marked, six in all. Days 6 and 7 lie between the two act lines
    // and stay "P".
    EXPECT_EQ(m.fiches[1].texte, fiche("00042", "PPFFFPPFFF"));
    EXPECT_EQ(m.fiches[2].texte, fiches[2].texte);
    EXPECT_EQ(m.joursMarques, 6);
    ASSERT_EQ(m.nonMarques.size(), 2u);
    // An element that could not be applied is listed with its reason and does not stop the others.
    // Nothing is lost silently, and the report can name each one.
    EXPECT_EQ(m.nonMarques[0].issue, IssueFiche::AutreDossier);
    EXPECT_EQ(m.nonMarques[0].element.texte, elements[2].texte);
    EXPECT_EQ(m.nonMarques[1].issue, IssueFiche::FicheAbsente);
}

TEST(MarquerMois, refusesAnEmptyMonthAndOneTooLongForTheCopies) {
    std::vector<ElementMarquage> elements = {element({"000000001", "260303", "260305"})};
    EXPECT_EQ(marquerMois("202603", {}, elements, "CMP").refus, messageMoisVide("202603", "CMP"));
    // A month whose slots are all blank counts as empty, just like one without slots.
    EXPECT_EQ(marquerMois("202603", {{std::string(38, ' ')}}, elements, "CMP").refus,
              messageMoisVide("202603", "CMP"));
    // The slot number has 4 columns in a copy, so 9999 is the last that fits. A month of 10000
    // slots is refused as a whole, before any copy or change, and removing one slot makes it
    // acceptable.
    std::vector<FichePresence> grand(10000, {fiche("00042", "PPPPP")});
    MarquageMois m = marquerMois("202603", grand, elements, "CMP");
    EXPECT_EQ(m.refus, messageMoisTropGrand("202603", "CMP"));
    EXPECT_TRUE(m.copies.empty());
    EXPECT_TRUE(m.fiches.empty());
    grand.pop_back();
    EXPECT_EQ(marquerMois("202603", grand, elements, "CMP").refus, "");
}

TEST(DerniersLots, keepTheLotOfEachRowsLastFirstPassInvoice) {
    auto f = [](std::string rang, std::string lot, std::string passe = "1") {
        Facture x;
        x.rang = std::move(rang);
        x.lot = std::move(lot);
        x.passe = std::move(passe);
        return x;
    };
    // Invoices are read in file order and a later one replaces the lot of its row: row 2 goes from
    // 12 to 14. Row 3 keeps 4, since its lot 20 belongs to pass 2.
    std::string factures = fichier(
        {f("2", "12"), f("2", "14"), f("3", "20", "2"), f("5", "9"), f("0", "30"), f("3", "4")});
    std::vector<std::int16_t> lots = DerniersLots(factures, 4);
    // Row 5 is past the 4 rows: row 1. Row 0 is ignored; pass 2 does not count.
    EXPECT_EQ(lots, (std::vector<std::int16_t>{0, 9, 14, 4, 0}));
    // The result has one more entry than there are rows, because index 0 is unused. With no rows
    // the redirection to row 1 has no target, and the invoices must be ignored instead of written
    // past the end.
    EXPECT_EQ(DerniersLots(factures, 0), (std::vector<std::int16_t>{0}));
}

// A row's first lot takes three columns, with six positions from one row to the next: 2, 8, 14.
// The next first lot is the last lot used plus 1, or, for a row that billed nothing, this cycle's
// first lot plus 1.
TEST(RepereCycleSuivant, givesEachRowItsNextFirstLot) {
    std::vector<RangTeletrans> rangs = {
        {"01", "01", "361"}, {"02", "02", "891"}, {"01", "03", "123"}};
    // This cycle: row 1 from lot 7, row 2 from 10, row 3 from 1.
    std::string repere = enregistrement(256, {{2, "  7"}, {8, " 10"}, {14, "  1"}});
    // Row 1 billed nothing; row 2's last invoice had lot 12; row 3's 999.
    std::vector<std::int16_t> derniers = {0, 0, 12, 999};
    RepereSuivant r = repereCycleSuivant(repere, "", derniers, rangs);
    // Row 1 goes from 7 to 8 and row 2 from 12 to 13. Row 3 reaches 1000, of which the three
    // columns hold "000", while the summary shows the number in full.
    EXPECT_EQ(r.repere, enregistrement(256, {{2, "  8"}, {8, " 13"}, {14, "000"}}));
    EXPECT_EQ(r.ResumeLots, "Tiers-payant 01\r\nSection 01\r\nCaisse 361\r\n--->  8\r\n"
                            "Tiers-payant 02\r\nSection 02\r\nCaisse 891\r\n--->  13\r\n"
                            "Tiers-payant 03\r\nSection 01\r\nCaisse 123\r\n--->  1000\r\n");

    // The record of cycle + 1 is built anew, but keeps its mark.
    std::string suivant = enregistrement(256, {{1, "M"}, {2, " 50"}, {20, " 60"}});
    EXPECT_EQ(repereCycleSuivant(repere, suivant, derniers, rangs).repere,
              enregistrement(256, {{1, "M"}, {2, "  8"}, {8, " 13"}, {14, "000"}}));
    EXPECT_EQ(
        repereCycleSuivant(repere, enregistrement(256, {{20, " 60"}}), derniers, rangs).repere,
        r.repere);

    // Row 43 starts at position 2 + 42 x 6 = 254 and ends at 256, the last of the record. A 44th
    // would start at 260, so the list is refused.
    EXPECT_THROW(repereCycleSuivant(repere, "", derniers, std::vector<RangTeletrans>(44)),
                 std::out_of_range);
}

BilanMarquage bilan(int jours) {
    return {.joursMarques = jours,
            .facturesAppareils = 0,
            .nonMarques = {},
            .ResumeLots = "Tiers-payant 01\r\nSection 01\r\nCaisse 361\r\n--->  8\r\n"};
}

TEST(ResumeMarquage, reportAndPrintedPage) {
    EXPECT_EQ(texteFinMarquage(bilan(6)),
              " 6 actes marqués\r\nOK pour prochaine facturation\r\n\r\n"
              "Veuillez noter sur votre cahier de bord :\r\nLe numéro du cycle \r\n"
              "Les prochains premiers numéros de lots !!!! \r\n"
              "Tiers-payant 01\r\nSection 01\r\nCaisse 361\r\n--->  8\r\n"_w.str());
    // With no marked day the report drops its counter line and opens with the next one, whose text
    // is 29 characters long.
    EXPECT_EQ(texteFinMarquage(bilan(0)).substr(0, 29), "OK pour prochaine facturation");

    // The page is framed by ten lines of "!!!" above and below. The summary of lots, one text with
    // CR LF in the report, is split here into one entry for each printed line.
    std::vector<std::string> bang(10, "!!!");
    std::vector<std::string> attendu = bang;
    std::vector<std::string> milieu = {
        "",
        "CMP    Marquage terminé le 05-03-2026   Prochain cycle-repère  513"_w.str(),
        "",
        " 6 Actes ",
        "",
        "Prochains premiers numéros de lots"_w.str(),
        "Tiers-payant 01",
        "Section 01",
        "Caisse 361",
        "--->  8",
        ""};
    attendu.insert(attendu.end(), milieu.begin(), milieu.end());
    attendu.insert(attendu.end(), bang.begin(), bang.end());
    // The call gets the cycle just marked, 512, and the page announces the next one, 513.
    EXPECT_EQ(lignesImpressionMarquage(bilan(6), "CMP", {2026, 3, 5}, 512), attendu);

    // Without marked days, no counter and its empty line.
    std::vector<std::string> sans = lignesImpressionMarquage(bilan(0), "CMP", {2026, 3, 5}, 512);
    // Two entries fewer: the counter and the empty line after it. Indexes 0 to 9 are the frame, 10
    // an empty line, 11 the title and 12 the empty line before the lots heading.
    EXPECT_EQ(sans.size(), attendu.size() - 2);
    EXPECT_EQ(sans[12], "");
    EXPECT_EQ(sans[13], "Prochains premiers numéros de lots"_w.str());

    // This text puts the month first, so 5 March is 03-05-2026, whereas the printed page shows
    // 05-03-2026. The two formats must not be swapped.
    EXPECT_EQ(contenuFilemarq({2026, 3, 5}), "03-05-2026");
}

TEST(ResumeMarquage, listsWhatWasLeftUnmarked) {
    BilanMarquage b = bilan(3);
    b.facturesAppareils = 2;
    // One element for each reason a slot can be left unmarked, so each wording is checked. The
    // dossier and invoice number come from the default invoice.
    b.nonMarques = {{element({"000000004", "260301", "260302"}), IssueFiche::FicheAbsente},
                    {element({"000000005", "260301", "260301"}), IssueFiche::AutreDossier},
                    {element({"000000006", "260301", "260301"}), IssueFiche::FicheVide}};
    const std::string lignes =
        " 2 factures d'appareils sans jour de présence à marquer\r\n"
        "Non marqué : mois 202603 fiche 4 dossier 00042 facture 512000001 : fiche absente du "
        "fichier du mois\r\n"
        "Non marqué : mois 202603 fiche 5 dossier 00042 facture 512000001 : fiche d'un autre "
        "dossier\r\n"
        "Non marqué : mois 202603 fiche 6 dossier 00042 facture 512000001 : fiche vide\r\n"_w.str();
    EXPECT_EQ(lignesNonMarquees(b), lignes);
    // The counter line is 18 bytes with its CR LF, as "é" is one byte in Windows-1252. The 19th is
    // the "O" of the line that follows, which proves that nothing stands between.
    EXPECT_EQ(texteFinMarquage(b).substr(0, 19 + lignes.size()),
              " 3 actes marqués\r\n"_w.str() + lignes + "O");
    std::vector<std::string> imprime = lignesImpressionMarquage(b, "CMP", {2026, 3, 5}, 512);
    EXPECT_EQ(imprime[14], "");
    // Entry 13 is the counter and 14 its empty line. The device line follows at 15, and the three
    // unmarked slots take 16 to 18 in list order.
    EXPECT_EQ(imprime[15], " 2 factures d'appareils sans jour de présence à marquer"_w.str());
    EXPECT_EQ(imprime[18], "Non marqué : mois 202603 fiche 6 dossier 00042 facture 512000001 : "
                           "fiche vide"_w.str());
}

CopiePresence copie(std::string avant, std::string_view debut, std::size_t s = 12) {
    return composeCopiePresence("202603", s, avant, debut);
}

TEST(DemarquerFiche, setsBackOnlyTheCopysDaysThatStillHoldF) {
    // The copy holds X, G and P on days 3 to 5, yet these come back as "P". The copy decides which
    // days are concerned, not which codes they get.
    const CopiePresence c = copie(fiche("00042", "PPXGP"), "20260303-20260305-");
    struct Cas {
        std::string maintenant;
        IssueFiche issue;
        std::string apres;
        int jours;
    } cas[] = {
        // Days 3-5 come back "P"; day 7 typed after the marking and day 10 billed by a later
        // cycle stay as they are now.
        {fiche("00042", "PPFFFPAPPF"), IssueFiche::Changee, fiche("00042", "PPPPPPAPPF"), 3},
        // A day of the line changed since the marking is left alone.
        {fiche("00042", "PPFXFP"), IssueFiche::Changee, fiche("00042", "PPPXPP"), 2},
        {"", IssueFiche::FicheAbsente, "", 0},
        {std::string(38, ' '), IssueFiche::FicheAbsente, std::string(38, ' '), 0},
        {fiche("00043", "PPFFFP"), IssueFiche::AutreDossier, fiche("00043", "PPFFFP"), 0},
    };
    // joursRemis counts the days really turned back, so it can be less than the line's length:
    // with day 4 retyped as "X", two of three. A blank slot is reported as absent here, whereas
    // marking calls it empty.
    for (const auto& [maintenant, issue, apres, jours] : cas) {
        DemarquageFiche d = demarquerFiche(maintenant, c);
        EXPECT_EQ(d.issue, issue) << maintenant;
        EXPECT_EQ(d.fiche, apres);
        EXPECT_EQ(d.joursRemis, jours);
    }
}

// Marks a month, then restores each of its copies in turn in the slots as they now are.
std::vector<FichePresence> marquerPuisDemarquer(std::vector<FichePresence> fiches,
                                                const std::vector<ElementMarquage>& elements,
                                                std::vector<FichePresence>* marquees = nullptr) {
    // The marking result holds both the changed slots and the copies, in the order the lines were
    // applied.
    MarquageMois m = marquerMois("202603", std::move(fiches), elements, "CMP");
    // Taken before the loop, which changes m.fiches in place. Later the caller would see only the
    // restored slots.
    if (marquees) *marquees = m.fiches;
    for (const CopiePresence& c : m.copies) {
        FichePresence& f = m.fiches[c.numeroFiche() - 1];
        // Each copy works on the slot as the previous one left it. This matters when a slot has
        // two copies: the second already contains the first line's "F"s, and putting its whole
        // text back would undo the first restoration.
        f.texte = demarquerFiche(f.texte, c).fiche;
    }
    return m.fiches;
}

TEST(DemarquerFiche, roundTripKeepsEveryDayTheCycleDidNotBill) {
    // Slot 1 billed on days 1-3 (P, X, G) and 6-7 (R, S), with a later cycle's "F" on the 21st;
    // slot 2 another dossier's.
    std::vector<FichePresence> fiches = {{fiche("00042", "PXG..RS.............F")},
                                         {fiche("00007", "PPPPPPP")}};
    std::vector<ElementMarquage> elements = {element({"000000001", "260301", "260303"}),
                                             element({"000000001", "260306", "260307"})};
    std::vector<FichePresence> marquees;
    std::vector<FichePresence> apres = marquerPuisDemarquer(fiches, elements, &marquees);
    // Days 1 to 3 and 6 to 7 are marked, while 4 and 5 keep their ".". The "F" of day 21 belongs
    // to neither line, so it is still there after unmarking. X, G, R and S are not recovered: they
    // become "P".
    EXPECT_EQ(marquees[0].texte, fiche("00042", "FFF..FF.............F"));
    EXPECT_EQ(apres[0].texte, fiche("00042", "PPP..PP.............F"));
    EXPECT_EQ(apres[1].texte, fiches[1].texte);
    // A slot of all "P" days comes back whole.
    std::vector<FichePresence> toutP = {{fiche("00042", std::string(31, 'P'))}};
    // The trip gives back the exact slot only when the billed days were "P" before the marking.
    EXPECT_EQ(marquerPuisDemarquer(toutP, elements)[0].texte, toutP[0].texte);
}

TEST(TexteDemarquage, countsTheDaysAndListsTheCopiesNotRestored) {
    // The count is printed even when it is 0, unlike in the marking report. The heading for copies
    // not restored appears only when there are some, and the last line has no CR LF after it.
    EXPECT_EQ(texteDemarquage(12, {}), "DEMARQUAGE OK\r\n 12 actes démarqués"_w.str());
    std::vector<CopieNonRestauree> non = {
        {copie(fiche("00042", "PP"), "20260303-20260305-", 14), IssueFiche::FicheAbsente},
        {copie(fiche("00043", "PP"), "20260303-20260305-", 15), IssueFiche::AutreDossier}};
    EXPECT_EQ(texteDemarquage(0, non),
              "DEMARQUAGE OK\r\n 0 actes démarqués\r\nCopies non restaurées :\r\n"
              "Mois 202603 fiche 14 dossier 00042 : fiche absente du fichier du mois\r\n"
              "Mois 202603 fiche 15 dossier 00043 : fiche d'un autre dossier"_w.str());
}

TEST(JoursDemarquerCycle, giveEachActLinesDaysInItsOwnSlotMonthByMonth) {
    // The first line starts on 30 March with quantity 3, so its days are 30 and 31 March and 1
    // April. The last falls in the next month's file, under the same slot number.
    Facture mars; // quantity 3 from the 30th of a 31-day month
    mars.premiere = 1;
    mars.derniere = 2;
    Facture famille = mars; // pass 2 too
    famille.passe = "2";
    famille.dossier = "000000007";
    famille.premiere = famille.derniere = 3;
    std::string factures = fichier({mars, famille});
    std::string lignes = fichier<Ligne>({{"000000012", "260330", "260401", "003"},
                                         {"000000012", "260302", "260302", "001"},
                                         {"000000005", "260310", "260310", "001"}});
    std::vector<JourDemarque> jours = joursDemarquerCycle(factures, lignes);
    // Days are grouped by month before act line: the April day of the first line comes after the
    // March days of the others. One month can thus be finished before the next is opened. Both
    // passes are included, with each day carrying its own slot and dossier.
    EXPECT_EQ(jours, (std::vector<JourDemarque>{{2026, 3, 30, 12, 42},
                                                {2026, 3, 31, 12, 42},
                                                {2026, 3, 2, 12, 42},
                                                {2026, 3, 10, 5, 7},
                                                {2026, 4, 1, 12, 42}}));
    EXPECT_TRUE(joursDemarquerCycle("", "").empty());
}

TEST(DemarquerJour, turnsFToPInTheDossiersSlotOnly) {
    // Day 3 of March 2026, in slot 12 of dossier 42. The caller picks the slot, and the function
    // checks that the dossier in it is still this one.
    const JourDemarque jour{2026, 3, 3, 12, 42};
    struct Cas {
        std::string avant;
        bool change;
        std::string apres;
    } cas[] = {
        {fiche("00042", "FFFFF"), true, fiche("00042", "FFPFF")},
        {fiche("00042", "PPXPP"), false, fiche("00042", "PPXPP")}, // other codes left alone
        {fiche("00043", "FFFFF"), false, fiche("00043", "FFFFF")},
        {std::string(38, ' '), false, std::string(38, ' ')},
    };
    for (const auto& [avant, change, apres] : cas) {
        FichePresence f{avant};
        // The return value tells whether the text changed. It is false for another code, another
        // dossier or a blank slot, and in those cases the slot must stay as it was.
        EXPECT_EQ(demarquerJour(f, jour), change) << avant;
        EXPECT_EQ(f.texte, apres);
    }
}

} // namespace
} // namespace pyl
