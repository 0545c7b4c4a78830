// The main window on a centre whose FAC501-B holds the invoices of the test. Header only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "documents/rules/invoice_records_fixture.h"
#include "support/main_window_fixture.h"

namespace pyl::test {

struct ListeCycle : FenetrePrincipale {
    ListeCycle() : FenetrePrincipale(kDestinationCentreNord) {}

    std::filesystem::path racine() const { return centre.racineDonnees(0); }
    std::filesystem::path fichierCycle(char lettre) const {
        return racine() / "factures" / ("FAC501-" + std::string(1, lettre) + ".CMP");
    }
    std::filesystem::path mars2024() const { return racine() / "base202" / "AD202403.CMP"; }

    // The window opened on cycle 501, FAC501-B holding these invoices (none: no file).
    Programme& ouvrirCycle(const std::vector<Facture>& factures) {
        ouvrir();
        p->NumeroCycle = "501";
        if (!factures.empty()) ecrireOctets(fichierCycle('B'), enregistrements(factures));
        return *p;
    }
};

} // namespace pyl::test
