/*
 * Runs prepa, which loads the tables of a centre, on files in a temporary folder and checks the
 * tables it fills or the messages it shows. Chargement holds the files, the scripted ui and the
 * Programme; charger writes the described tables, lets the test alter files, then loads, while
 * chargerSeulement loads what is already there. Expected messages are queued on ui before the
 * load, and etapesRestantes() at 0 afterwards shows that they all came up. A check that fails ends
 * the load with ProgrammeTermine.
 */
#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "centre/centre_tables.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "records/centre_tables.h"
#include "records/length_prefixed_table.h"
#include "shell/centre_tables_load.h"
#include "shell/programme.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

#include <functional>
#include <memory>

using namespace pyl;
using namespace pyl::test;
namespace fs = std::filesystem;

namespace {

// The folder as the messages name it, under the CheminDonnees given below; the tests reach the
// files themselves through dossierTables.
constexpr std::string_view kTables = "D:\\VBWPKQBT\\tables\\";

// A centre whose tables start as the demonstration's; a test changes them, then loads.
struct Chargement {
    DossierTemporaire dossier;
    Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    ScriptedUi ui;
    // Declared after ui and imprimantes, which are passed to it, so it is destroyed before them.
    std::unique_ptr<Programme> programme;
    TablesCentreDescription tables = tablesDeDemonstration();

    Chargement() {
        imprimantes.add("Imprimante du poste");
        centre.cible(kCentreNord).installation({.imagesFenetres = false});
        centre.ecrire();
    }
    fs::path fichier(const std::string& nom) const { return dossierTables(centre, 0) / nom; }

    // Writes the tables as described, then runs prepa after the logged-in context.
    const TablesCentre& charger(std::string typeCible = "H",
                                const std::function<void()>& avant = {}) {
        ecrireTablesCentre(centre, 0, tables);
        // Comes after the write so that a test can spoil or remove one file of a complete set; any
        // earlier, its change would be overwritten.
        if (avant) avant();
        return chargerSeulement(std::move(typeCible));
    }
    // Runs prepa on the files as they are.
    const TablesCentre& chargerSeulement(std::string typeCible = "H") {
        // Each load starts from a new Programme. The reference returned below points into it, so
        // it is valid only until the next load or the end of the Chargement.
        programme = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                                imprimantes);
        programme->connexion = {.IndexCible = 1,
                                .CheminDonnees = "D:\\VBWPKQBT",
                                .ExtensionCible = "CMP",
                                .ExtensionTables = "QBT",
                                .TypeCible = std::move(typeCible)};
        // Set before prepa, since a load that ends the program leaves by an exception and would
        // not reach a line placed after it.
        ui.avantFin = [] { fermerTousLesFichiers(); };
        prepa(*programme);
        return programme->tables;
    }
};

} // namespace

TEST(Prepa, fillsTheSectionLettersAndTheTables) {
    Chargement ch;
    const TablesCentre& t = ch.charger();
    EXPECT_EQ(t.NombreSections, 2);
    // The second index is the year less 1990, here 36. The text holds the first and last day, each
    // as month then day, followed by the price right-aligned in nine characters.
    EXPECT_EQ(t.TablePrix[1][2026 - 1990], "01011231   215.40");
    EXPECT_EQ(ch.programme->LettresSections[1], "A");
    EXPECT_EQ(ch.programme->LettresSections[26], "Z");
}

TEST(Prepa, showsEveryRefusedDayOfTheOldPriceTableAndGoesOn) {
    Chargement ch;
    // The files are written one by one instead of by charger, so that the price grid nsignal2.QBT
    // is absent and prepa reads the old table.
    ecrireCodes(ch.centre, 0, ch.tables.codes);
    ecrireFicheSignaletique(ch.centre, 0, ch.tables.fiche);
    ecrirePrixAnciens(ch.centre, 0,
                      {
                          {"1", "0", "0101", "3006", " 100.50"},
                          {"1", "85", "3201", "0100", "80"},
                      });
    // Both refused days come from one row. They do have four digits, but there is no day 32 and no
    // month 00; each gets its own message, in the order of the cells.
    ch.ui.message("3201   Voir date prix de journée seulement 4 chiffres exemple 0105"_w);
    ch.ui.message("0100   Voir date prix de journée seulement 4 chiffres exemple 0105"_w);
    const TablesCentre& t = ch.chargerSeulement();
    // Year 0 is taken as 2000, so the index is 10, and the day 3006 is turned round to 0630.
    EXPECT_EQ(t.TablePrix[1][10], "01010630   100.50");
    EXPECT_EQ(ch.ui.etapesRestantes(), 0u);
}

TEST(Prepa, everyCheckEndsTheProgramWithItsMessage) {
    // numero brings its own leading blank, so the expected message has two blanks before the
    // figure.
    auto erreur = [](std::string_view table, std::string_view numero) {
        return std::string(kTables) + std::string(table) + " Module prépa Erreur no "_w +
               std::string(numero);
    };
    // Writes the demonstration's codes followed by the extra ones, so that a case states only what
    // it adds.
    auto codesAvec = [](Chargement& ch, std::vector<CodeCentre> plus) {
        auto codes = ch.tables.codes;
        codes.insert(codes.end(), plus.begin(), plus.end());
        ecrireCodes(ch.centre, 0, codes);
    };
    struct Cas {
        const char* quoi;
        std::function<void(Chargement&)> change;
        std::string message;
    } cas[] = {
        {"empty codes", [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "code.qbt", ""); },
         "Voir tables-codes"},
        {"no codes file", [](Chargement& ch) { fs::remove(ch.fichier("code.qbt")); },
         "Voir tables-codes"},
        {"short codes",
         [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "code.qbt", "    2004ANN1"); },
         erreur("code.qbt", " 62")},
        {"eleven banks",
         [&](Chargement& ch) {
             codesAvec(ch, std::vector<CodeCentre>(10, {"BAN1", "", "B"}));
         },
         erreur("code.qbt", " 9")},
        {"third payer 101",
         [&](Chargement& ch) {
             codesAvec(ch, {{"TPA1", "101", "T"}});
         },
         erreur("code.qbt", " 9")},
        {"empty sheet", [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "signal1.qbt", ""); },
         "Voir fiche signalétique"_w},
        {"a section more in the sheet",
         [](Chargement& ch) {
             ecrireFicheSignaletique(ch.centre, 0,
                                     {{"Nom", {"A", "B", "C"}}, {"No", {"", "", ""}}});
         },
         "Clicker sur Fiche signalétique"_w},
        {"a sheet of three sections shorter than its counts",
         [](Chargement& ch) { ecrireTableBrute(ch.centre, 0, "signal1.qbt", "    2    3"); },
         "Clicker sur Fiche signalétique"_w},
        {"row 2 label not No...",
         [](Chargement& ch) {
             ecrireFicheSignaletique(ch.centre, 0, {{"Nom", {"A", "B"}}, {"FINESS", {"1", "2"}}});
         },
         "SVP Cliquez sur Fiche Signalétique\r\n(raison technique)"_w},
        {"31 sheet rows",
         [](Chargement& ch) {
             auto lignes = ch.tables.fiche;
             lignes.resize(31, {"Divers", {"", ""}});
             ecrireFicheSignaletique(ch.centre, 0, lignes);
         },
         erreur("signal1.qbt", " 9")},
        {"21 sections",
         [&](Chargement& ch) {
             // The 19 sections added to the demonstration's two make 21. The sheet gets 21 columns
             // as well, because a sheet that disagrees with the codes ends the load with another
             // message, as in the case of three columns above.
             codesAvec(ch, std::vector<CodeCentre>(19, {"ANN1", "", "S"}));
             ecrireFicheSignaletique(ch.centre, 0,
                                     {{"Nom", std::vector<std::string>(21, "A")},
                                      {"No", std::vector<std::string>(21, "1")}});
         },
         erreur("signal1.qbt", " 9")},
        {"empty old prices and no grid",
         [](Chargement& ch) {
             // With the grid gone, prepa turns to signal2.QBT, the table this case is about; the
             // next case removes it for the same reason.
             fs::remove(ch.fichier("nsignal2.QBT"));
             ecrireTableBrute(ch.centre, 0, "signal2.QBT", "");
         },
         "Voir prix de journée : fichier "_w + std::string(kTables) + "signal2.QBT vide"},
        {"old price row of 7 cells",
         [](Chargement& ch) {
             fs::remove(ch.fichier("nsignal2.QBT"));
             ecrireTableBrute(ch.centre, 0, "signal2.QBT",
                              ecrireTableLongueurs({{"1", "2020", "0101", "3112", "1", "", ""}},
                                                   FormeTable::colonnesPlusUne(),
                                                   NotationTable::FichierReponses, 6));
         },
         erreur("signal2.QBT", " 9")},
        {"first day of 3 characters",
         [](Chargement& ch) {
             ecrirePrixGrille(ch.centre, 0, {{"1", "2020", "105", "3112", "1"}});
         },
         "Voir date repère prix !!!"_w},
        {"price year 2041",
         [](Chargement& ch) {
             // By the year less 1990, 2041 would be index 51 of the section's prices; it is
             // refused.
             ecrirePrixGrille(ch.centre, 0, {{"2", "2041", "0101", "3112", "1"}});
         },
         erreur("nsignal2.QBT", " 9")},
        {"401 funds",
         [](Chargement& ch) {
             // Removed so that the funds are read from adresses.qbt, the file the expected message
             // names.
             fs::remove(ch.fichier("newadr.QBT"));
             ecrireAdresses(ch.centre, 0,
                            std::vector<CaisseCentre>(401, {"01", "991", "CPAM", {}, ""}));
         },
         erreur("adresses.qbt", " 9")},
    };
    for (const auto& c : cas) {
        // A new Chargement for each case, so that a file spoiled by one is not met by the next.
        Chargement ch;
        ch.ui.message(c.message);
        EXPECT_THROW(ch.charger("H", [&] { c.change(ch); }), ProgrammeTermine) << c.quoi;
        EXPECT_EQ(nombreFichiersOuverts(), 0u) << c.quoi;
        EXPECT_EQ(ch.ui.etapesRestantes(), 0u) << c.quoi;
    }
}

TEST(Prepa, aTableAnotherWorkstationHoldsIsWaitedForThenRead) {
    Chargement ch;
    ecrireTablesCentre(ch.centre, 0, ch.tables);
    // The file has to exist before it can be held, and chargerSeulement is used below because
    // charger would write to it again.
    VerrouAutrePoste autrePoste(ch.fichier("code.qbt"));
    // The lock is released in the step that follows the message, so the load is held up once and
    // then gets through, as the two sections read below show.
    ch.ui
        .message("Dossier réservé "_w + std::string(kTables) +
                 "code.qbt \r\n- Programme : pyl.exe\r\n- Procedure : form1.prepa")
        .puis([&] { autrePoste.liberer(); });
    EXPECT_EQ(ch.chargerSeulement().NombreSections, 2);
    EXPECT_EQ(ch.ui.etapesRestantes(), 0u);
}
