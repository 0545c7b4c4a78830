/*
 * Tests the marking of a billed cycle (tile 6) and the two ways back: tile 8, which works from the
 * copies kept by the marking, and DemarquerCycle, which works from the act lines. Each test builds
 * a Centre with its guide record, month files and invoice files, scripts the boxes and answers the
 * run will meet, calls the entry point, then compares the files byte for byte. The last tests run
 * the marking in forked children, to try two workstations at once and a marking killed at a random
 * moment. The scripts must be queued before the call that uses them, and verifierTermine checks
 * afterwards that they were used up.
 */
#include "billing/cycle_marking_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

#include "centre/centre_builder.h"
#include "centre/centre_main_window.h"
#include "centre/centre_teletrans.h"
#include "platform/files/clock.h"
#include "platform/files/installation_settings.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "records/billing_lock.h"
#include "shell/programme.h"
#include "support/main_window_fixture.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

const std::string kTermine = "Maquage terminé"_w;
const std::string kVerrouTenu = "Une opération de facturation est en cours sur le poste 3 depuis "
                                "10:00\r\nRéessayez quand elle sera terminée."_w;

// The scripted Ui with a hook run when pending events run.
class UiMarquage : public test::ScriptedUi {
  public:
    // Left empty, it changes nothing. The test with two workstations uses it to hold a marking in
    // the middle of its invoices.
    std::function<void()> evenements;

  protected:
    void pumpEvents() override {
        if (evenements) evenements();
        ScriptedUi::pumpEvents();
    }
};

// A record of `longueur` blanks with its zones at their positions (from 1).
std::string enregistrement(std::size_t longueur,
                           std::initializer_list<std::pair<std::size_t, std::string>> zones) {
    // Each text replaces as many blanks as it has bytes, so the record keeps its length as long as
    // the text ends inside it. An empty text leaves its zone blank.
    std::string r(longueur, ' ');
    for (const auto& [position, texte] : zones) r.replace(position - 1, texte.size(), texte);
    return r;
}

// An invoice record as the lot preparation leaves it: destination, category, tariff key, row,
// lot and number, first and last act lines, pass, dossier (NO ENTREE of the type-2 part).
struct Facture {
    // The fields are filled by designated initializers, which must follow the order of
    // declaration. Moving a field here breaks the lists below.
    std::string destination = "01751";
    std::string cle = "20241"; // "00000" for a device invoice
    std::string rang;
    std::string lot;
    std::string numero;
    // Numbers of act lines in FAC502-C, counted from 1 over the whole file: "4" and "5" are the
    // fourth and fifth records.
    std::string premiere, derniere;
    std::string passe = "1";
    std::string dossier; // nine digits
};
std::string entete(const Facture& f) {
    // Row, lot and number stand where completerFacture writes them (50, 53 and 56). Position 168
    // is byte 40 of the second 128-byte part.
    return enregistrement(384, {{1, f.destination},
                                {11, "1"},
                                {12, f.cle},
                                {50, f.rang},
                                {53, f.lot},
                                {56, f.numero},
                                {65, f.premiere},
                                {70, f.derniere},
                                {124, f.passe},
                                {168, f.dossier}});
}
// An act line: the slot (2-10), DEBUT (44-49), FIN (50-55), qte (61-63).
std::string ligneActe(const std::string& fiche, const std::string& debut, const std::string& fin,
                      const std::string& qte) {
    // Dates are written yymmdd and the quantity on three digits. A device line has nine blanks as
    // its slot.
    return enregistrement(128, {{1, "3"}, {2, fiche}, {44, debut}, {50, fin}, {61, qte}});
}

// A slot: dossier, section, then the day codes given, blank to day 31.
std::string fiche(const std::string& dossierSection, const std::string& jours) {
    // Seven bytes of dossier and section and 31 days make a slot of 38 bytes, so slot n starts at
    // byte 38 * (n - 1). jours may hold at most 31 codes, because the unsigned padding count would
    // wrap below zero.
    return dossierSection + jours + std::string(31 - jours.size(), ' ');
}

// Every file of a folder tree, by relative path; the billing lock's own file left aside.
std::map<std::string, std::string> fichiers(const fs::path& racine) {
    // Comparing two of these maps shows a changed file as well as one added or removed.
    std::map<std::string, std::string> contenu;
    for (const auto& f : fs::recursive_directory_iterator(racine))
        if (f.is_regular_file() && f.path().filename() != "verroufac.CMP")
            contenu[fs::relative(f.path(), racine).string()] = lireOctets(f.path());
    return contenu;
}

// The printed page, one text a line: a line not drawn is an empty one.
std::vector<std::string> lignesImprimees(const PrintedDocument& document, int hauteurLigne) {
    std::vector<std::string> lignes;
    for (const PrintedPage& page : document.pages)
        for (const Drawing& d : page.drawings) {
            std::size_t n = std::size_t(d.y1 / hauteurLigne);
            if (lignes.size() <= n) lignes.resize(n + 1);
            lignes[n] = d.text;
        }
    return lignes;
}

// A centre logged in on its main window, two destination rows, the access code "123", cycle
// 501 marked and 502 pre-billed; today 15 March 2024.
struct Centre : test::FenetrePrincipaleSur<UiMarquage> {
    std::unique_ptr<ErreursMenu> erreurs;
    // Filled by a test that needs the lock held elsewhere. The lock then lasts as long as this
    // Centre.
    std::optional<VerrouFacturation> autrePoste;

    Centre()
        : FenetrePrincipaleSur(test::kDestinationCentreNord,
                               {.utilisateur = "DEMO", .motDePasse = "DEMO", .codeAcces = "123"}) {
        // The window must be open first: the lines below fill its program state, and ErreursMenu
        // keeps to that same program.
        ouvrir();
        p->NumeroPoste = "1";
        p->TableTeletrans.lignes.resize(2);
        // Element k is row k + 1. Columns 2, 3 and 9 are the section, the régime and the fund that
        // the closing report repeats for each row.
        for (auto [k, sections, regimes, caisse] :
             {std::tuple{0, "1", "1", "752"}, std::tuple{1, "2", "2", "911"}}) {
            p->TableTeletrans.lignes[std::size_t(k)][2] = sections;
            p->TableTeletrans.lignes[std::size_t(k)][3] = regimes;
            p->TableTeletrans.lignes[std::size_t(k)][9] = caisse;
        }
        // Connects the tiles to the real functions, so a click on the menu picture runs the same
        // code as the direct calls in the other tests.
        p->etapesMenu.marquage = marquage;
        p->etapesMenu.demarquage = demarquage;
        erreurs = std::make_unique<ErreursMenu>(*p);
        fs::create_directories(donnees() / "factures");
        // Cycle 502: row 1 began at lot 12, row 2 at lot 999.
        test::ecrireOctets(fichier("guidefac"), kRepere501 + kRepere502);
    }

    // A guide record is 256 bytes, one per cycle starting with 501 here, and an "M" in its first
    // byte says the cycle is marked.
    inline static const std::string kRepere501 = "M" + std::string(255, ' ');
    // Row 1's first lot ends at byte 4 and row 2's at byte 10. Ten bytes and 246 blanks make the
    // 256 of a record.
    inline static const std::string kRepere502 = "  12   999" + std::string(246, ' ');

    fs::path donnees() const { return centre.racineDonnees(0); }
    fs::path fichier(const std::string& nom) const { return donnees() / (nom + ".CMP"); }
    fs::path facture(char lettre) const {
        return donnees() / "factures" / (std::string("FAC502-") + lettre + ".CMP");
    }
    fs::path mois(int annee, int m) const {
        std::string an = std::to_string(annee);
        // January 2024 gives base202/AD202401.CMP: the folder takes the first three digits of the
        // year.
        return donnees() / ("base" + an.substr(0, 3)) /
               ("AD" + an + (m < 10 ? "0" : "") + std::to_string(m) + ".CMP");
    }
    // An empty list writes an empty month file, which is how the case of a month without a slot is
    // made.
    void ecrireMois(int annee, int m, const std::vector<std::string>& fiches) {
        std::string texte;
        for (const auto& f : fiches) texte += f;
        fs::create_directories(mois(annee, m).parent_path());
        test::ecrireOctets(mois(annee, m), texte);
    }
    // With two empty lists both files exist with no record in them, which stands for a cycle
    // without invoices.
    void ecrireFactures(const std::vector<Facture>& factures,
                        const std::vector<std::string>& lignes) {
        std::string b, c;
        for (const auto& f : factures) b += entete(f);
        for (const auto& l : lignes) c += l;
        test::ecrireOctets(facture('B'), b);
        test::ecrireOctets(facture('C'), c);
    }

    // The dialog accepted with the cycle; `pendant` runs once it is loaded.
    void questionnaire(const std::string& cycle, std::function<void()> pendant = {}) {
        // The step only runs later, when the dialog opens, so the cycle and the hook are captured
        // by copy. pendant runs before the answers are given, which lets a test record the files
        // as they are just before the work starts.
        ui.modal<Form95>("Form95", [this, cycle, pendant](Form95& f) {
            if (pendant) pendant();
            p->ReponsesParametres[5][2] = cycle;
            p->RetourQuestionnaire = 1;
            ui.unload(f);
        });
    }
    // Tile 6 run to its end box.
    void marquer() {
        questionnaire("502");
        ui.message(kTermine);
        // A complete marking ends the program after its last box, hence the exception expected
        // here. The window's fields can still be read afterwards.
        EXPECT_THROW(marquage(*p, *erreurs), ProgrammeTermine);
        ui.verifierTermine();
    }
    // Tile 8 with the code, for cycle 502.
    void demarquer(const std::string& texte) {
        // The access code is asked before the dialog, so the two steps are queued in that order.
        // Unlike the marking, this path returns to the menu.
        ui.saisie("mot de passe ?").tape("123");
        questionnaire("502");
        demarquage(*p, *erreurs);
        EXPECT_EQ(p->form1.Text1.text(), texte);
        ui.verifierTermine();
    }
};

// ---- The small pre-billed cycle 502 of January and February 2024.

const std::string kJan1 = fiche("0000101", "PPXPGPPPPPRS");              // dossier 1
// Only days 30 and 31 are present. The third invoice bills them together with the first two days
// of February.
const std::string kJan2 = fiche("0000201", std::string(29, '.') + "PP"); // dossier 2
// A slot with no dossier: the fourth invoice points to it and must be reported instead of marked.
const std::string kJan3 = std::string(38, ' ');                          // blank
// The dossier of the device invoice. Its days must stay as they are.
const std::string kJan4 = fiche("0000301", "PPPPP");                     // dossier 3
// The second-pass invoice covers days 5 and 6 of this slot, so an "F" here would show that the
// pass was ignored.
const std::string kFev1 = fiche("0000101", "PPPPPP");                    // dossier 1
const std::string kFev2 = fiche("0000201", "PP");                        // dossier 2

// Five invoices that should mark eight days: 3 and 1 in slot 1 of January, 2 at the end of January
// in slot 2, and 2 at the start of February. The one-day line on the blank slot and the two days
// of the second pass are not counted.
void cycle502(Centre& c) {
    c.ecrireMois(2024, 1, {kJan1, kJan2, kJan3, kJan4});
    c.ecrireMois(2024, 2, {kFev1, kFev2});
    c.ecrireFactures(
        {
            // Two act lines in slot 1: days 3-5 and day 10.
            {.rang = "1",
             .lot = "13",
             .numero = "000000101",
             .premiere = "1",
             .derniere = "2",
             .dossier = "000000001"},
            // A device invoice: no slot, counted.
            {.cle = "00000",
             .rang = "1",
             .lot = "13",
             .numero = "000000102",
             .premiere = "3",
             .derniere = "3",
             .dossier = "000000003"},
            // Across the month end, in each month's slot 2.
            {.rang = "1",
             .lot = "14",
             .numero = "000000103",
             .premiere = "4",
             .derniere = "5",
             .dossier = "000000002"},
            // Its slot is blank: listed.
            {.rang = "1",
             .lot = "14",
             .numero = "000000104",
             .premiere = "6",
             .derniere = "6",
             .dossier = "000000004"},
            // Pass 2: neither marked nor a last lot of row 2.
            {.rang = "2",
             .lot = "50",
             .numero = "000000105",
             .premiere = "7",
             .derniere = "7",
             .passe = "2",
             .dossier = "000000001"},
        },
        {ligneActe("000000001", "240103", "240105", "003"),
         ligneActe("000000001", "240110", "240110", "001"),
         ligneActe("         ", "240112", "240112", "001"),
         ligneActe("000000002", "240130", "240131", "002"),
         ligneActe("000000002", "240201", "240202", "002"),
         ligneActe("000000003", "240115", "240115", "001"),
         ligneActe("000000001", "240205", "240206", "002")});
}

// Row 1 billed up to lot 14 and is told 15. Row 2 has only a second-pass invoice, so its stored
// 999 gives 1000, shown whole here although the guide keeps three digits.
const std::string kBilan =
    " 8 actes marqués\r\n"
    " 1 factures d'appareils sans jour de présence à marquer\r\n"
    "Non marqué : mois 202401 fiche 3 dossier 00004 facture 000000104 : fiche vide\r\n"
    "OK pour prochaine facturation\r\n\r\nVeuillez noter sur votre cahier de bord :\r\n"
    "Le numéro du cycle \r\nLes prochains premiers numéros de lots !!!! \r\n"
    "Tiers-payant 1\r\nSection 1\r\nCaisse 752\r\n--->  15\r\n"
    "Tiers-payant 2\r\nSection 2\r\nCaisse 911\r\n--->  1000\r\n"_w;

// Days 3-5 were X, P and G and all become "F", as does day 10. The R and S of days 11 and 12 were
// not billed and stay.
const std::string kMarqueJan1 = fiche("0000101", "PPFFFPPPPFRS");
const std::string kMarqueJan2 = fiche("0000201", std::string(29, '.') + "FF");

} // namespace

TEST(MarquageCycle, tileSixTurnsTheBilledDaysToFAndKeepsEverythingNeededToUndoIt) {
    Centre c;
    cycle502(c);
    // Both files are given contents beforehand, so that the checks below can tell an emptied file
    // (PreFac) from one left alone (refactur).
    test::ecrireOctets(c.fichier("PreFac"), "15032024 09:12");
    const std::string refactur = "Dossier\tDate\tTP\tCaisse\tCycle\r\n00002\t01012024\t\t\t501\r\n";
    test::ecrireOctets(c.fichier("refactur"), refactur);

    c.questionnaire("502");
    c.ui.message(kTermine);
    // Picture1 counts from 0, so index 5 is the sixth tile. The other tests call marquage
    // directly.
    EXPECT_THROW(appuyerSouris(c.p->form1.Picture1[5], LeftButton), ProgrammeTermine);
    c.ui.verifierTermine();

    EXPECT_EQ(lireOctets(c.mois(2024, 1)), kMarqueJan1 + kMarqueJan2 + kJan3 + kJan4);
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), kFev1 + fiche("0000201", "FF"));
    // Copies in element order: the second of slot 1 holds the first's days already "F".
    EXPECT_EQ(lireOctets(c.fichier("inout502")),
              "202401   1" + kJan1 + "20240103-20240105-" + //
                  "202401   1" + fiche("0000101", "PPFFFPPPPPRS") + "20240110-20240110-" +
                  "202401   2" + kJan2 + "20240130-20240131-" + //
                  "202402   2" + kFev2 + "20240201-20240202-");
    // Row 1's last lot 14 gives 15; row 2 billed nothing: 999 + 1 keeps its last three digits.
    EXPECT_EQ(lireOctets(c.fichier("guidefac")), Centre::kRepere501 + "M 12   999" +
                                                     std::string(246, ' ') + "  15   000" +
                                                     std::string(246, ' '));
    // The month comes first in this file, while the printed page shows the same day as 15-03-2024.
    EXPECT_EQ(lireOctets(c.fichier("filemarq")), "03-15-2024");
    EXPECT_EQ(lireOctets(c.fichier("PreFac")), "");
    EXPECT_EQ(lireOctets(c.fichier("refactur")), refactur);
    EXPECT_EQ(c.p->form1.Text1.text(), kBilan);

    const auto& documents = c.imprimantes.currentRecording().documents();
    ASSERT_EQ(documents.size(), 1u);
    ASSERT_FALSE(documents[0].pages.empty());
    EXPECT_EQ(documents[0].pages[0].drawings.front().font.size, 10);
    // The page opens and closes with ten lines of "!!!". With the empty lines between the
    // paragraphs they fix the position of each text, since a line without a drawing comes out
    // empty.
    std::vector<std::string> attendu(10, "!!!");
    for (std::string ligne : std::initializer_list<std::string>{
             ""_w, "CMP    Marquage terminé le 15-03-2024   Prochain cycle-repère  503"_w, ""_w,
             " 8 Actes "_w, ""_w, " 1 factures d'appareils sans jour de présence à marquer"_w,
             "Non marqué : mois 202401 fiche 3 dossier 00004 facture 000000104 : fiche vide"_w,
             ""_w, "Prochains premiers numéros de lots"_w, "Tiers-payant 1"_w, "Section 1"_w,
             "Caisse 752"_w, "--->  15"_w, "Tiers-payant 2"_w, "Section 2"_w, "Caisse 911"_w,
             "--->  1000"_w, ""_w})
        attendu.push_back(ligne);
    for (int i = 0; i < 10; ++i) attendu.push_back("!!!");
    EXPECT_EQ(lignesImprimees(documents[0], 200), attendu);
}

// Each case spoils one thing in a correct cycle, then checks the message, the screen the user is
// left on and that the data folder is unchanged.
TEST(MarquageCycle, everyRefusalChangesNoFile) {
    struct Cas {
        std::string_view montre;
        std::function<void(Centre&)> preparer;
        std::string message;
        int EtatEcran = 0; // 0: the program ends
        std::string cycle = "502";
    } cas[] = {
        {"the guide ends before the cycle", [](Centre&) {}, "Cycle-repère 503 non autorisé"_w, 11,
         "503"},
        {"the cycle is marked",
         [](Centre& c) {
             // The second record belongs to cycle 502. Writing 501's record there, with its "M",
             // makes 502 look marked.
             test::ecrireOctets(c.fichier("guidefac"), Centre::kRepere501 + Centre::kRepere501);
         },
         "Cycle-repère 502 déjà marqué"_w, 11},
        {"no invoice", [](Centre& c) { test::ecrireOctets(c.facture('B'), ""); },
         "Cycle de facturation numéro 502\r\nRien à marquer "_w, 61},
        {"another workstation bills",
         [](Centre& c) {
             // Another open of the lock file conflicts, even in this process.
             c.autrePoste.emplace("D:\\VBWPKQBT", "CMP", "3");
             // A failed ASSERT leaves only this lambda, not the test. The lock stays with c, so it
             // is still held when the marking starts.
             ASSERT_TRUE(c.autrePoste->tenu());
         },
         kVerrouTenu, 11},
        // The stops that end the program come before any day changes.
        {"an attendance act line without slot",
         [](Centre& c) {
             std::string lignes = lireOctets(c.facture('C'));
             // This is the fourth act line (index 3), and + 1 skips its type byte to reach the
             // slot. The invoices before it are correct, so the test also shows that none of their
             // days were written before the stop.
             lignes.replace(128 * 3 + 1, 9, "000000000");
             test::ecrireOctets(c.facture('C'), lignes);
         },
         "Anomalie très grave 01 99 00 47 26"_w},
        {"a month without a slot", [](Centre& c) { c.ecrireMois(2024, 2, {}); },
         "Le mois de 202402.CMP est vide !"},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(std::string(k.montre));
        // A new centre for each case, so that neither files nor a held lock pass from one to the
        // next.
        Centre c;
        cycle502(c);
        k.preparer(c);
        std::map<std::string, std::string> avant;
        // The dialog's own lookup of the current cycle may append to the guide.
        c.questionnaire(k.cycle, [&] { avant = fichiers(c.donnees()); });
        c.ui.message(k.message);
        if (k.EtatEcran == 0)
            EXPECT_THROW(marquage(*c.p, *c.erreurs), ProgrammeTermine);
        else
            marquage(*c.p, *c.erreurs);
        c.ui.verifierTermine();
        EXPECT_EQ(fichiers(c.donnees()), avant);
        // Where the program ends there is no menu to come back to, so the screen number is checked
        // only for the other cases.
        if (k.EtatEcran != 0) {
            EXPECT_EQ(c.p->EtatEcran, k.EtatEcran);
        }
    }
}

TEST(DemarquageCycle, tileEightSetsBackOnlyTheDaysTheCycleBilledWhereTheyStillHoldF) {
    Centre c;
    cycle502(c);
    c.marquer();
    // After the marking: a day typed in slot 1, a later cycle's "F" in it, and a billed day of
    // slot 2 typed over.
    std::string janvier = lireOctets(c.mois(2024, 1));
    // The first day of a slot is byte 7, so 7 + 19 is day 20 and 7 + 24 is day 25. Neither was
    // billed by cycle 502.
    janvier[7 + 19] = 'X';
    janvier[7 + 24] = 'F';
    // Slot 2 starts at byte 38, so this is its day 30, which the marking had turned to "F".
    janvier[38 + 7 + 29] = 'G';
    test::ecrireOctets(c.mois(2024, 1), janvier);

    // Seven of the eight marked days go back: day 30 of slot 2 now holds "G" and is not touched or
    // counted.
    c.demarquer("DEMARQUAGE OK\r\n 7 actes démarqués"_w);
    // Slot 1's two act lines come back whole, their X and G as "P"; R and S were not billed.
    EXPECT_EQ(lireOctets(c.mois(2024, 1)), fiche("0000101", "PPPPPPPPPPRS       X    F") +
                                               fiche("0000201", std::string(29, '.') + "GP") +
                                               kJan3 + kJan4);
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), kFev1 + kFev2);
    // The mark goes; the next cycle keeps its first lots.
    EXPECT_EQ(lireOctets(c.fichier("guidefac")),
              Centre::kRepere501 + Centre::kRepere502 + "  15   000" + std::string(246, ' '));
    EXPECT_EQ(c.p->EtatEcran, 62);
    EXPECT_EQ(c.p->form1.Command4.backColor(), CouleurAttente);

    // Marked again, the cycle gives its days "F" again, the days typed since kept.
    c.marquer();
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), kFev1 + fiche("0000201", "FF"));
    EXPECT_EQ(lireOctets(c.mois(2024, 1)).substr(0, 38),
              fiche("0000101", "PPFFFPPPPFRS       X    F"));
}

// The slot is recognised by its dossier as well as by its number. When another dossier has taken
// the place, the copy is reported and the days there stay.
TEST(DemarquageCycle, aSlotGivenToAnotherDossierIsListedAndLeftAlone) {
    Centre c;
    cycle502(c);
    c.marquer();
    std::string fevrier = lireOctets(c.mois(2024, 2));
    // Byte 38 is the start of slot 2, whose first five bytes are the dossier number. Its two days
    // leave the count, 8 - 2 = 6.
    fevrier.replace(38, 5, "00009");
    test::ecrireOctets(c.mois(2024, 2), fevrier);
    c.demarquer("DEMARQUAGE OK\r\n 6 actes démarqués\r\nCopies non restaurées :\r\n"
                "Mois 202402 fiche 2 dossier 00002 : fiche d'un autre dossier"_w);
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), fevrier);
}

TEST(DemarquageCycle, aWrongAccessCodeDoesNothingAndSaysNothing) {
    // A near miss, an empty answer and the right digits with a blank inside are all refused.
    // Blanks around the code are accepted, as the next test shows with " 123 ".
    for (std::string code : {"124", "", "12 3"}) {
        SCOPED_TRACE(code);
        Centre c;
        cycle502(c);
        c.marquer();
        auto avant = fichiers(c.donnees());
        // Only the code is scripted: after a wrong one, neither the dialog nor a message is
        // expected.
        c.ui.saisie("mot de passe ?").tape(code);
        demarquage(*c.p, *c.erreurs);
        c.ui.verifierTermine();
        EXPECT_EQ(fichiers(c.donnees()), avant);
    }
}

// Without a marking there is no inout502, and so nothing to restore from. The snapshot is taken
// once the dialog is loaded, so anything its own lookup writes is not counted as a change.
TEST(DemarquageCycle, aCycleNeverMarkedHasNoCopiesAndNothingChanges) {
    Centre c;
    cycle502(c);
    std::map<std::string, std::string> avant;
    c.ui.saisie("mot de passe ?").tape(" 123 ");
    c.questionnaire("502", [&] { avant = fichiers(c.donnees()); });
    c.ui.message("Fichier inout pour démarquage est vide"_w);
    demarquage(*c.p, *c.erreurs);
    c.ui.verifierTermine();
    EXPECT_EQ(fichiers(c.donnees()), avant);
}

// This way back uses the dates of the act lines instead of copies, so it needs the invoice files.
// It also takes second-pass invoices into account, which tile 8 has no copies for.
TEST(DemarquerCycle, turnsBackEachBilledDayInTheActLineSlotOverTheMonthEnd) {
    Centre c;
    const std::string suivant = "  15   000" + std::string(246, ' ');
    const std::string guide = Centre::kRepere501 + "M 12   999" + std::string(246, ' ') + suivant;
    test::ecrireOctets(c.fichier("guidefac"), guide);
    // Dossier 1 in two sections; the 29th and the 2nd were billed by other cycles.
    const std::string section2 = fiche("0000102", std::string(29, 'P') + "F");
    // Days 29, 30 and 31 hold "F" in slot 1, and day 30 also in slot 2, the same dossier under
    // another section. Only slot 1's days 30 and 31 belong to the cycle.
    c.ecrireMois(2024, 1, {fiche("0000101", std::string(28, 'P') + "FFF"), section2});
    // Days 1, 2 and 5 hold "F" in slot 1. Days 1 and 5 must go back to "P", while day 2 and slot 2
    // must stay.
    c.ecrireMois(2024, 2, {fiche("0000101", "FFPPF"), fiche("0000201", "F")});
    c.ecrireFactures({}, {});
    // A byte is put in the file so that its being emptied can be seen, and also that the refusal
    // leaves it alone.
    test::ecrireOctets(c.facture('G'), "g");

    // No invoice: said, and nothing changes.
    c.ui.message("Aucune facture").icone(MsgBoxIcon::Exclamation).titre("FACTURATION ");
    // With no invoice the call returns normally after its message, whereas the complete run
    // further down ends the program.
    DemarquerCycle(*c.p, "502");
    c.ui.verifierTermine();
    EXPECT_EQ(lireOctets(c.facture('G')), "g");
    EXPECT_EQ(lireOctets(c.fichier("guidefac")), guide);

    // The 30th for 3 days, and day 5 of a second-pass invoice.
    c.ecrireFactures({{.rang = "1",
                       .lot = "13",
                       .numero = "000000101",
                       .premiere = "1",
                       .derniere = "1",
                       .dossier = "000000001"},
                      {.rang = "2",
                       .lot = "50",
                       .numero = "000000102",
                       .premiere = "2",
                       .derniere = "2",
                       .passe = "2",
                       .dossier = "000000001"}},
                     {ligneActe("000000001", "240130", "240130", "003"),
                      ligneActe("000000001", "240205", "240205", "001")});
    c.ui.message("Démarquage terminé\r\n\r\nVous devez refaire une Pré-Facturation"_w)
        .icone(MsgBoxIcon::Information)
        .titre("Démarquage"_w);
    EXPECT_THROW(DemarquerCycle(*c.p, "502"), ProgrammeTermine);
    c.ui.verifierTermine();
    EXPECT_EQ(lireOctets(c.mois(2024, 1)),
              fiche("0000101", std::string(28, 'P') + "FPP") + section2);
    // The line dated the 30th has a quantity of 3, so it covers 30 and 31 January and 1 February
    // even though its end date is the 30th. Day 5 comes from the second-pass invoice.
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), fiche("0000101", "PFPPP") + fiche("0000201", "F"));
    EXPECT_EQ(lireOctets(c.facture('G')), "");
    EXPECT_EQ(lireOctets(c.facture('L')), "");
    // Cycle 502 loses its "M" and keeps its own first lots. The next cycle's record is left as it
    // was.
    EXPECT_EQ(lireOctets(c.fichier("guidefac")), Centre::kRepere501 + Centre::kRepere502 + suivant);
    EXPECT_EQ(c.p->NumeroCycle, "502");
}

namespace {

// Gives the child's exit code, or -1 when a signal ended it, as the alarm or the SIGKILL of the
// last test does.
int attendreFin(pid_t pid) {
    int etat = 0;
    ::waitpid(pid, &etat, 0);
    return WIFEXITED(etat) ? WEXITSTATUS(etat) : -1;
}

// In a child process: the marking of cycle 502 to its end box; exits 0 when it showed what the
// script says, `debut` written to the pipe once the dialog is up.
[[noreturn]] void marquerDansLEnfant(Centre& c, const std::string& message, int tube = -1) {
    ::alarm(60);
    // The byte tells the parent that the dialog is up, so it can start its clock or its wait from
    // there. A tube of -1 means that nobody is listening.
    c.questionnaire("502", [tube] {
        if (tube >= 0) (void)::write(tube, "d", 1);
    });
    c.ui.message(message);
    // A complete marking leaves through the exception and a refused one returns. Both go on to the
    // _exit, which runs no destructor, so the child does not tear down the centre it shares with
    // its parent.
    try {
        marquage(*c.p, *c.erreurs);
    } catch (const ProgrammeTermine&) {
    }
    ::_exit(c.ui.echoue() || c.ui.etapesRestantes() > 0 ? 3 : 0);
}

} // namespace

// The first child is stopped while it holds the lock and the second must then be refused. Two
// pipes set the order, so the result does not depend on timing.
TEST(MarquageCycle, twoWorkstationsMarkingAtOnceOneIsRefusedAndTheOtherMarks) {
    Centre c;
    cycle502(c);
    // pret carries the first child's signal that it is inside the marking, and suite carries the
    // parent's permission to go on.
    int pret[2], suite[2];
    ASSERT_EQ(::pipe(pret), 0);
    ASSERT_EQ(::pipe(suite), 0);
    // Done before the fork so that the children do not inherit files the parent still had open.
    fermerTousLesFichiers();
    pid_t premier = ::fork();
    if (premier == 0) {
        // Holds the billing lock while it goes through the invoices, until told to go on.
        bool arrete = false;
        c.ui.evenements = [&] {
            // The caption shows that the marking has reached the invoices, and therefore has the
            // lock. Once arrete is set, later events pass through without blocking again.
            if (arrete || c.p->form1.Label2.caption().rfind("Marquage facture", 0) != 0) return;
            arrete = true;
            char o;
            (void)::write(pret[1], "p", 1);
            (void)::read(suite[0], &o, 1);
        };
        marquerDansLEnfant(c, kTermine);
    }
    char o = 0;
    ASSERT_EQ(::read(pret[0], &o, 1), 1);
    pid_t second = ::fork();
    if (second == 0)
        marquerDansLEnfant(c, "Une opération de facturation est en cours sur le poste 1 depuis "
                              "10:00\r\nRéessayez quand elle sera terminée."_w);
    // The second child must finish while the first is still waiting. The line after it checks that
    // no day has changed at that point.
    EXPECT_EQ(attendreFin(second), 0);
    EXPECT_EQ(lireOctets(c.mois(2024, 1)), kJan1 + kJan2 + kJan3 + kJan4);
    ASSERT_EQ(::write(suite[1], "s", 1), 1);
    EXPECT_EQ(attendreFin(premier), 0);
    for (int fd : {pret[0], pret[1], suite[0], suite[1]}) ::close(fd);

    EXPECT_EQ(lireOctets(c.mois(2024, 1)), kMarqueJan1 + kMarqueJan2 + kJan3 + kJan4);
    EXPECT_EQ(lireOctets(c.mois(2024, 2)), kFev1 + fiche("0000201", "FF"));
    // Byte 256 is the first of the second record, the mark of cycle 502.
    EXPECT_EQ(lireOctets(c.fichier("guidefac")).substr(256, 1), "M");
}

namespace {

// A generated cycle 502: dossier d in slot d of January and February 2024, one invoice each
// with four act lines (days 2-5 and 15-19 of both months, all "P"), the other days of every code.
struct CycleGenere {
    // Large enough for a kill to have a chance of falling during the work. It also brings slot
    // numbers up to the four digits that the copies give them.
    static constexpr int kDossiers = 1000;
    std::string moisDepart, moisMarque; // the same for both months
    std::string copies;
    std::string guideDepart, guideSuivantEcrit, guideMarque;

    // Nine days of each month, in two separate runs, so every slot is copied and changed twice.
    static bool facture(int jour) { return (jour >= 2 && jour <= 5) || (jour >= 15 && jour <= 19); }
    static std::string neufChiffres(int n) {
        std::string s = std::to_string(n);
        return std::string(9 - s.size(), '0') + s;
    }

    explicit CycleGenere(Centre& c) {
        std::vector<std::string> depart, marque;
        for (int d = 1; d <= kDossiers; ++d) {
            std::string s = std::to_string(d);
            std::string f = std::string(5 - s.size(), '0') + s + "01";
            std::string m = f;
            for (int jour = 1; jour <= 31; ++jour) {
                // Unbilled days run through six codes, the blank among them, shifted by one with
                // each dossier. A slot written in the wrong place is thus likely to show.
                f += facture(jour) ? 'P' : "XGRS. "[(d + jour) % 6];
                m += facture(jour) ? 'F' : f.back();
            }
            depart.push_back(f);
            marque.push_back(m);
            moisDepart += f;
            moisMarque += m;
        }
        std::vector<Facture> factures;
        std::vector<std::string> lignes;
        for (int d = 1; d <= kDossiers; ++d) {
            factures.push_back({.rang = d % 2 == 0 ? "1" : "2",
                                .lot = std::to_string(1 + d / 100),
                                .numero = neufChiffres(d),
                                .premiere = std::to_string(4 * d - 3),
                                .derniere = std::to_string(4 * d),
                                .dossier = neufChiffres(d)});
            for (std::string mm : {"01", "02"}) {
                lignes.push_back(
                    ligneActe(neufChiffres(d), "24" + mm + "02", "24" + mm + "05", "004"));
                lignes.push_back(
                    ligneActe(neufChiffres(d), "24" + mm + "15", "24" + mm + "19", "005"));
            }
        }
        c.ecrireFactures(factures, lignes);
        // Sorted by first day then slot: the days 2-5 of every slot, then the 15-19, by month.
        for (std::string mm : {"01", "02"})
            for (int premier : {0, 1})
                for (int d = 1; d <= kDossiers; ++d) {
                    std::string s = std::to_string(d);
                    std::string avant = depart[std::size_t(d - 1)];
                    // The second copy of a slot is taken after its first run was marked, so days
                    // 2-5 already read "F". Day 2 is at byte 7 + 1.
                    if (premier) avant.replace(7 + 1, 4, "FFFF");
                    copies += "2024" + mm + std::string(4 - s.size(), ' ') + s + avant +
                              (premier ? "2024" + mm + "15-2024" + mm + "19-"
                                       : "2024" + mm + "02-2024" + mm + "05-");
                }
        guideDepart = Centre::kRepere501 + Centre::kRepere502;
        // Row 1's last invoice is dossier 1000's, lot 11; row 2's dossier 999's, lot 10.
        std::string suivant = "  12    11" + std::string(246, ' ');
        // The state between two writes: the next cycle's record is already in the guide and cycle
        // 502 does not have its "M" yet.
        guideSuivantEcrit = guideDepart + suivant;
        guideMarque = Centre::kRepere501 + "M 12   999" + std::string(246, ' ') + suivant;
    }

    void remettre(Centre& c) const {
        for (int m : {1, 2}) test::ecrireOctets(c.mois(2024, m), moisDepart);
        test::ecrireOctets(c.fichier("guidefac"), guideDepart);
        // inout502 has to go, because the test uses its presence to tell whether a marking got as
        // far as its copies. Removing a file that does not exist is no error.
        for (const char* nom : {"inout502", "filemarq", "PreFac"}) fs::remove(c.fichier(nom));
    }

    // Each day as it started or, on a billed day, "F": never a torn slot.
    bool entier(const std::string& mois) const {
        if (mois.size() != moisDepart.size()) return false;
        for (std::size_t i = 0; i < mois.size(); ++i) {
            // Offset 7 in a slot is day 1 and offset 37 is day 31. Offsets 0 to 6, the dossier and
            // section, give 0 and must match the starting file exactly.
            std::size_t jour = i % 38 >= 7 ? i % 38 - 6 : 0;
            if (mois[i] != moisDepart[i] && !(jour > 0 && facture(int(jour)) && mois[i] == 'F'))
                return false;
        }
        return true;
    }
};

} // namespace

// The marking is killed at 30 drawn moments. Whatever it left behind, tile 8 or an untouched start
// must bring the first state back, and a new marking must then give the same files as an
// uninterrupted one.
TEST(MarquageCycle, aMarkingKilledAtAnyMomentIsUndoneByTileEightOrCompleted) {
    Centre c;
    CycleGenere g(c);
    const auto mois = [&](int m) { return lireOctets(c.mois(2024, m)); };

    // How long a whole marking takes in a child, from its dialog to its end.
    g.remettre(c);
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    fermerTousLesFichiers();
    pid_t enfant = ::fork();
    if (enfant == 0) marquerDansLEnfant(c, kTermine, tube[1]);
    char o = 0;
    ASSERT_EQ(::read(tube[0], &o, 1), 1);
    // The clock starts at the child's signal, so the time to fork and open the dialog is left out.
    // The kills below count from the same signal.
    auto debut = std::chrono::steady_clock::now();
    ASSERT_EQ(attendreFin(enfant), 0);
    auto duree = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - debut);
    // The uninterrupted run must give the expected files first, otherwise the comparisons after
    // each kill would have no meaning.
    ASSERT_EQ(mois(1), g.moisMarque);
    ASSERT_EQ(lireOctets(c.fichier("inout502")), g.copies);
    ASSERT_EQ(lireOctets(c.fichier("guidefac")), g.guideMarque);

    // A fixed seed repeats the same series of draws, but their range follows the measured duration
    // and so differs between runs.
    std::mt19937 hasard(16);
    // The range goes 10% past the measured time, so some kills can come after the marking has
    // finished.
    std::uniform_int_distribution<long> instant(0, duree.count() * 11 / 10);
    std::map<std::string, int> etats;
    for (int essai = 0; essai < 30; ++essai) {
        long attente = instant(hasard);
        SCOPED_TRACE("tué après " + std::to_string(attente) + " µs");
        g.remettre(c);
        fermerTousLesFichiers();
        enfant = ::fork();
        if (enfant == 0) marquerDansLEnfant(c, kTermine, tube[1]);
        ASSERT_EQ(::read(tube[0], &o, 1), 1);
        ::usleep(useconds_t(attente));
        ::kill(enfant, SIGKILL);
        attendreFin(enfant);

        // Checked before any repair: a kill may leave some billed days marked and others not, but
        // no other byte may differ.
        for (int m : {1, 2}) ASSERT_TRUE(g.entier(mois(m))) << m;
        std::string guide = lireOctets(c.fichier("guidefac"));
        if (!fs::exists(c.fichier("inout502"))) {
            // No day changes before the copies are on disk.
            ++etats["intact"];
            EXPECT_EQ(mois(1), g.moisDepart);
            EXPECT_EQ(mois(2), g.moisDepart);
            EXPECT_EQ(guide, g.guideDepart);
        } else {
            // Once the file exists it must hold all the copies, since an incomplete one could not
            // bring back the days already changed.
            EXPECT_EQ(lireOctets(c.fichier("inout502")), g.copies);
            // The guide may be untouched, have the next cycle's record, or have that record and
            // the mark. A mark without the next record is a failure.
            EXPECT_TRUE(guide == g.guideDepart || guide == g.guideSuivantEcrit ||
                        guide == g.guideMarque);
            // The states are tested from the most advanced back, so each kill is counted under the
            // furthest step it reached.
            ++etats[guide == g.guideMarque    ? "marqué"
                    : mois(2) == g.moisMarque ? "jours marqués"
                    : mois(1) == g.moisDepart ? "copies écrites"
                                              : "en cours"];
            c.ui.saisie("mot de passe ?").tape("123");
            c.questionnaire("502");
            demarquage(*c.p, *c.erreurs);
            c.ui.verifierTermine();
            EXPECT_EQ(c.p->form1.Text1.text().rfind("DEMARQUAGE OK\r\n", 0), 0u);
            EXPECT_EQ(c.p->form1.Text1.text().find("non restaur"), std::string::npos);
            EXPECT_EQ(mois(1), g.moisDepart);
            EXPECT_EQ(mois(2), g.moisDepart);
            // Only the first two records, 512 bytes, are compared. The next cycle's record may
            // already have been added, and the unmarking leaves it there.
            EXPECT_EQ(lireOctets(c.fichier("guidefac")).substr(0, 512), g.guideDepart);
        }
        // Runs for both outcomes, so a start left intact and one restored by tile 8 must lead to
        // the same complete marking.
        c.marquer();
        EXPECT_EQ(mois(1), g.moisMarque);
        EXPECT_EQ(mois(2), g.moisMarque);
        EXPECT_EQ(lireOctets(c.fichier("inout502")), g.copies);
        EXPECT_EQ(lireOctets(c.fichier("guidefac")), g.guideMarque);
        // Stops at the first failing moment, before remettre in the next round would overwrite the
        // files that show it.
        if (HasFailure()) break;
    }
    ::close(tube[0]);
    ::close(tube[1]);
    // Puts in the test report how many kills fell in each state, to show whether the draws covered
    // the different steps.
    for (const auto& [etat, n] : etats) RecordProperty(etat, n);
}
