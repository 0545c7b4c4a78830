// The centre of the dossier loop's golden files: one section billing 12.50 a day in 2024 with a
// daily fee, the B2 layouts, three dossiers (an ordinary one across a month end, a CMU one
// without NIR, an AME one with a wrong key whose fund the table lacks), on demand a fourth one
// sent by a destination row, and the helpers that write the expected records from their layouts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "billing/pre_billing_run.h"
#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_patients.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "records/b2_layouts.h"
#include "shell/programme.h"
#include "support/main_window_fixture.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

namespace pyl::test::golden {

namespace fs = std::filesystem;

// The scripted Ui, keeping where each input box was placed.
class UiGolden : public ScriptedUi {
  public:
    std::vector<InputBoxOptions> placements;

  protected:
    std::optional<std::string> answerInput(const InputBoxRequest& request) override {
        placements.push_back(request.options);
        return ScriptedUi::answerInput(request);
    }
};

// A numeric field: zero-filled on the left. A text field: blank-filled on the right.
inline std::string n(std::string_view valeur, std::size_t largeur) {
    return std::string(largeur - valeur.size(), '0') + std::string(valeur);
}
inline std::string t(std::string_view valeur, std::size_t largeur) {
    return std::string(valeur) + std::string(largeur - valeur.size(), ' ');
}

// An act line of a P day: section 01, category 2, the date, "T", the day-after flag, blanks, slot.
inline std::string ligneActe(std::string_view aaaammjj, bool suitLaVeille, int slot) {
    return "012" + std::string(aaaammjj) + "T" + (suitLaVeille ? "2" : "1") + "  " +
           t(std::to_string(slot), 4) + "    ";
}

struct OptionsGolden {
    // Dossier 4, BIANCHI, tiers-payant 3 and fund 753: a Corsican NIR, two slots in January
    // with two acts on the 10th, and the destination row that sends its invoice.
    bool quatriemeDossier = false;
};

// One centre section billing 12.50 a day in 2024 with a daily fee, the B2 layouts, no
// destination row unless dossier 4 is asked for; three dossiers: an ordinary one with days across
// the end of January, a CMU one without NIR, an AME one with a wrong key whose fund the table
// lacks.
struct Golden : FenetrePrincipaleSur<UiGolden> {
    const OptionsGolden options;

    explicit Golden(OptionsGolden o = {})
        : FenetrePrincipaleSur(kDestinationCentreNord), options(o) {
        test::ecrireMasques(centre, test::masquesStandard());
        auto couverture = [](std::string nir, std::string cle, std::string regime,
                             std::string caisse, std::string tiers) {
            return test::LigneTable{{"NSS1", nir},        {"CLE1", cle},    {"OVD1", "O"},
                                    {"REG1", regime},     {"CAI1", caisse}, {"DAT4", "01012024"},
                                    {"DAT5", "31122024"}, {"TPA1", tiers},  {"TAU1", "100"}};
        };
        test::LigneTable martin = couverture("2160275123456", "58", "", "751", "1");
        martin.push_back({"CEN1", "12"});
        martin.push_back({"DAT7", "03012024"});
        std::vector<test::DescriptionDossier> dossiers{
            {.numero = 1,
             .identite = {{"NOM1", "MARTIN"},
                          {"PRE1", "Léa"_w},
                          {"DAT1", "02012024"},
                          {"DAT3", "14022016"},
                          {"RAN1", "1"},
                          {"ANN1", "1"}},
             .prisesEnCharge = {martin}},
            {.numero = 2,
             .identite = {{"NOM1", "PETIT"}, {"PRE1", "Tom"}, {"DAT3", "03052017"}, {"ANN1", "1"}},
             .prisesEnCharge = {couverture("", "", "CMU", "751", "2")}},
            {.numero = 3,
             .identite =
                 {{"NOM1", "ROUX"}, {"PRE1", "Inès"_w}, {"DAT3", "20082018"}, {"ANN1", "1"}},
             .prisesEnCharge = {couverture("1150375234567", "01", "AME", "752", "1")}}};
        std::vector<test::DescriptionFiche> janvier{
            {.dossier = 1, .jours = "....P........................PP"},
            {.dossier = 2, .jours = ".........PP"},
            {.dossier = 3, .jours = "..............P"}};
        if (options.quatriemeDossier) {
            dossiers.push_back(
                {.numero = 4,
                 .identite =
                     {{"NOM1", "BIANCHI"}, {"PRE1", "Ange"}, {"DAT3", "03072017"}, {"ANN1", "1"}},
                 .prisesEnCharge = {couverture("180072A004017", "51", "", "753", "3")}});
            janvier.push_back({.dossier = 4, .jours = "........PP"});
            janvier.push_back({.dossier = 4, .jours = ".........PP"});
        }
        test::ecrireDossiers(centre, test::kCentreNord, dossiers);
        test::ecrireMoisPresence(centre, test::kCentreNord, 2024, 1, janvier);
        test::ecrireMoisPresence(centre, test::kCentreNord, 2024, 2,
                                 {{.dossier = 1, .jours = "P"}});
    }

    Programme& ouvrir() {
        FenetrePrincipaleSur::ouvrir();
        p->NumeroPoste = "1";
        p->DerniereAnneePlanning = 2024;
        p->EtatEcran = 1;
        p->NumeroCycle = "502";
        ChargeModelesB2(p->champsB2);
        // The tables are the test's own; without dossier 4 no destination row carries an
        // invoice, with it one row takes tiers-payant 3 and fund 753.
        p->TableTeletrans = {};
        if (options.quatriemeDossier) {
            DestinataireTeletransmission rangee;
            rangee[1] = "CMP";
            rangee[3] = "03";
            rangee[4] = "1";
            rangee[5] = "753";
            rangee[9] = "754";
            rangee[20] = "07";
            p->TableTeletrans.lignes = {rangee};
        }
        p->tables = {};
        TablesCentre& tables = p->tables;
        tables.NombreSections = 1;
        tables.ListeTiersPayants = options.quatriemeDossier ? "<001><002><003>" : "<001><002>";
        tables.EnteteSections[2][1] = "750 000 001";
        tables.ModeTraitementSection[1] = "19";
        tables.DisciplineSection[1] = "100";
        tables.CodeActeSection[1] = "AMS";
        tables.ForfaitSection[1] = 1;
        tables.TablePrix[1][2024 - kPremiereAnneePrix] = "01011231    12.50";
        std::vector<std::pair<std::string, std::string>> caisses{{"1", "751"}, {"2", "751"}};
        if (options.quatriemeDossier) caisses.push_back({"3", "753"});
        for (const auto& [regime, caisse] : caisses) {
            AdresseCaisse a;
            a.champ[2] = regime;
            a.champ[3] = caisse;
            a.champ[4] = "CPAM";
            tables.TableCaisses.push_back(a);
            ++tables.NombreCaisses;
        }
        auto& r = p->ReponsesParametres;
        r[5][2] = "502";
        r[6][2] = "15032024";
        r[9][2] = "NON";
        r[19][2] = "V";
        fs::create_directories(donnees() / "factures");
        test::ecrireOctets(donnees() / "guidefac.CMP", std::string(512, ' '));
        return *p;
    }

    fs::path donnees() const { return centre.racineDonnees(0); }
    std::string facture(char lettre) const {
        return test::lireOctets(donnees() / "factures" /
                                (std::string("FAC502-") + lettre + ".CMP"));
    }
};

// The internal header of an invoice of this centre (section 1 "A"). Without a destination row
// the destination régime and fund are the invoice's, followed by "000"; with the row, its first
// régime code and its field 9, followed by blanks.
struct Entete {
    std::string tiers, caisse, nir12, dossier, mois, premiere, derniere, nom, prenom, rembourse;
    std::string destination = tiers + caisse + "000";
};
inline std::string enteteInterne(const Entete& e) {
    return e.destination + "00" + "2" + "20241" + "100" + e.caisse + " " + t("", 5) + e.nir12 +
           e.dossier + "01" + e.mois + t("", 15) + t(e.premiere, 5) + t(e.derniere, 5) +
           t(e.nom, 12) + t(e.prenom, 12) + "1" + t("", 16) + t(e.rembourse, 8) + "1" + t("", 3) +
           "A";
}

// An invoice record as the lot preparation completes it: its row, lot and number, its group.
inline std::string avecZones(std::string facture, std::string_view rangLotNumero,
                             std::string_view groupe) {
    facture.replace(49, 15, rangLotNumero);
    facture.replace(124, 3, groupe);
    return facture;
}

struct Type2 {
    std::string nir, cle, dossier, caisse, centre, datePec, hosp, naissance, sortie, contrat,
        mutuelle;
    std::string grReg = "00"; // the destination row's scheme code
};
inline std::string type2(const Type2& v) {
    return "2" + n("750000001", 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" + "1" +
           n(v.dossier, 9) + v.grReg + v.caisse + v.centre + "3" + v.datePec + "000000" + v.caisse +
           "000" + "10" + "2" + v.hosp + n("", 9) + " " + v.naissance + "1" + v.hosp + v.sortie +
           "01" + n(v.contrat, 2) + t(v.mutuelle, 10);
}

struct Type3 {
    std::string slot, nir, cle, debut, fin, qte, prix, montant, taux, rembourse, depense, qualif,
        mutuelle;
};
inline std::string type3(const Type3& v) {
    return "3" + n(v.slot, 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" + "19" +
           "100" + v.debut + v.fin + t("AMS", 5) + n(v.qte, 3) + " " + "00100" + "R" + "00000" +
           n(v.prix, 7) + n(v.montant, 8) + v.taux + n(v.rembourse, 8) + n(v.depense, 8) +
           n("", 7) + t("", 3) + t(v.qualif, 1) + " " + n(v.mutuelle, 7);
}

struct Type5 {
    std::string nir, cle, lignes, bases, rembourse, partAssure, mutuelle, depense;
};
inline std::string type5(const Type5& v) {
    return "5" + n("750000001", 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" +
           n(v.lignes, 3) + n(v.bases, 8) + n(v.rembourse, 8) + n("", 8) + n("", 8) +
           n(v.partAssure, 8) + n(v.mutuelle, 8) + "00000000" + t("", 17) + n(v.depense, 8) +
           t("", 6);
}

} // namespace pyl::test::golden
