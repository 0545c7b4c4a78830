/*
 * Tests the guide file, a run of 256-byte records in which record n stands for cycle 500 + n and
 * carries a mark plus first lot numbers by row. Each test writes raw bytes through the host path,
 * drives GuideCycles or CycleCourant through the D: path, then compares the whole file byte for
 * byte. Questions and lock warnings come back through callbacks held by the fixture, so a test
 * scripts the answers before the call and checks what was asked afterwards.
 */
#include "records/cycle_guide.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "support/guide_records.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

using test::fois;
using test::kBlanc;
using test::kMarque;

class Guide : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    // The folder's case differs from the one in chemin, so opening the guide also depends on the
    // path being matched without regard to case.
    fs::path fichier = tmp.chemin() / "d/vbWPKQBT/guidefac.CMP";
    const std::string chemin = "D:\\VBWPKQBT\\guidefac.CMP";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};
    int avertissements = 0;
    AvertissementVerrou avertir = [this](const FileError&) { ++avertissements; };

    // The answers a person gives, in order; every question asked is kept.
    std::deque<std::string> reponses;
    std::vector<std::pair<std::string, std::string>> questions;
    // The question is recorded before the queue is checked, and an empty queue throws, so asking
    // once too often ends the test instead of looping on a refused answer.
    QuestionGuide question = [this](std::string_view invite, std::string_view defaut) {
        questions.emplace_back(invite, defaut);
        if (reponses.empty()) throw std::runtime_error("unexpected question");
        std::string r = reponses.front();
        reponses.pop_front();
        return r;
    };

    void SetUp() override { fs::create_directories(fichier.parent_path()); }
    // Reads the file itself, often while a GuideCycles is still open, so a change has to reach the
    // file without waiting for the guide to close.
    std::string contenu() const { return test::lireOctets(fichier); }
};

TEST_F(Guide, theCurrentCycleIsTheFirstUnmarkedRecordAndTheLastMarkedIsLookedUpApart) {
    {
        // Records 501 to 504, with 501 and 503 marked: the search for the current cycle stops at
        // 502 and reports 501 before it, while dernierCycleMarque goes on to 503.
        test::ecrireOctets(fichier, kMarque + kBlanc + kMarque + kBlanc);
        GuideCycles guide(chemin, avertir);
        CycleTrouve courant = guide.cycleCourant();
        EXPECT_EQ(courant.NumeroCycle, "502");
        EXPECT_EQ(courant.DernierCycleMarque, "501");
        EXPECT_EQ(guide.dernierCycleMarque(), "503"); // even with unmarked cycles after it
        EXPECT_EQ(contenu(), kMarque + kBlanc + kMarque + kBlanc);
    }
    {
        // 502 is marked but comes after the current cycle 501, so it does not count as the mark
        // preceding it.
        test::ecrireOctets(fichier, kBlanc + kMarque);
        GuideCycles guide(chemin, avertir);
        EXPECT_EQ(guide.cycleCourant().DernierCycleMarque, "");
    }
    test::ecrireOctets(fichier, fois(kBlanc, 3));
    GuideCycles guide(chemin, avertir);
    EXPECT_EQ(guide.dernierCycleMarque(), std::nullopt);
    EXPECT_EQ(avertissements, 0);
}

TEST_F(Guide, aGuideWithEveryCycleMarkedGetsOneBlankRecordAppendedAndProposed) {
    // Another workstation's change inside a record survives: only the new record is written.
    std::string reperes = fois(kMarque, 10);
    // Offset 769 is the second byte of the fourth record, cycle 504; rebuilding the file from
    // marks alone would lose it.
    reperes[3 * 256 + 1] = 'x';
    test::ecrireOctets(fichier, reperes);
    auto courant = CycleCourant(chemin, question, {}, avertir);
    ASSERT_TRUE(courant);
    EXPECT_EQ(courant->NumeroCycle, "511");
    EXPECT_EQ(courant->DernierCycleMarque, "510");
    EXPECT_FALSE(courant->premierUsage);
    EXPECT_EQ(contenu(), reperes + kBlanc);
    EXPECT_TRUE(questions.empty());
}

TEST_F(Guide, firstUseMarksTheCyclesBeforeTheOneTypedAndAsksEveryFirstLotUntilItIs1To800) {
    test::ecrireOctets(fichier, "");
    // 505 answers the cycle question, the next five go to row 1, where only 800 is accepted, and
    // 12 goes to row 2: seven questions in all.
    reponses = {"505", "0", "801", "abc", "", "800", "12"};
    std::vector<RangTeletrans> rangs = {{" 1", " 1", "911"}, {" 2 3", " 8", "381"}};
    auto courant = CycleCourant(chemin, question, rangs, avertir);
    ASSERT_TRUE(courant);
    EXPECT_EQ(courant->NumeroCycle, "505");
    EXPECT_TRUE(courant->premierUsage);

    // Row 1's lot at bytes 2-4, row 2's at bytes 8-10, right-aligned.
    std::string repere505 = kBlanc;
    // Row r starts at offset 1 + 6 * (r - 1), counted from 0: 1 for row 1, 7 for row 2, 253 for
    // row 43.
    repere505.replace(1, 3, "800");
    repere505.replace(7, 3, " 12");
    EXPECT_EQ(contenu(), fois(kMarque, 4) + repere505);

    ASSERT_EQ(questions.size(), 7u);
    EXPECT_EQ(questions[0].first, "Premier cycle exemple 501, 511,...");
    EXPECT_EQ(questions[0].second, "");
    EXPECT_EQ(questions[1].first,
              "Télétransmission rang  1\r\nSection 1\r\nRégime  1\r\nCaisse 911\r\n\r\n"
              "Premier numéro de lot"_w.str());
    EXPECT_EQ(questions[1].second, "1");
    EXPECT_EQ(questions[6].first,
              "Télétransmission rang  2\r\nSection 2 3\r\nRégime  8\r\nCaisse 381\r\n\r\n"
              "Premier numéro de lot"_w.str());
}

TEST_F(Guide, aFirstCycleThatIsNotThreeDigitsFrom501To999IsRefusedAndTheGuideStaysEmpty) {
    // 5051 begins with a valid cycle and is still refused, because the whole answer must be three
    // digits.
    for (std::string typed : {"500", "2000", "1500", "", "abc", "50a", "5051"}) {
        test::ecrireOctets(fichier, "");
        reponses = {typed};
        questions.clear();
        EXPECT_EQ(CycleCourant(chemin, question, {{" 1", " 1", "911"}}, avertir), std::nullopt)
            << typed;
        EXPECT_EQ(questions.size(), 1u) << typed; // no first lot asked
        EXPECT_EQ(contenu(), "") << typed;
    }
}

TEST_F(Guide, changesWriteOnlyTheirRecordAndARowPast43HasNoPlace) {
    test::ecrireOctets(fichier, fois(kBlanc, 3));
    GuideCycles guide(chemin, avertir);
    guide.placerPremierLot(502, 2, 7);
    guide.placerPremierLot(502, 43, 998); // row 43 ends at byte 256
    guide.marquer(503, true);
    EXPECT_THROW(guide.placerPremierLot(502, 44, 1), std::out_of_range);
    // Cycle 500 would be record 0, before the start of the file.
    EXPECT_THROW(guide.marquer(500, true), std::out_of_range);

    std::string repere502 = kBlanc;
    repere502.replace(7, 3, "  7");
    repere502.replace(253, 3, "998");
    EXPECT_EQ(contenu(), kBlanc + repere502 + kMarque);
    EXPECT_EQ(guide.premierLot(502, 2), 7);
    EXPECT_EQ(guide.premierLot(502, 1), 0); // blank reads 0
    EXPECT_EQ(guide.premierLot(510, 1), 0); // no record: no lot

    // A record past the end: the records between are written blank, not left as a hole.
    guide.marquer(506, true);
    EXPECT_EQ(contenu(), kBlanc + repere502 + kMarque + kBlanc + kBlanc + kMarque);
    guide.marquer(506, false);
    EXPECT_EQ(contenu().substr(5 * 256), kBlanc);
}

TEST_F(Guide, theResetWrites500BlankRecords) {
    // The 600 records exceed the 500 written, so the reset must also shorten the file: 500 * 256 =
    // 128000 bytes.
    test::ecrireOctets(fichier, fois(kMarque, 600));
    GuideCycles guide(chemin, avertir);
    guide.reinitialiser();
    EXPECT_EQ(contenu(), std::string(128000, ' '));
    EXPECT_EQ(guide.cycleCourant().NumeroCycle, "501");
}

TEST_F(Guide, aGuideLockedElsewhereIsWarnedAboutThenTriedAgain) {
    test::ecrireOctets(fichier, kMarque + kBlanc);
    // Held before the guide is constructed, so the first attempt to open meets the lock; the
    // warning callback releases it and the retry succeeds, hence exactly one warning.
    auto autrePoste = std::make_unique<OpenFile>(chemin, Acces::LectureEcriture, Partage::Exclusif);
    AvertissementVerrou libere = [&](const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
        ++avertissements;
        autrePoste.reset();
    };
    GuideCycles guide(chemin, libere);
    EXPECT_EQ(avertissements, 1);
    EXPECT_EQ(guide.cycleCourant().NumeroCycle, "502");

    // While the guide is held, the other workstation meets the lock.
    EXPECT_THROW(OpenFile(chemin, Acces::Lecture, Partage::LecturePartagee), FileError);
}

TEST(RepereCycle, cycleNumbersAreTheLastThreeDigitsOf500PlusTheRecord) {
    EXPECT_EQ(numeroCycleDuRepere(1), "501");
    EXPECT_EQ(numeroCycleDuRepere(499), "999");
    // 500 + 500 = 1000 keeps only its last three digits, so numbering wraps to 000 after 999.
    EXPECT_EQ(numeroCycleDuRepere(500), "000");
    EXPECT_EQ(numeroCycleDuRepere(511), "011");
}

} // namespace
} // namespace pyl
