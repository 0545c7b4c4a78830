/*
 * Checks the Windows paths built from a data root, a target extension and a table extension. Some
 * builders take these pieces from a connection context, others take the root and extension
 * directly. A component that is not a plain name makes the builders tested here throw a FileError
 * instead of returning a path. The last test goes the other way and cuts a root back into its
 * prefix and its three-character site code.
 */
#include "records/data_paths.h"

#include <gtest/gtest.h>

#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"

using namespace pyl;

namespace {

// The table extension stays QBT whatever the arguments, which is why the cheminTableAppli row ends
// in .QBT while the data file rows take CMP.
ContexteConnexion connexion(std::string racine, std::string extension = "CMP") {
    return {.CheminDonnees = std::move(racine),
            .ExtensionCible = std::move(extension),
            .ExtensionTables = "QBT"};
}

} // namespace

// The accented letter fails although it is a letter, so the accepted set is narrower than the
// Windows-1252 alphabet. The empty string passes, so a true result does not prove that a component
// is present.
TEST(NomSimple, onlyLettersDigitsDashAndUnderscoreCanBecomeAPathComponent) {
    struct Cas {
        std::string valeur;
        bool simple;
    } cas[] = {
        {"WPK", true},  {"mze-1_B", true}, {"", true}, // nothing in it can leave a folder
        {"..", false},  {"W/PK", false},   {"C:\\X", false},
        {"A B", false}, {"C.M", false},    {"Sée"_w, false},
    };
    for (const auto& [valeur, simple] : cas) EXPECT_EQ(estNomSimple(valeur), simple) << valeur;
}

TEST(CheminsDonnees, everyFileOfTheDataRootHasItsPlace) {
    const ContexteConnexion c = connexion("D:\\VBWPKQBT");
    struct Cas {
        std::string chemin, attendu;
    } cas[] = {
        {cheminGuideCycles(c), "D:\\VBWPKQBT\\guidefac.CMP"},
        {cheminFichierDonnees(c, "filemarq"), "D:\\VBWPKQBT\\filemarq.CMP"},
        {cheminFichierDonnees(c, "pyl--pi1"), "D:\\VBWPKQBT\\pyl--pi1.CMP"},
        {cheminFactures(c, "501", 'F'), "D:\\VBWPKQBT\\factures\\FAC501-F.CMP"},
        {cheminTable(c, "code.qbt"), "D:\\VBWPKQBT\\tables\\code.qbt"},
        {cheminTableAppli(c, "nsignal2"), "D:\\VBWPKQBT\\tables\\nsignal2.QBT"},
        {cheminDonnees(c, "fact197\\F07"), "D:\\VBWPKQBT\\fact197\\F07"},
        {cheminDossier("D:\\VBDEMQBT", "CMP", "00123"),
         "D:\\VBDEMQBT\\dossier0\\R23\\ZDO00123.CMP"},
        {cheminFixe("D:\\VBDEMQBT", "CMP"), "D:\\VBDEMQBT\\dossier0\\fixe.CMP"},
        {cheminZoe("D:\\VBDEMQBT", "CMP", "00123"), "D:\\VBDEMQBT\\ultimat0\\R23\\zoe00123.CMP"},
        {cheminZul("D:\\VBDEMQBT", "CMP", "04507"), "D:\\VBDEMQBT\\ultimat0\\R07\\zul04507.CMP"},
        {cheminOld("D:\\VBDEMQBT", "CMP", "00123"), "D:\\VBDEMQBT\\old00123.CMP"},
        {cheminAuxil("D:\\VBDEMQBT", "CMP"), "D:\\VBDEMQBT\\dossier0\\AUXIL.CMP"},
        {cheminFichierPresence("D:\\VBDEMQBT", "CMP", 1995, 3),
         "D:\\VBDEMQBT\\base199\\AD199503.CMP"},
        {cheminFichierPresence("D:\\CENTRES\\VBWPKQBT", "HJE", 2024, 11),
         "D:\\CENTRES\\VBWPKQBT\\base202\\AD202411.HJE"},
        {racineCible("d", "wpk", "qbt"), "d:\\vbwpkqbt"},
        {racineCible("E:\\centres", "Mze", "QBT"), "E:\\centres\\vbMzeQBT"},
    };
    for (const auto& [chemin, attendu] : cas) EXPECT_EQ(chemin, attendu);
}

TEST(CheminsDonnees, aComponentThatIsNotAPlainNameIsBadName52BeforeAnythingIsOpened) {
    // Turns the outcome into a number so that cases compare on one line; 0 means that nothing was
    // thrown.
    auto numero = [](auto&& construire) {
        try {
            construire();
        } catch (const FileError& e) {
            return e.numero();
        }
        return 0;
    };
    const ContexteConnexion c = connexion("D:\\VBWPKQBT");
    // The bad piece can come from the argument, as here, or from the extension held in the
    // context, as in the next case.
    EXPECT_EQ(numero([&] { cheminFactures(c, "..\\5", 'F'); }), ErreurNomIncorrect);
    EXPECT_EQ(numero([&] { cheminFactures(connexion("D:\\VBWPKQBT", "C\\M"), "501", 'A'); }),
              ErreurNomIncorrect);
    EXPECT_EQ(numero([&] { cheminFichierDonnees(connexion("D:\\VBWPKQBT", ".."), "guidefac"); }),
              ErreurNomIncorrect);
    EXPECT_EQ(numero([&] { cheminTableAppli(c, "..\\code"); }), ErreurNomIncorrect);
    EXPECT_EQ(numero([&] { cheminZoe("D:\\VBWPKQBT", "CMP", "..\\12"); }), ErreurNomIncorrect);
    EXPECT_EQ(numero([&] { cheminOld("D:\\VBWPKQBT", "C.M", "00012"); }), ErreurNomIncorrect);
}

TEST(CheminsDonnees, thePrefixIsWhatStandsBeforeTheFirstVBAndTheSiteTheThreeAfter) {
    struct Cas {
        std::string racine, prefixe, site;
    } cas[] = {
        {"D:\\VBWPKQBT", "D:\\", "WPK"},
        {"D:\\CENTRES\\VBWPKQBT", "D:\\CENTRES\\", "WPK"},
        {"d:\\centres\\vbmzeqbt", "D:\\CENTRES\\", "MZE"}, // read upper-cased
        {"D:\\VBX\\VBWPKQBT", "D:\\", "X\\V"},             // the first VB, not a plain name
        {"D:\\CENTRES", "", ""},
    };
    // The site is cut by position, so D:\VBX\VBWPKQBT yields X\V. A caller that needs a plain name
    // has to check the result, and a root without VB gives two empty strings.
    for (const auto& [racine, prefixe, site] : cas) {
        EXPECT_EQ(prefixeDonnees(connexion(racine)), prefixe) << racine;
        EXPECT_EQ(codeSiteDonnees(connexion(racine)), site) << racine;
    }
}
