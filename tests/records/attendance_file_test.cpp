/*
 * Checks how a month of attendance is read and how single slots are changed in place, the month
 * being a file of 38-byte slots set end to end with no separator. The fixture writes months
 * through the test support; the code under test opens the file by its Windows path on a temporary
 * D drive, while the tests look at the same bytes through the host path. A plain read returns the
 * slots together, whereas MoisPresenceVerrouille opens the month under a lock and then reads or
 * writes one slot by its number, counted from 1. The decoding of a slot and the treatment of day
 * codes are tested on values alone.
 */
#include "records/attendance_file.h"

#include "centre/centre_patients.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "support/other_workstation.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pyl {
namespace {

namespace fs = std::filesystem;

class MoisPresence : public ::testing::Test {
  protected:
    // The declaration order matters: centre is built on the path of tmp and the D drive on the
    // folder of centre, and members are initialized from top to bottom.
    test::DossierTemporaire tmp;
    test::Centre centre{tmp.chemin()};
    test::LecteursTemporaires lecteurs{{'D', centre.dossierLecteur('D')}};
    test::DescriptionCible cible{.lieu = "D", .site = "DEM", .extension = "CMP", .type = "H"};
    std::string chemin; // March 2024, as the program names it
    fs::path hote;

    void SetUp() override {
        // The centre is written here, but not the month: each test decides whether the file exists
        // and what it holds. chemin and hote must go on naming the same file, or the byte checks
        // would look elsewhere.
        centre.cible(cible).ecrire();
        chemin = cheminFichierPresence(test::Centre::cheminDonnees(cible), "CMP", 2024, 3);
        hote = centre.racineDonnees(cible) / "base202" / "AD202403.CMP";
    }
    void ecrireMois(const std::vector<test::DescriptionFiche>& fiches) {
        test::ecrireMoisPresence(centre, cible, 2024, 3, fiches);
    }
};

// Given to an open that should find the month free: a lock warning then fails the test.
const AvertissementVerrou kSansVerrou = [](const FileError& e) {
    ADD_FAILURE() << "lock warning: " << e.what();
};

TEST(FichierPresence, slotFields) {
    // dossier 1-5, section 6-7, day d at 7 + d
    FichePresence f{"00123"
                    "02"
                    "P" +
                    std::string(29, '.') + "X"};
    // 5 + 2 + 31 = 38 bytes, so day 1 is the 8th byte and day 31 the last.
    ASSERT_EQ(f.texte.size(), 38u);
    EXPECT_EQ(f.numeroDossier(), 123);
    EXPECT_EQ(f.code(1), 'P');
    EXPECT_EQ(f.code(30), '.');
    EXPECT_EQ(f.code(31), 'X');
    EXPECT_EQ(f.section(3), 2);
    EXPECT_EQ(f.section(1), 1); // one section: every slot is section 1

    struct Cas {
        std::string debut;
        int dossier, section;
    } cas[] = {
        {"     02", 0, 2},                      // blank dossier: an empty slot
        {"0000002", 0, 2},  {"  12 00", 12, 1}, // section 00 reads 1
        {"0001204", 12, 1},                     // above the three sections
        {"00012  ", 12, 1},
    };
    // Each 7-character start is completed with 31 blank days to a whole slot. The argument of
    // section() is the number of sections: "0001204" asks for section 4 of 3 and reads 1, as does
    // a blank or 00.
    for (const auto& c : cas) {
        FichePresence g{c.debut + std::string(31, ' ')};
        EXPECT_EQ(g.numeroDossier(), c.dossier) << c.debut;
        EXPECT_EQ(g.section(3), c.section) << c.debut;
    }
    EXPECT_EQ(dateJourPresence(2024, 4, 31), 20240431); // no calendar check
}

TEST(FichierPresence, dayCodeTreatment) {
    struct Cas {
        char code;
        bool facturable;
        std::string_view genre;
        char marqueur;
    } cas[] = {
        {'P', true, "0", ' '},  {'X', true, "0", ' '},  {'G', true, "0", ' '},
        {'R', true, "-9", ' '}, {'N', true, "-1", ' '}, {'W', true, "-2", ' '},
        {'S', true, "0", '1'},  {'E', true, "0", '2'},  {'F', false, "", ' '},
        {'p', false, "", ' '},  {' ', false, "", ' '},  {'.', false, "", ' '},
        {'A', false, "", ' '},
    };
    // The two functions must agree: a code has a treatment exactly when it is billable. Case
    // counts, as 'P' is billable and 'p' is not.
    for (auto c : cas) {
        auto t = traitementCode(c.code);
        ASSERT_EQ(t.has_value(), c.facturable) << c.code;
        EXPECT_EQ(estCodeFacturable(c.code), c.facturable) << c.code;
        // Without a treatment there is nothing to compare, and reading through an empty optional
        // would be undefined.
        if (!t) continue;
        EXPECT_EQ(t->genre, c.genre) << c.code;
        EXPECT_EQ(t->marqueur, c.marqueur) << c.code;
    }
}

TEST_F(MoisPresence, slotsAreCutAt38Bytes) {
    ecrireMois({{.dossier = 7, .section = 1, .jours = "PP"}, {.dossier = 9, .section = 2}});
    auto fiches = lireMoisPresence(chemin, kSansVerrou);
    ASSERT_EQ(fiches.size(), 2u);
    // Dossier and section are padded with zeros, the days not given are blanks: 5 + 2 + 2 + 29 =
    // 38.
    EXPECT_EQ(fiches[0].texte, "0000701PP" + std::string(29, ' '));
    EXPECT_EQ(fiches[1].texte, "0000902" + std::string(31, ' '));
}

TEST_F(MoisPresence, emptyOrMissingMonthHasNoSlot) {
    fs::create_directories(hote.parent_path()); // as the main window's load does
    EXPECT_TRUE(lireMoisPresence(chemin, kSansVerrou).empty());
    EXPECT_TRUE(fs::exists(hote)); // created empty
    EXPECT_EQ(fs::file_size(hote), 0u);
    // The first read met no file, this one meets the empty file it left; both give no slot.
    EXPECT_TRUE(lireMoisPresence(chemin, kSansVerrou).empty());
}

TEST_F(MoisPresence, aLengthNotAMultipleOf38IsDamage) {
    test::ecrireOctets(hote, std::string(39, ' '));
    try {
        lireMoisPresence(chemin, kSansVerrou);
        ADD_FAILURE() << "a 39-byte month was read";
    } catch (const FichierPresenceEndommage& e) {
        EXPECT_EQ(e.message(), "Erreur très grave fichier "_w + chemin);
    }
    // The locked open refuses the same length in its constructor, before a slot can be changed.
    EXPECT_THROW(MoisPresenceVerrouille(chemin, kSansVerrou), FichierPresenceEndommage);
}

TEST_F(MoisPresence, lockedChangesWriteOneSlotInPlace) {
    ecrireMois({{.dossier = 7, .jours = "XPG"}, {.dossier = 9, .jours = "PPPPP"}});
    std::string avant = test::lireOctets(hote);
    MoisPresenceVerrouille mois(chemin, kSansVerrou);
    ASSERT_EQ(mois.nombreFiches(), 2u);
    // Slot n starts at byte (n - 1) * 38, so slot 2 is bytes 38 to 75. Reading past the last slot
    // gives an empty text, whereas writing there throws.
    EXPECT_EQ(mois.lireFiche(2).texte, avant.substr(38, 38));
    EXPECT_TRUE(mois.lireFiche(3).texte.empty());

    // Another workstation's typing in slot 1 since the read must survive the change of slot 2.
    test::ecrireOctets(hote, "0000701XPGN" + avant.substr(11));
    // Days 2 to 4 of slot 2 go from PPPPP to PFFFP. Writing back the whole month as first read
    // would lose the N just typed in slot 1.
    EXPECT_TRUE(mois.changerJours(2, 9, 2, 4, 'F'));
    std::string attendu =
        "0000701XPGN" + avant.substr(11, 27) + "0000901PFFFP" + std::string(26, ' ');
    EXPECT_EQ(test::lireOctets(hote), attendu);

    // The dossier number guards against a slot that now belongs to someone else; a mismatch
    // returns false and leaves the file as it was.
    EXPECT_FALSE(mois.changerJours(2, 7, 1, 1, 'P')); // slot 2 is not dossier 7's
    EXPECT_FALSE(mois.changerJours(3, 9, 1, 1, 'P')); // no slot 3
    EXPECT_EQ(test::lireOctets(hote), attendu);

    mois.ecrireFiche(1, {"0000701" + std::string(31, 'P')});
    EXPECT_EQ(test::lireOctets(hote).substr(0, 38), "0000701" + std::string(31, 'P'));
    EXPECT_THROW(mois.ecrireFiche(3, {std::string(38, ' ')}), std::out_of_range);
    // A text shorter than 38 bytes would shift the slots after it. The final size, 2 * 38 = 76,
    // shows that neither refused write grew or cut the file.
    EXPECT_THROW(mois.ecrireFiche(1, {"court"}), std::invalid_argument);
    EXPECT_EQ(test::lireOctets(hote).size(), 76u);
}

TEST_F(MoisPresence, aLockedOpenWaitsWithTheCallersMessage) {
    ecrireMois({{.dossier = 7, .jours = "P"}});
    // The opened file is static so that it stays open, and the month held, after the lambda
    // returns.
    test::AutrePoste autrePoste(
        [this] { static OpenFile tenu(chemin, Acces::LectureEcriture, Partage::Exclusif); });
    autrePoste.prendre(); // the other workstation holds the month

    std::vector<std::string> messages;
    // Called once for each try that meets the lock. The holder lets go during the second call, so
    // the third try succeeds and exactly two messages are kept.
    AvertissementVerrou avertir = [&](const FileError& e) {
        messages.push_back(e.chemin());
        EXPECT_EQ(e.numero(), ErreurVerrou);
        // Acknowledging the message: the other workstation lets go before the next try.
        if (messages.size() == 2) autrePoste.liberer();
    };
    MoisPresenceVerrouille mois(chemin, avertir);
    EXPECT_EQ(messages, (std::vector<std::string>{chemin, chemin}));
    EXPECT_EQ(mois.lireFiche(1).numeroDossier(), 7);
}

} // namespace
} // namespace pyl
