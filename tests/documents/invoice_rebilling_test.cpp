/*
 * Checks the rebilling started by a double click on an invoice number in the list: after a typed
 * confirmation, the days that invoice billed turn from F to P in the month's file. The fixture
 * writes the invoices, their act lines (file C) and the month's slots, then opens the list. An act
 * line gives a slot and a range of days, which leads from the invoice to the characters to change.
 * Each test compares the whole month file byte for byte, so a change in a neighbouring slot would
 * show too.
 */
#include "documents/invoice_rebilling.h"

#include <gtest/gtest.h>

#include "documents/invoice_list.h"
#include "documents/invoice_list_fixture.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "shell/programme.h"

using namespace pyl;
using test::Facture;
using test::ligneActe;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

// A slot: dossier, section, then days 1 to 31.
std::string fiche(std::string_view dossier, std::string_view section, std::string jours) {
    // Pads to 31 days with dots, so that slots have equal length and day d is character d - 1 of
    // the days.
    jours.resize(31, '.');
    return std::string(dossier) + std::string(section) + jours;
}

// Invoice 5010001 of dossier 12 billed 4-6 and 11-12 March in slot 1; invoice 5010002 of
// dossier 34 billed 4-5 March in slot 3. Slot 1 also holds an "F" of another cycle (day 20)
// and an absence (day 7); slot 2 is the same dossier's other section.
struct Refacturation : test::ListeCycle {
    const std::string fiche1 = fiche("00012", "01", "...FFFA...FF.......F");
    const std::string fiche2 = fiche("00012", "02", "...FFF");
    const std::string fiche3 = fiche("00034", "01", "...FF");

    Programme& ouvrirListe() {
        Programme& p =
            ouvrirCycle({{.sequence = 1, .dossier = 12, .premiereLigne = 1, .derniereLigne = 2},
                         {.sequence = 2, .dossier = 34, .premiereLigne = 3, .derniereLigne = 3}});
        test::ecrireOctets(fichierCycle('C'), ligneActe(1, "240304", "240306", 3) +
                                                  ligneActe(1, "240311", "240312", 2) +
                                                  ligneActe(3, "240304", "240305", 2));
        test::ecrireOctets(mars2024(), fiche1 + fiche2 + fiche3);
        ListeFacturesCycle(p);
        return p;
    }
    void demander(std::string_view reponse) {
        // The proposed answer is NON, so that accepting the box as it stands changes nothing.
        ui.saisie("souhaitez-vous refacturer cette facture N°: 5010001"_w)
            .titre("REJETS !!")
            .defaut("NON")
            .tape(reponse);
    }
    void confirmer() {
        ui.message("Facture N° 5010001 a bien été mise en refacturation"_w)
            .titre("")
            .icone(MsgBoxIcon::Information);
    }
    // Row 1 is the first invoice, which is why the scripted texts can name 5010001 outright.
    void doubleCliquer(int col) { EXPECT_TRUE(doubleCliquerCellule(p->form1.grille5, 1, col)); }
};

} // namespace

TEST(Refacturation, onlyTheDaysTheInvoiceBilledInItsOwnSlotsGoBackToP) {
    Refacturation r;
    Programme& p = r.ouvrirListe();
    // Filled beforehand, to show that the rebilling leaves the filter empty.
    p.ListeFactures = "5010001";
    // Lower case and surrounding blanks are accepted.
    r.demander(" oui ");
    r.confirmer();
    r.doubleCliquer(4);
    EXPECT_EQ(lireOctets(r.mars2024()),
              fiche("00012", "01", "...PPPA...PP.......F") + r.fiche2 + r.fiche3);
    EXPECT_EQ(p.ListeFactures, "");
    EXPECT_EQ(p.NumeroCycle, "501");
    for (char c : {'B', 'C'}) EXPECT_TRUE(fs::exists(r.fichierCycle(c)));

    // Again: nothing more to change, the same message.
    r.demander("OUI");
    r.confirmer();
    r.doubleCliquer(4);
    EXPECT_EQ(lireOctets(r.mars2024()),
              fiche("00012", "01", "...PPPA...PP.......F") + r.fiche2 + r.fiche3);
}

TEST(Refacturation, anotherAnswerOrAnotherColumnChangesNothing) {
    Refacturation r;
    r.ouvrirListe();
    // The whole word has to match: "OUIS" begins with OUI and is still a refusal.
    for (std::string reponse : {"NON", "", "OUIS"}) {
        r.demander(reponse);
        r.doubleCliquer(4);
    }
    r.doubleCliquer(5); // no box at all
    EXPECT_EQ(lireOctets(r.mars2024()), r.fiche1 + r.fiche2 + r.fiche3);
}

TEST(Refacturation, aSlotOfAnotherDossierIsNotChanged) {
    Refacturation r;
    r.ouvrirListe();
    std::string autre = fiche("00099", "01", "...FFF");
    // Slot 1 is given to dossier 99 after the list was opened. The act lines still point to that
    // slot, so only a comparison of the dossier can stop the change.
    test::ecrireOctets(r.mars2024(), autre + r.fiche2 + r.fiche3);
    r.demander("OUI");
    r.ui.message("Dossier non trouvé !!!  gr6_MD"_w);
    r.doubleCliquer(4);
    EXPECT_EQ(lireOctets(r.mars2024()), autre + r.fiche2 + r.fiche3);
}

TEST(Refacturation, aMissingOrLockedMonthIsAnErrorAndNothingIsCreated) {
    {
        Refacturation r;
        r.ouvrirListe();
        // Removed once the list is open, so the error comes from the rebilling itself, which must
        // not create an empty month in its place.
        fs::remove(r.mars2024());
        r.demander("OUI");
        r.ui.message("Erreur 53\r\nFichier introuvable").titre("grille5_DBLCK");
        r.doubleCliquer(4);
        EXPECT_FALSE(fs::exists(r.mars2024()));
    }
    {
        Refacturation r;
        r.ouvrirListe();
        test::VerrouAutrePoste autre(r.mars2024());
        r.demander("OUI");
        r.ui.message("Erreur 70\r\nPermission refusée"_w).titre("grille5_DBLCK");
        r.doubleCliquer(4);
        // Released before the file is read back for the comparison.
        autre.liberer();
        EXPECT_EQ(lireOctets(r.mars2024()), r.fiche1 + r.fiche2 + r.fiche3);
    }
}

TEST(Refacturation, anotherBillingInProgressLeavesEverythingAsItWas) {
    Refacturation r;
    r.ouvrirListe();
    fs::path verrou = r.racine() / "verroufac.CMP";
    // The station and the time that the message quotes come from the two lines of this file, which
    // is also held locked as if by another station.
    test::ecrireOctets(verrou, "3\r\n09:45\r\n");
    test::VerrouAutrePoste autre(verrou);
    r.demander("OUI");
    r.ui.message("Une opération de facturation est en cours sur le poste 3 depuis 09:45\r\n"
                 "Réessayez quand elle sera terminée."_w)
        .titre("FACTURATION");
    r.doubleCliquer(4);
    autre.liberer();
    // The refusal comes before any slot is written, even though the user had already answered OUI.
    EXPECT_EQ(lireOctets(r.mars2024()), r.fiche1 + r.fiche2 + r.fiche3);
}
