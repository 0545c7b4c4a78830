#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/files/clock.h"
#include "platform/files/open_file.h"
#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "platform/ui/events.h"
#include "shell/programme.h"
#include "support/centre_builder.h"
#include "support/centre_tables.h"
#include "support/centre_teletrans.h"
#include "support/scripted_ui.h"
#include "support/test_support.h"

using namespace pyl;
using test::lireOctets;
namespace fs = std::filesystem;

namespace {

const std::string kBlanc(256, ' ');
const std::string kMarque = "M" + std::string(255, ' ');

std::string fois(const std::string& repere, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += repere;
    return s;
}

const std::string kProcedure = "- Programme : pyl.exe\r\n- Procedure : Form1.Picture1_Click";

// The main window open on a centre with one destination row, test199 in place, today
// 15 March 2024.
struct Menu {
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    RecordingPrinters imprimantes;
    test::ScriptedUi ui;
    HorlogeFixe horloge{{{2024, 3, 15}, 10, 0, 0}};
    std::unique_ptr<Programme> p;

    Menu() {
        imprimantes.add("Imprimante du poste");
        centre.cible({.lieu = "D", .site = "WPK", .extension = "CMP", .type = "H"});
        centre.installation({.utilisateur = "DEMO", .motDePasse = "DEMO"});
        centre.ecrire();
        test::ecrireTablesCentre(centre, 0, test::tablesDeDemonstration());
        test::ecrireGrilleTeletrans(centre, 0,
                                    {{.emetteur = "750000001",
                                      .etablissement = "CMP",
                                      .sections = "A",
                                      .regimes = "1",
                                      .nature = "1",
                                      .caisses = "751",
                                      .caisseDestination = "752"}});
        test::ecrireOctets(fichier("test199"), "");
        utiliseHorloge(&horloge);
    }
    ~Menu() {
        fermerTousLesFichiers();
        utiliseHorloge(nullptr);
    }

    fs::path fichier(const std::string& nom) const {
        return centre.racineDonnees(0) / (nom + ".CMP");
    }
    fs::path guide() const { return fichier("guidefac"); }

    Programme& ouvrir() {
        p = std::make_unique<Programme>(ui, lireInstallation(centre.fichierInstallation()),
                                        imprimantes);
        ui.avantFin = [] { fermerTousLesFichiers(); };
        Screen ecran{.width = 9600, .height = 7200};
        ui.setScreen(ecran);
        p->connexion = {.IndexCible = 1,
                        .CheminDonnees = "D:\\VBWPKQBT",
                        .ExtensionCible = "CMP",
                        .ExtensionTables = "QBT",
                        .TypeCible = "H"};
        ui.show(p->form1);
        p->tables.NombreSections = 2;
        return *p;
    }
    // Tile n (1 to 12).
    void tuile(int n) { EXPECT_TRUE(appuyerSouris(p->form1.Picture1[n - 1], LeftButton)) << n; }
    int bips() const {
        return int(std::count(ui.transcript().begin(), ui.transcript().end(), "Bip"));
    }
};

// The parameter dialog answered without its own checks: the answers as OK would leave them.
void repondre(Menu& m, std::map<int, std::string> reponses) {
    m.ui.modal<Form95>("Form95", [&m, reponses](Form95& f) {
        for (const auto& [n, valeur] : reponses)
            m.p->ReponsesParametres[std::size_t(n)][2] = valeur;
        m.p->RetourQuestionnaire = 1;
        m.ui.unload(f);
    });
}
void annuler(Menu& m) {
    m.ui.modal<Form95>("Form95", [](Form95& f) { cliquer(f.Command2); });
}

} // namespace

TEST(MenuPrincipal, aClickWhileTheValidateButtonWaitsIsRefusedAndChangesNothing) {
    Menu m;
    fs::remove(m.fichier("test199")); // not even reached
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    p.form1.Command4.setBackColor(0x8080FF);
    for (int tuile : {1, 4, 12}) {
        m.ui.message("Valider l'étape précédente (commande orange) "_w)
            .icone(MsgBoxIcon::Exclamation)
            .titre("FACTURATION ");
        m.tuile(tuile);
    }
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ");
    EXPECT_EQ(p.ChoixMenu, 0);
    EXPECT_EQ(p.EtatEcran, 0);
    EXPECT_FALSE(fs::exists(m.guide()));
}

TEST(MenuPrincipal, tilesOneToFiveMarkThemselvesAndTheOthersLeaveTheMarkerFile) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.guide(), kBlanc);
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    struct Cas {
        int tuile;
        std::string etape;
    } cas[] = {{6, "marquage"}, {8, "demarquage"}, {9, "CalculSynthese"}};
    for (const auto& [tuile, etape] : cas) {
        m.ui.message("Étape non disponible dans cette version : "_w + etape);
        m.tuile(tuile);
        EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ") << tuile;
        EXPECT_EQ(p.ChoixMenu, tuile);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(p.form1.Option2[i].visible()) << tuile;
    }

    m.tuile(5);
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "    1 ");
    EXPECT_TRUE(p.form1.Option2[4].visible());
    EXPECT_EQ(p.form1.Option2[4].backColor(), 0x0000FFu);
    EXPECT_FALSE(p.form1.Option2[2].visible());
}

TEST(MenuPrincipal, quittingWritesTheRunTraceAndEndsTheProgram) {
    Menu m;
    Programme& p = m.ouvrir();
    test::ecrireOctets(m.fichier("pyl--pi1"), "  1   ");
    m.horloge.regle({{2024, 3, 15}, 11, 30, 0});
    EXPECT_THROW(m.tuile(12), ProgrammeTermine);
    EXPECT_EQ(lireOctets(m.fichier("pyl--pi1")), "  1   ");
    EXPECT_EQ(nombreFichiersOuverts(), 0u);
    std::string trace = lireOctets(m.centre.racine() / "tracelog2024");
    ASSERT_EQ(trace.size(), 8u + 64u);
    EXPECT_EQ(trace.substr(8, 24), p.MarqueLancement);
    EXPECT_EQ(trace.substr(32, 12), "150320241130");
}
