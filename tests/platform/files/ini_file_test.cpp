/*
 * Reads settings from INI text, changes single keys and writes the text back. Lookups and edits
 * work on the same text, so comments, blank lines, spacing and repeated entries survive an edit.
 * The first tests work on a string in memory; the last goes through a real file, including one
 * that is absent.
 */
#include "platform/files/ini_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace pyl {
namespace {

// Holds the awkward cases on purpose: a key given twice, a section given twice, a key inside a
// comment, and spaces around a name and its value.
const std::string kTexte = "; installation du poste\r\n"
                           "[Lecteurs]\r\n"
                           "  C = /srv/pyl/c  \r\n"
                           "d=/srv/pyl/d\r\n"
                           "C=/ignoree\r\n"
                           "\r\n"
                           "[connexion]\r\n"
                           ";CompteConnexion=commentaire\r\n"
                           "Utilisateur=DEMO\r\n"
                           "[Lecteurs]\r\n"
                           "E=/seconde/section\r\n";

TEST(FichierIni, namesIgnoreCaseValuesAreTrimmedTheFirstWins) {
    IniFile ini(kTexte);
    EXPECT_EQ(ini.valeur("LECTEURS", "c"), "/srv/pyl/c");
    EXPECT_EQ(ini.valeur("Lecteurs", "D"), "/srv/pyl/d");
    EXPECT_EQ(ini.valeur("Lecteurs", "E"), std::nullopt);                // in a repeated section
    EXPECT_EQ(ini.valeur("Connexion", "CompteConnexion"), std::nullopt); // a comment
    EXPECT_EQ(ini.valeur("Connexion", "utilisateur"), "DEMO");
    EXPECT_EQ(ini.valeur("Absente", "C"), std::nullopt);
    auto entrees = ini.entrees("Lecteurs");
    // Two, not four: the second C is hidden by the first, and E belongs to the repeated section.
    ASSERT_EQ(entrees.size(), 2u);
    EXPECT_EQ(entrees[0], std::make_pair(std::string("C"), std::string("/srv/pyl/c")));
}

TEST(FichierIni, changingOneKeyKeepsEveryOtherLine) {
    IniFile ini(kTexte);
    // The value changes in place and the key keeps the file's spelling, so the line becomes
    // "d=/mnt/d".
    ini.definir("lecteurs", "D", "/mnt/d");
    // A new key goes after the last entry of the first matching section, before the blank line
    // that closes it.
    ini.definir("Lecteurs", "F", "/mnt/f");
    // Equals signs are allowed in a value and are written as given.
    ini.definir("Connexion", "CodeAcces", "$argon2id$v=19$m=65536,t=2,p=1$abc");
    ini.definir("Sorties", "DossierPdf", "/pdf");
    EXPECT_EQ(ini.texte(), "; installation du poste\r\n"
                           "[Lecteurs]\r\n"
                           "  C = /srv/pyl/c  \r\n"
                           "d=/mnt/d\r\n"
                           "C=/ignoree\r\n"
                           "F=/mnt/f\r\n"
                           "\r\n"
                           "[connexion]\r\n"
                           ";CompteConnexion=commentaire\r\n"
                           "Utilisateur=DEMO\r\n"
                           "CodeAcces=$argon2id$v=19$m=65536,t=2,p=1$abc\r\n"
                           "[Lecteurs]\r\n"
                           "E=/seconde/section\r\n"
                           "[Sorties]\r\n"
                           "DossierPdf=/pdf\r\n");
    // A line feed in a value would start another line of the file, and an equals sign in a key
    // would move the point where the name ends.
    EXPECT_THROW(ini.definir("Connexion", "Utilisateur", "A\nB"), std::invalid_argument);
    EXPECT_THROW(ini.definir("Connexion", "Cle=", "x"), std::invalid_argument);
}

TEST(FichierIni, writtenAndReadBack) {
    test::DossierTemporaire tmp;
    auto fichier = tmp.chemin() / "pyl.ini";
    // An absent file reads as empty text here, whereas lire throws for it.
    IniFile ini = IniFile::lireSiPresent(fichier);
    EXPECT_EQ(ini.texte(), "");
    ini.definir("Programme", "Lecteur", "D");
    ini.enregistrer(fichier);
    EXPECT_EQ(test::lireOctets(fichier), "[Programme]\nLecteur=D\n");

    test::ecrireOctets(fichier, "[Programme]\nLecteur=D"); // no last line end
    ini = IniFile::lire(fichier);
    // The last line has to be closed before the new one is added, or the two would run together as
    // "Lecteur=DDossier=/opt/pyl".
    ini.definir("Programme", "Dossier", "/opt/pyl");
    ini.enregistrer(fichier);
    EXPECT_EQ(IniFile::lire(fichier).valeur("programme", "dossier"), "/opt/pyl");
    EXPECT_EQ(test::lireOctets(fichier), "[Programme]\nLecteur=D\nDossier=/opt/pyl\n");
    EXPECT_THROW(IniFile::lire(tmp.chemin() / "absent.ini"), std::exception);
    std::filesystem::create_directory(tmp.chemin() / "dossier.ini");
    EXPECT_THROW(IniFile::lire(tmp.chemin() / "dossier.ini"), std::exception) << "read as empty";
}

} // namespace
} // namespace pyl
