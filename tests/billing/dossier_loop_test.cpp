#include "billing/dossier_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

// A numeric field: zero-filled on the left. A text field: blank-filled on the right.
std::string n(std::string_view valeur, std::size_t largeur) {
    return std::string(largeur - valeur.size(), '0') + std::string(valeur);
}
std::string t(std::string_view valeur, std::size_t largeur) {
    return std::string(valeur) + std::string(largeur - valeur.size(), ' ');
}

// An act line of a P day: section 01, category 2, the date, "T", the day-after flag, blanks, slot.
std::string ligneActe(std::string_view aaaammjj, bool suitLaVeille, int slot) {
    return "012" + std::string(aaaammjj) + "T" + (suitLaVeille ? "2" : "1") + "  " +
           t(std::to_string(slot), 4) + "    ";
}

// One centre section billing 12.50 a day in 2024 with a daily fee, the B2 layouts, no
// destination row; three dossiers: an ordinary one with days across the end of January, a
// CMU one without NIR, an AME one with a wrong key whose fund the table lacks.
struct Golden {
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    test::ScriptedUi ui;
    HorlogeFixe horloge{{{2024, 3, 15}, 10, 0, 0}};
    std::unique_ptr<Programme> p;

    Golden() {
        imprimantes.add("Imprimante du poste");
        centre.cible(test::kCentreNord);
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
        centre.ecrire();
        test::preparerCibleFenetrePrincipale(centre, 0,
                                             {.emetteur = "750000001",
                                              .etablissement = "CMP",
                                              .sections = "1",
                                              .regimes = "1",
                                              .nature = "1",
                                              .caisses = "751",
                                              .caisseDestination = "752"},
                                             "CMP");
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
        test::ecrireDossiers(
            centre, test::kCentreNord,
            {{.numero = 1,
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
              .prisesEnCharge = {couverture("1150375234567", "01", "AME", "752", "1")}}});
        test::ecrireMoisPresence(centre, test::kCentreNord, 2024, 1,
                                 {{.dossier = 1, .jours = "....P........................PP"},
                                  {.dossier = 2, .jours = ".........PP"},
                                  {.dossier = 3, .jours = "..............P"}});
        test::ecrireMoisPresence(centre, test::kCentreNord, 2024, 2,
                                 {{.dossier = 1, .jours = "P"}});
        utiliseHorloge(&horloge);
    }
    ~Golden() {
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }

    Programme& ouvrir() {
        p = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                        imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        ui.setScreen({.width = 9600, .height = 7200});
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = "D:\\VBWPKQBT",
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        p->NumeroPoste = "1";
        p->DerniereAnneePlanning = 2024;
        p->EtatEcran = 1;
        p->NumeroCycle = "502";
        ChargeModelesB2(p->champsB2);
        // The tables are the test's own, and no destination row carries an invoice.
        p->TableTeletrans = {};
        p->tables = {};
        TablesCentre& tables = p->tables;
        tables.NombreSections = 1;
        tables.ListeTiersPayants = "<001><002>";
        tables.EnteteSections[2][1] = "750 000 001";
        tables.ModeTraitementSection[1] = "19";
        tables.DisciplineSection[1] = "100";
        tables.CodeActeSection[1] = "AMS";
        tables.ForfaitSection[1] = 1;
        tables.TablePrix[1][2024 - kPremiereAnneePrix] = "01011231    12.50";
        for (auto [regime, caisse] : {std::pair{"1", "751"}, {"2", "751"}}) {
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

// The internal header of an invoice of this centre (no destination row, section 1 "A").
struct Entete {
    std::string tiers, caisse, nir12, dossier, mois, premiere, derniere, nom, prenom, rembourse;
};
std::string enteteInterne(const Entete& e) {
    return e.tiers + e.caisse + "000" // destination régime and fund from the invoice
           + "00" + "2" + "20241" + "100" + e.caisse + " " + t("", 5) + e.nir12 + e.dossier + "01" +
           e.mois + t("", 15) + t(e.premiere, 5) + t(e.derniere, 5) + t(e.nom, 12) +
           t(e.prenom, 12) + "1" + t("", 16) + t(e.rembourse, 8) + "1" + t("", 3) + "A";
}

struct Type2 {
    std::string nir, cle, dossier, caisse, centre, datePec, hosp, naissance, sortie, contrat,
        mutuelle;
};
std::string type2(const Type2& v) {
    return "2" + n("750000001", 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" + "1" +
           n(v.dossier, 9) + "00" + v.caisse + v.centre + "3" + v.datePec + "000000" + v.caisse +
           "000" + "10" + "2" + v.hosp + n("", 9) + " " + v.naissance + "1" + v.hosp + v.sortie +
           "01" + n(v.contrat, 2) + t(v.mutuelle, 10);
}

struct Type3 {
    std::string slot, nir, cle, debut, fin, qte, prix, montant, taux, rembourse, depense, qualif,
        mutuelle;
};
std::string type3(const Type3& v) {
    return "3" + n(v.slot, 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" + "19" +
           "100" + v.debut + v.fin + t("AMS", 5) + n(v.qte, 3) + " " + "00100" + "R" + "00000" +
           n(v.prix, 7) + n(v.montant, 8) + v.taux + n(v.rembourse, 8) + n(v.depense, 8) +
           n("", 7) + t("", 3) + t(v.qualif, 1) + " " + n(v.mutuelle, 7);
}

struct Type5 {
    std::string nir, cle, lignes, bases, rembourse, partAssure, mutuelle, depense;
};
std::string type5(const Type5& v) {
    return "5" + n("750000001", 9) + t(" " + v.nir, 14) + n(v.cle, 2) + "000" + "000000000" +
           n(v.lignes, 3) + n(v.bases, 8) + n(v.rembourse, 8) + n("", 8) + n("", 8) +
           n(v.partAssure, 8) + n(v.mutuelle, 8) + "00000000" + t("", 17) + n(v.depense, 8) +
           t("", 6);
}

std::string champ(const ChampsB2& champs, int slot, std::string_view record, std::string_view nom) {
    ValeursChampsB2 v = DecoupeEnregistrementB2(champs, slot, record);
    for (int f = 1; f <= champs.NombreChampsB2[std::size_t(slot)]; ++f)
        if (champs.NomsChampsB2[std::size_t(slot)][std::size_t(f)] == nom) return v[f];
    ADD_FAILURE() << "no field " << nom;
    return {};
}

TEST(BoucleDossiers, billsTheCentreIntoTheInvoiceFilesAsTheRecordTablesSay) {
    Golden f;
    Programme& p = f.ouvrir();
    f.ui.saisie("Dossier 00003   Remplacement de la clé OUI NON "_w).defaut("OUI").tape("OUI");
    Cal1(p);
    f.ui.verifierTermine();

    const std::string martin = "2160275123456", petit = "9999999999999", roux = "1150375234567";
    const std::string expectedA =
        // Dossier 1, January: the 5th alone, the 30th and 31st merged; C lines 1 and 2.
        enteteInterne(
            {"01", "751", martin.substr(1), "00001", "01", "1", "2", "MARTIN", "Léa"_w, "9750"}) +
        type2({martin, "58", "00001", "751", "1200", "240103", "240102", "160214", "240131", "",
               ""}) +
        type5({martin, "58", "2", "9750", "9750", "0", "0", "9750"}) +
        // Dossier 1, February: the month cuts the invoice although the 1st follows the 31st.
        enteteInterne(
            {"01", "751", martin.substr(1), "00001", "02", "3", "3", "MARTIN", "Léa"_w, "3250"}) +
        type2({martin, "58", "00001", "751", "1200", "240103", "240102", "160214", "240201", "",
               ""}) +
        type5({martin, "58", "1", "3250", "3250", "0", "0", "3250"}) +
        // Dossier 2, CMU at 12.50 with a daily fee of 20, billed with the placeholder NIR.
        enteteInterne(
            {"02", "751", petit.substr(1), "00002", "01", "4", "4", "PETIT", "Tom", "2500"}) +
        type2({petit, "", "00002", "751", "0000", "240110", "240110", "170503", "240111", "89",
               "         M"}) +
        type5({petit, "", "1", "2500", "2500", "0", "4000", "6500"}) +
        // Dossier 3, AME, its key replaced (30) and its fund added to the table.
        enteteInterne(
            {"01", "752", roux.substr(1), "00003", "01", "5", "5", "ROUX", "Inès"_w, "0"}) +
        type2({roux, "30", "00003", "752", "0000", "240115", "240115", "180820", "240115", "04",
               "         M"}) +
        type5({roux, "30", "1", "0", "0", "0", "3250", "3250"});
    const std::string expectedC = type3({"1", martin, "58", "240105", "240105", "1", "3250", "3250",
                                         "100", "3250", "3250", "", ""}) +
                                  type3({"1", martin, "58", "240130", "240131", "2", "3250", "6500",
                                         "100", "6500", "6500", "", ""}) +
                                  type3({"1", martin, "58", "240201", "240201", "1", "3250", "3250",
                                         "100", "3250", "3250", "", ""}) +
                                  type3({"2", petit, "", "240110", "240111", "2", "1250", "2500",
                                         "100", "2500", "6500", "", "4000"}) +
                                  type3({"3", roux, "30", "240115", "240115", "1", "1250", "0",
                                         "000", "0", "3250", "N", "3250"});
    // The opening act of an invoice keys the invoice's two- and three-digit codes.
    const std::string expectedM =
        "00001" + ligneActe("20240105", false, 1) + "01 751" + "00001" +
        ligneActe("20240130", false, 1) + "1  751" + "00001" + ligneActe("20240131", true, 1) +
        "1  751" + "00001" + ligneActe("20240201", false, 1) + "01 751" + "00002" +
        ligneActe("20240110", false, 2) + "02 751" + "00002" + ligneActe("20240111", true, 2) +
        "2  751" + "00003" + ligneActe("20240115", false, 3) + "01 752";

    const std::string A = f.facture('A'), C = f.facture('C');
    ASSERT_EQ(A.size(), expectedA.size());
    for (std::size_t k = 0; k < A.size(); k += 128)
        EXPECT_EQ(A.substr(k, 128), expectedA.substr(k, 128)) << "record at " << k;
    ASSERT_EQ(C.size(), expectedC.size());
    for (std::size_t k = 0; k < C.size(); k += 128)
        EXPECT_EQ(C.substr(k, 128), expectedC.substr(k, 128)) << "line at " << k;
    EXPECT_EQ(f.facture('M'), expectedM);
    EXPECT_EQ(f.facture('S'), "");

    // The B2 parts cut by their layouts, by name.
    const ChampsB2& champs = p.champsB2;
    const std::string cmu = C.substr(3 * 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "MONTANT "), "00002500");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, " MONTANT MUTUELLE"), "0004000");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "DEPENSE"), "00006500");
    EXPECT_EQ(champ(champs, kModeleB2Type3, cmu, "qte "), "002");
    const std::string ame = C.substr(4 * 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "PRIX UNI "), "0001250");
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "MONTANT "), "00000000");
    EXPECT_EQ(champ(champs, kModeleB2Type3, ame, "REMBOUR "), "00000000");
    const std::string type2Cmu = A.substr(2 * 384 + 128, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Cmu, "TYPE CONTRAT"), "89");
    EXPECT_EQ(champ(champs, kModeleB2Type2, type2Cmu, " NO SS "), " 9999999999999");
    const std::string type5Martin = A.substr(256, 128);
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Martin, "NBRE LIGN "), "002");
    EXPECT_EQ(champ(champs, kModeleB2Type5, type5Martin, "MTFPH"), "00009750");

    // What the dossiers reported.
    const Grid& g = p.form1.Grid2.grid();
    // Then the closing's rows: every act billed, no dossier block of non-billed days.
    ASSERT_GT(g.rows(), 7);
    EXPECT_EQ(g.textMatrix(6, 0), "");
    EXPECT_EQ(g.textMatrix(7, 0), "SYNTHESE DES SEANCES FACTUREES");
    EXPECT_EQ(g.textMatrix(2, 13),
              "Dossier 00002 PETIT Tom  -  Date de naissance : 03052017  -   S°: 1"_w.str());
    EXPECT_EQ(g.textMatrix(3, 5), "Numéro Sécurité Sociale Absent "_w.str());
    EXPECT_EQ(g.textMatrix(4, 0),
              "Dossier 00003 ROUX Inès  -  Date de naissance : 20082018  -   S°: 1"_w.str());
    EXPECT_EQ(g.textMatrix(5, 0), "Clé SS non valide remplacée par 30"_w.str());
    const auto& lignes = p.form1.List1.items();
    for (std::string attendu :
         {"CMU type de contrat 89  DOSSIER --> 00002"_w.str(),
          "AME type de contrat 04  DOSSIER --> 00003"_w.str(),
          "Dossier  3 ROUX\tTiers payant  1 Caisse  752 ajouté dans fichier auxiliaires des "
          "caisses renseigner nom et adresse"_w.str()})
        EXPECT_NE(std::find(lignes.begin(), lignes.end(), attendu), lignes.end()) << attendu;
    EXPECT_EQ(p.tables.NombreCaisses, 3);
}

} // namespace
