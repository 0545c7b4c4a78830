/*
 * Turns the installation's INI file into drive, share and folder settings, and checks logins
 * against what the file stores. The saving functions rewrite the file only, so each test reads the
 * installation again before it verifies an account or a code. Paths in the file may be relative,
 * in which case they start from the folder that holds it.
 */
#include "platform/files/installation_settings.h"

#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

class Installation : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    // Built from tmp, so it must be declared after it.
    fs::path ini = tmp.chemin() / "pyl.ini";
};

TEST_F(Installation, readsDrivesAndFoldersFromTheFile) {
    test::ecrireOctets(ini, "[Lecteurs]\n"
                            "c=demo/c\n"
                            "D=/srv/pyl/d\n"
                            "[Partages]\n"
                            "\\\\serveur\\partage=/mnt/partage\n"
                            "[Sorties]\n"
                            "DossierPdf=pdf\n"
                            "CommandeOuverture=xdg-open\n");
    auto r = lireInstallation(ini);
    EXPECT_EQ(r.lecteurs.at('C'), tmp.chemin() / "demo/c"); // relative to the file's folder
    EXPECT_EQ(r.lecteurs.at('D'), fs::path("/srv/pyl/d"));
    EXPECT_EQ(r.partages.at("\\\\serveur\\partage"), fs::path("/mnt/partage"));
    // The file says nothing about the program's place, so the drive falls back to C and the folder
    // to the one holding the file.
    EXPECT_EQ(r.lecteurProgramme, 'C');
    EXPECT_EQ(r.dossierProgramme, tmp.chemin());
    EXPECT_EQ(r.dossierPdf, tmp.chemin() / "pdf");
    EXPECT_EQ(r.commandeOuverture, "xdg-open");
    EXPECT_FALSE(r.compteConfigure()); // no account: the login must refuse

    fs::create_directories(tmp.chemin() / "demo/c/basic");
    // The drive map just read is used for the lookup, and the folder is found although its case
    // differs.
    EXPECT_EQ(r.chemins().existant("C:\\BASIC"), tmp.chemin() / "demo/c/basic");
}

TEST_F(Installation, badDriveLettersAndAMissingFileAreErrorsNamingTheFile) {
    test::ecrireOctets(ini, "[Lecteurs]\nCD=/x\n");
    try {
        lireInstallation(ini);
        ADD_FAILURE() << "a two-letter drive was accepted";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurNomIncorrect);
        // The error names the settings file by its host path, not the bad entry.
        EXPECT_EQ(e.chemin(), ini.string());
    }
    try {
        lireInstallation(tmp.chemin() / "absent.ini");
        ADD_FAILURE() << "a missing file was read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
    }
}

TEST_F(Installation, theAccountIsCheckedTrimmedAndUpperCased) {
    test::ecrireOctets(ini, "; poste 1\n[Lecteurs]\nD=/srv/d\n");
    enregistrerCompte(ini, "Hélène"_w, "Secret");
    auto r = lireInstallation(ini);
    EXPECT_TRUE(r.compteConfigure());
    EXPECT_EQ(r.utilisateur, "Hélène"_w.str());        // pre-fills the login box
    EXPECT_EQ(r.lecteurs.at('D'), fs::path("/srv/d")); // the other lines stay
    // Leaving out the first letter finds both "Secret" and "secret".
    EXPECT_EQ(test::lireOctets(ini).find("ecret"), std::string::npos) << "password in clear";

    struct Cas {
        std::string utilisateur, motDePasse;
        bool accepte;
    } cas[] = {
        {"HÉLÈNE"_w, "SECRET", true},
        {"hélène"_w, "secret", true}, // lower case typed, upper case compared
        {" Hélène "_w, "Secret ", true},
        {"Hélène"_w, "Secrets", false},
        {"Helene", "Secret", false}, // a wrong name with the right password
        {"", "", false},
    };
    // Name and password are trimmed and compared without case, accented letters included, but an
    // accent still counts: Helene is not Hélène. Empty input is refused even though an account
    // exists.
    for (const auto& c : cas)
        EXPECT_EQ(verifierCompte(r, c.utilisateur, c.motDePasse), c.accepte)
            << versUtf8(c.utilisateur) << " / " << c.motDePasse;
}

TEST_F(Installation, theAccessCodeAndAnInstallationWithoutSecrets) {
    test::ecrireOctets(ini, "[Lecteurs]\nD=/srv/d\n");
    auto sans = lireInstallation(ini);
    EXPECT_FALSE(sans.compteConfigure());
    EXPECT_FALSE(sans.codeAccesConfigure());
    // With nothing configured, empty input must not pass for a match with an absent account or
    // code.
    EXPECT_FALSE(verifierCompte(sans, "", ""));
    EXPECT_FALSE(verifierCodeAcces(sans, ""));

    enregistrerCodeAcces(ini, "123");
    // The earlier result was read before the code was saved and does not know it.
    auto r = lireInstallation(ini);
    EXPECT_TRUE(verifierCodeAcces(r, " 123 "));
    EXPECT_FALSE(verifierCodeAcces(r, "124"));
    // Saving an access code does not create an account; the two are configured separately.
    EXPECT_FALSE(r.compteConfigure());
}

} // namespace
} // namespace pyl
