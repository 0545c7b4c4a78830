// A small pre-billed cycle 501 for the B2 writer and the files grid: the main window of the
// centre kCentreNord (D:\VBWPKQBT, extension CMP), two destination rows of the establishment
// (FINESS 750123456 and 750987654, transmission folder TELETRANS), FAC501-B with invoice A
// (row 1, lot 7, two act lines), B (row 2, lot 3, one act line) and C (row 1, lot 8, none), in
// that order, FAC501-C with their act lines (the invoice records are centre/centre_cycle.h's, the
// expected B2 files b2_expected_files.h's). Header only.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "centre/centre_cycle.h"
#include "platform/text/windows1252.h"
#include "records/b2_layouts.h"
#include "support/main_window_fixture.h"
#include "teletransmission/b2_expected_files.h"

namespace pyl::test::b2 {

namespace fs = std::filesystem;

// The main window on the pre-billed cycle, the answers of "file95-4" given.
struct Cycle : FenetrePrincipale {
    Cycle()
        : FenetrePrincipale({.emetteur = "750123456",
                             .etablissement = "CMP",
                             .regimes = "1",
                             .nature = "1",
                             .caisses = "381"}) {}

    Programme& preparer() {
        Programme& p = ouvrir();
        p.TableTeletrans.lignes = {ligneTeletrans("750123456"), ligneTeletrans("750987654")};
        ChargeModelesB2(p.champsB2);
        p.NumeroPoste = "1";
        p.ReponsesParametres[5][2] = "501";
        p.ReponsesParametres[6][2] = "15022026";
        ecrireOctets(donnees() / "guidefac.CMP", std::string(256, ' '));
        std::string b;
        for (const std::string& f : facturesCycle()) b += f;
        fs::create_directories(donnees() / "factures");
        ecrireOctets(facture('B'), b);
        ecrireOctets(facture('C'), kLignesC);
        return p;
    }

    fs::path donnees() const { return centre.racineDonnees(0); }
    fs::path lecteurD() const { return centre.dossierLecteur('D'); }
    fs::path facture(char lettre) const {
        return donnees() / "factures" / (std::string("FAC501-") + lettre + ".CMP");
    }
    fs::path b2(char lettre) const {
        return lecteurD() / "TELETRANS" / "WPK" / (std::string("CMP501-") + lettre);
    }
    fs::path copie(std::string_view finess, char lettre) const {
        return lecteurD() / "ZANTREK" / std::string(finess) / (std::string("CMP501-") + lettre);
    }

    // Every file and folder of the outbox, the B2 folders and FAC501-F, by path.
    std::map<std::string, std::string> sorties() const {
        std::map<std::string, std::string> contenu;
        for (const char* dossier : {"ZANTREK", "TELETRANS"}) {
            const fs::path racine = lecteurD() / dossier;
            if (!fs::exists(racine)) continue;
            for (const auto& e : fs::recursive_directory_iterator(racine))
                contenu[fs::relative(e.path(), lecteurD()).string()] =
                    e.is_directory() ? "<dossier>" : lireOctets(e.path());
        }
        if (fs::exists(facture('F'))) contenu["FAC501-F"] = lireOctets(facture('F'));
        return contenu;
    }
};

} // namespace pyl::test::b2
