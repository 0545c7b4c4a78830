#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "centre/centre_teletrans.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "shell/destination_table_load.h"
#include "support/scripted_ui.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

using namespace pyl;

namespace {

struct ChargementTable : ::testing::Test {
    test::DossierTemporaire dossier;
    test::Centre centre{dossier.chemin()};
    test::ScriptedUi ui;
    ContexteConnexion connexion{
        .CheminDonnees = "D:\\VBWPKQBT", .ExtensionCible = "CMP", .ExtensionTables = "QBT"};
    TableTeletrans table;
    // Built from centre, which is itself built from dossier, so the three must stay declared in
    // this order.
    test::LecteursTemporaires lecteurs{{'D', centre.dossierLecteur('D')}};

    ChargementTable() { centre.cible(test::kCentreNord).ecrire(); }

    // The load ends the program after its message, with every file closed before it.
    void chargeEtFinit(const std::string& message) {
        // An unrelated file is held open so that its closing can be observed after the throw.
        OpenFile ouvert("D:\\VBWPKQBT\\tables\\autre.QBT", Acces::Ecriture);
        ui.message(message);
        EXPECT_THROW(ChargeTableTeletrans(ui, connexion, table), ProgrammeTermine);
        EXPECT_FALSE(ouvert.ouvert());
        EXPECT_EQ(table.NombreTeletrans(), 0);
    }
};

} // namespace

TEST_F(ChargementTable, fillsTheTableWithoutAMessage) {
    test::ecrireNewtrans(centre, 0,
                         {{.emetteur = "750000001", .etablissement = "CMP", .nature = "1"}});
    ChargeTableTeletrans(ui, connexion, table);
    ASSERT_EQ(table.NombreTeletrans(), 1);
    EXPECT_EQ(table(1, 0), "750000001");
}

TEST_F(ChargementTable, noTableEndsTheProgram) {
    chargeEtFinit(
        "Quittez le programme et Activez l'icône Signalétique pour définir les télétransmissions "_w);
}

TEST_F(ChargementTable, aNewtransLargerThanTheTableEndsTheProgramNamingIt) {
    // Ten characters are enough here: the row count 100 and then 31, five characters each, with no
    // row behind them. 100 is one over the limit of 99 that the message names.
    test::ecrireOctets(centre.racineDonnees(0) / "tables" / "NEWTRANS.qbt", "100  31   ");
    chargeEtFinit("Voir fiche signalétique télétransmission : le fichier "
                  "D:\\VBWPKQBT\\tables\\NEWTRANS.qbt annonce plus de 99 lignes"_w);
}

TEST_F(ChargementTable, aWrongKindEndsTheProgram) {
    // Same emetteur and etablissement as in the test that succeeds, but with nature CMPP where
    // that one has 1.
    test::ecrireGrilleTeletrans(
        centre, 0, {{.emetteur = "750000001", .etablissement = "CMP", .nature = "CMPP"}});
    chargeEtFinit("Voir fiche signalétique télétransmission type 1/2 (cmpp/autres)"_w);
}
