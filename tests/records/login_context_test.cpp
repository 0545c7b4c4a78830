/*
 * Checks how the target line chosen at login becomes a connection context. The number before the
 * dash picks a row of the target table, counted from 1, and that row supplies the place, site,
 * extension, network section and type. On success the context holds trimmed, upper-cased values;
 * otherwise the result names the reason for the refusal and, for a bad site or extension, the
 * value at fault.
 */
#include <gtest/gtest.h>

#include "platform/text/windows1252.h"
#include "records/login_context.h"

using namespace pyl;

namespace {

// Targets in file order: Lieu, Site, Extension, Intitulé, Diag, SECTION RESEAU, Saisie, Type.
const std::vector<std::vector<std::string>> kCibles = {
    {"d", "wpk", "cmp", "Centre nord", "", "oui", "", "h"},
    {"E:\\centres", "Mze", "hje", "Annexe", "", "", "", " C "},
    {"", "ABC", "CMP", "Sans lieu", "", "", "", "H"},
    {"E", "W/PK", "CMP", "Site", "", "", "", "H"},
    {"E", "WPK", "C.M", "Extension", "", "", "", "H"},
    {"E", "WPK", "CMP", "Type", "", "", "", "X"},
};

} // namespace

TEST(ContexteDeCible, buildsTheDataRootAndExtensionsUpperCasedFromTheChosenTarget) {
    struct Cas {
        std::string ligne;
        ContexteConnexion attendu;
        std::string racine;
        // The root is returned twice: racine keeps the case of the table, as in d:\vbwpkqbt, while
        // CheminDonnees is upper-cased. lecteur is true when the place is a lone drive letter and
        // false for a folder such as E:\centres.
        bool lecteur;
    } cas[] = {
        {"1- Centre nord", {1, "D:\\VBWPKQBT", "CMP", "QBT", "H", "OUI"}, "d:\\vbwpkqbt", true},
        {"2-Annexe",
         {2, "E:\\CENTRES\\VBMZEQBT", "HJE", "QBT", "C", ""},
         "E:\\centres\\vbMzeqbt",
         false},
    };
    for (const auto& [ligne, attendu, racine, lecteur] : cas) {
        ContexteCible c = contexteDeCible({}, ligne, kCibles, "qbt");
        EXPECT_EQ(c.refus, RefusContexte::Aucun) << ligne;
        EXPECT_EQ(c.connexion.IndexCible, attendu.IndexCible) << ligne;
        EXPECT_EQ(c.connexion.CheminDonnees, attendu.CheminDonnees) << ligne;
        EXPECT_EQ(c.connexion.ExtensionCible, attendu.ExtensionCible) << ligne;
        EXPECT_EQ(c.connexion.ExtensionTables, attendu.ExtensionTables) << ligne;
        EXPECT_EQ(c.connexion.TypeCible, attendu.TypeCible) << ligne;
        EXPECT_EQ(c.connexion.SectionReseau, attendu.SectionReseau) << ligne;
        EXPECT_EQ(c.racine, racine) << ligne;
        EXPECT_EQ(c.lecteur, lecteur) << ligne;
    }
}

TEST(ContexteDeCible, refusesATargetItCannotMakeAContextOf) {
    struct Cas {
        std::string ligne;
        RefusContexte refus;
        std::string valeur;
        // A refusal does not clear the index: target 4 is refused for its site, yet IndexCible
        // stays 4, so callers have to test refus and not the index.
        int index; // IndexCible once the number is read
    } cas[] = {
        {"1 Centre nord", RefusContexte::TiretAbsent, "", 0},
        {"3- Sans lieu", RefusContexte::LieuAbsent, "", 3},
        {"9- past the table", RefusContexte::LieuAbsent, "", 0}, // no such target: target 0
        {"4- Site", RefusContexte::SiteIncorrect, "W/PK", 4},
        {"5- Extension", RefusContexte::ExtensionIncorrecte, "C.M", 5},
        {"6- Type", RefusContexte::TypeIncorrect, "", 6},
    };
    for (const auto& [ligne, refus, valeur, index] : cas) {
        // Targets 3 to 6 are each wrong in one field, so the refusal expected for a line can only
        // come from that field's check.
        ContexteCible c = contexteDeCible({}, ligne, kCibles, "QBT");
        EXPECT_EQ(c.refus, refus) << ligne;
        EXPECT_EQ(c.valeurRefusee, valeur) << ligne;
        EXPECT_EQ(c.connexion.IndexCible, index) << ligne;
        EXPECT_EQ(c.connexion.ExtensionTables, "") << ligne; // set only past every check
    }
}
