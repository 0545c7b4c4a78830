/*
 * Checks the builder that other tests use to lay out a centre on disk, by reading back what it
 * writes. The calls that describe the centre are chained and ecrire() comes last; the workstation
 * files are then compared as raw bytes and through lireTableLongueurs, the data folders by their
 * presence, and the installation file through lireInstallation. A mistake here would mislead the
 * tests built on it.
 */
#include <gtest/gtest.h>

#include "centre/centre_builder.h"
#include "platform/files/installation_settings.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"
#include "support/test_support.h"

#include <map>

using namespace pyl;
namespace fs = std::filesystem;

TEST(CentreBuilder, writesTheWorkstationFilesTheStartUpReads) {
    test::DossierTemporaire dossier;
    const test::DescriptionCible& nord = test::kCentreNord;
    // An empty target in the middle must keep its row, or the third would move up to the second
    // place.
    test::DescriptionCible vide{};
    test::DescriptionCible sud{.lieu = "E:\\centres",
                               .site = "mze",
                               .extension = "HJE",
                               .intitule = "Hôpital sud"_w,
                               .type = "C",
                               .autres = {"", "", "", "", "", "seize"}};
    test::Centre centre(dossier.chemin());
    // The files below end in .2, the number after "ancien", and not in .7.
    centre.poste("poste 7, ancien 2").cible(nord).cible(vide).cible(sud).derniereCible("3- X\r\n");
    centre.ecrire();

    auto basic = dossier.chemin() / "C" / "basic";
    EXPECT_EQ(test::lireOctets(basic / "poste.bat"), "poste 7, ancien 2");
    EXPECT_EQ(test::lireOctets(basic / "ZZpilQBT.2"), "3- X\r\n");
    auto texte = test::lireOctets(basic / "ZZACCQBT.2");
    // Two counts of 5 characters, 3 rows and 16 columns, then each cell as a 3-digit length and
    // its text: "Centre nord" is 011, and an empty cell is 000 alone.
    std::string debut = "3    16   001D003WPK003CMP011Centre nord000";
    EXPECT_EQ(texte.substr(0, debut.size()), debut);

    auto table = lireTableLongueurs(texte, FormeTable::colonnes(), "ZZACCQBT.2");
    EXPECT_EQ(table.premierCompte, 3);
    EXPECT_EQ(table.secondCompte, 16);
    EXPECT_EQ(table.lignes, (LignesTable{nord.champs(), vide.champs(), sud.champs()}));

    EXPECT_EQ(test::Centre::cheminDonnees(nord), "D:\\VBWPKQBT");
    // The Windows path is put in upper case, while the host folder below keeps "centres" as it was
    // given.
    EXPECT_EQ(test::Centre::cheminDonnees(sud), "E:\\CENTRES\\VBMZEQBT");
    EXPECT_EQ(centre.racineDonnees(0), dossier.chemin() / "D" / "VBWPKQBT");
    EXPECT_EQ(centre.racineDonnees(2), dossier.chemin() / "E" / "centres" / "VBMZEQBT");
    // Targets are counted from 0 here. Target 1 is left out because it has no place to hold data.
    for (auto racine : {centre.racineDonnees(0), centre.racineDonnees(2)})
        for (auto sous : {"dossier0/r00", "dossier0/r57", "dossier0/r99", "dossier0/invnomen",
                          "dossier0/invnomas", "dossier0/invnumss", "dossier0/invthera", "thera",
                          "agend199", "agend200", "agend201", "tables", "factures"})
            EXPECT_TRUE(fs::is_directory(racine / sous)) << racine / sous;
}

TEST(CentreBuilder, withoutPosteBatTheTablesAreWorkstationOnes) {
    test::DossierTemporaire dossier;
    test::Centre centre(dossier.chemin());
    // Without the folder tree the drive's folder exists but not the data root. With no workstation
    // described, the table ends in .1.
    centre.cible({.lieu = "D", .site = "WPK", .type = "H", .arborescence = false}).ecrire();
    EXPECT_FALSE(fs::exists(centre.dossierBasic() / "poste.bat"));
    EXPECT_TRUE(fs::exists(centre.dossierBasic() / "ZZACCQBT.1"));
    EXPECT_TRUE(fs::is_directory(dossier.chemin() / "D"));
    EXPECT_FALSE(fs::exists(dossier.chemin() / "D" / "VBWPKQBT"));
}

TEST(CentreBuilder, installationFileIsWhatTheSettingsReaderTakes) {
    test::DossierTemporaire dossier;
    test::Centre centre(dossier.chemin());
    centre.cible({.lieu = "D", .site = "DEM", .type = "H"})
        .installation({.utilisateur = "Demo", .motDePasse = "secret", .codeAcces = "code"})
        .ecrire();
    auto reglages = lireInstallation(centre.fichierInstallation());
    // Drive C is there although only a target on D was described: the program's own files live on
    // it.
    EXPECT_EQ(reglages.lecteurs, (std::map<char, fs::path>{{'C', dossier.chemin() / "C"},
                                                           {'D', dossier.chemin() / "D"}}));
    EXPECT_EQ(reglages.lecteurProgramme, 'C');
    // The account and the access code were given partly in small letters and are accepted in
    // capitals.
    EXPECT_TRUE(verifierCompte(reglages, "DEMO", "SECRET"));
    EXPECT_FALSE(verifierCompte(reglages, "DEMO", "autre"));
    EXPECT_TRUE(verifierCodeAcces(reglages, "CODE"));
    // The password must not stand in the file as typed.
    EXPECT_EQ(test::lireOctets(centre.fichierInstallation()).find("secret"), std::string::npos);
}
