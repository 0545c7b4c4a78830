/*
 * Writes dossier files into a temporary data centre, reads them back and compares fields, coverage
 * lines, anomalies, errors and lock warnings with what was written. The fixture lays down the
 * target and the mask table before a test runs. A test then writes its dossier and reads it either
 * with lecture, which also decodes, or with lireSegmentsDossier followed by the pre-billing
 * decoders. Both routes share the masks, which decide the index a tag's value goes to.
 */
#include "records/patient_file.h"

#include "centre/centre_patients.h"
#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pyl {
namespace {

namespace fs = std::filesystem;
using test::DescriptionDossier;

// The members build on each other in declaration order: the centre needs the temporary folder, and
// the drive D needs the centre's folder for it. Moving one up would use a member before it is
// constructed.
class Dossiers : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    test::Centre centre{tmp.chemin()};
    test::LecteursTemporaires lecteurs{{'D', centre.dossierLecteur('D')}};
    test::DescriptionCible cible{.lieu = "D", .site = "DEM", .extension = "CMP", .type = "H"};
    ContexteConnexion connexion;
    MasquesDossier masques;
    std::vector<std::string> avertissements;
    AvertissementVerrou avertir = [this](const FileError& e) {
        avertissements.push_back(e.chemin());
    };

    void SetUp() override {
        centre.cible(cible).ecrire();
        test::ecrireMasques(centre, test::masquesStandard());
        masques = construireMasques(
            lireFichierTableLongueurs(centre.racine() / "masque.QBT", FormeTable::fixe(16)));
        connexion.CheminDonnees = test::Centre::cheminDonnees(cible);
        connexion.ExtensionCible = "CMP";
    }
    void ecrire(const std::vector<DescriptionDossier>& dossiers) {
        test::ecrireDossiers(centre, cible, dossiers);
    }
    // Host path for tests that touch the bytes directly: 00123 gives dossier0/r23/ZDO00123.CMP.
    // Fewer than three characters make substr throw. The reader reports the folder as R23, so on a
    // case-sensitive host the path lookup must ignore case.
    fs::path hote(std::string_view numero) {
        return centre.racineDonnees(cible) / "dossier0" / ("r" + std::string(numero.substr(3))) /
               ("ZDO" + std::string(numero) + ".CMP");
    }
    DossierLu lire(std::string_view numero, int type) {
        return lecture(connexion, masques, numero, type, avertir);
    }
};

// A child with two coverage lines; the NIR typed with blanks and dots, its key wrong as stored.
DescriptionDossier helene() {
    // Values are named by tag, so gaps are allowed: without a DAT2, field 4 stays empty. One test
    // takes the address as identite[4], so ADR1 has to remain the fifth entry.
    return {
        .numero = 123,
        .identite = {{"NOM1", "Dupré"_w},
                     {"PRE1", "Hélène"_w},
                     {"DAT1", "01092023"},
                     {"DAT3", "14022016"},
                     {"ADR1", "12 chemin des Écoliers, bâtiment C, escalier 4, "
                              "appartement 17, résidence des Tilleuls"_w},
                     {"NUM1", " 4711 "},
                     {"RAN1", "2"},
                     {"DIA1", "f84"},
                     {"ANN1", "02"},
                     {"ELM1", "30062024"}},
        .secondePage = {{"PER1", "Jean"}, {"CPT1", "411DUP"}},
        .prisesEnCharge = {{{"NOM2", "DUPRÉ"_w},
                            {"NSS1", "1 85 05 2A.012 345"},
                            {"CLE1", "99"},
                            {"CAI1", "201"},
                            {"DAT4", "01092023"},
                            {"DAT5", "31082024"},
                            {"TPA1", "1"},
                            {"TAU1", "100"},
                            {"DAT22", "15082023"},
                            {"PC32", "D"}},
                           {{"DAT4", "01092024"}, {"TAU1", "80"}, {"PC32", "RANG 2"}}},
    };
}

TEST_F(Dossiers, lectureFillsTheDossierBuffers) {
    ecrire({helene()});
    DossierLu lu = lire("00123", kSegmentCouverture);

    EXPECT_EQ(lu.CheminDossier, "D:\\VBDEMQBT\\dossier0\\R23\\ZDO00123.CMP");
    EXPECT_TRUE(lu.DossierCharge);
    ASSERT_EQ(lu.segments.size(), 4u); // 11, 13, 55, 53: stops after the coverage
    EXPECT_EQ(lu.SegmentsLus, 4);
    EXPECT_EQ(lu.segments[0].position, 101u);
    EXPECT_EQ(lu.segments[3].type, kSegmentCouverture);

    const FicheDossier& f = lu.fiche;
    EXPECT_EQ(f[1], "Dupré"_w.str());
    EXPECT_EQ(f[2], "Hélène"_w.str()); // 6 bytes; the items after it still line up
    EXPECT_EQ(f[3], "01092023");
    EXPECT_EQ(f[4], "");
    EXPECT_EQ(f[5], "14022016");
    EXPECT_EQ(f[7], helene().identite[4].second); // longer than any tag slot, read whole
    EXPECT_EQ(f[7].size(), 86u);                  // one byte per accented letter
    EXPECT_EQ(f[11], "4711");                     // trimmed
    EXPECT_EQ(f[13], "2");
    EXPECT_EQ(f[14], "f84");
    EXPECT_EQ(f[16], "02");
    EXPECT_EQ(f[20], "30062024");
    EXPECT_EQ(f[51], "Jean");
    EXPECT_EQ(f[56], "411DUP"); // sixth field of the second page

    const PrisesEnCharge& p = lu.prises;
    ASSERT_EQ(p.NombrePrisesEnCharge(), 2);
    EXPECT_EQ(p(1, 1), "DUPRÉ"_w.str());
    // Four blanks and a dot go, which takes the 18 characters typed down to 13.
    EXPECT_EQ(p(1, 7), "185052A012345"); // only digits and capitals stay
    EXPECT_EQ(p(1, 8), "99");            // the stored key as it is
    EXPECT_EQ(p(1, 13), "201");
    EXPECT_EQ(p(1, 15), "01092023");
    EXPECT_EQ(p(1, 16), "31082024");
    EXPECT_EQ(p(1, 17), "1");
    EXPECT_EQ(p(1, 18), "100");
    EXPECT_EQ(p(1, 22), "15082023");
    EXPECT_EQ(p(1, 24), "D");
    // Line 2 takes line 1's values where it is empty, except in the per-line columns.
    EXPECT_EQ(p(2, 1), "DUPRÉ"_w.str());
    EXPECT_EQ(p(2, 7), "185052A012345");
    EXPECT_EQ(p(2, 13), "201");
    EXPECT_EQ(p(2, 15), "01092024");
    EXPECT_EQ(p(2, 16), "");
    EXPECT_EQ(p(2, 18), "80");
    EXPECT_EQ(p(2, 22), "");
    EXPECT_EQ(p(2, 24), ""); // "RANG..." is emptied
    EXPECT_EQ(p(3, 1), "");  // past the last line
    EXPECT_TRUE(lu.anomalies.empty());
    EXPECT_TRUE(avertissements.empty());
}

TEST_F(Dossiers, theStopKindEndsTheRead) {
    ecrire({helene()});
    struct Cas {
        int type;
        std::size_t segments;
        bool identite, couverture, secondePage;
    } cas[] = {
        {kSegmentIdentite, 1, true, false, false},
        {kSegmentArret, 5, true, true, true},
        {0, 5, false, false, false}, // every segment, none decoded
    };
    for (auto c : cas) {
        DossierLu lu = lire("00123", c.type);
        EXPECT_EQ(lu.segments.size(), c.segments) << c.type;
        EXPECT_EQ(lu.fiche[1].empty(), !c.identite) << c.type;
        EXPECT_EQ(lu.prises.NombrePrisesEnCharge(), c.couverture ? 2 : 0) << c.type;
        EXPECT_EQ(lu.fiche[56].empty(), !c.secondePage) << c.type;
    }
}

TEST_F(Dossiers, preBillingTakesSegmentsByKind) {
    auto d = helene();
    // The identity comes second here, so a decoder given simply the first segment would fail; the
    // text is picked by kind instead. The read ends with 53, the third segment, and 55 is not
    // loaded.
    d.ordre = {13, 11, 53, 55};
    ecrire({d});
    SegmentsDossier lu =
        lireSegmentsDossier(cheminDossier(connexion.CheminDonnees, "CMP", "00123"), 53, avertir);
    ASSERT_EQ(lu.segments.size(), 3u);
    FicheDossier f = decoderIdentitePrefacturation(lu.texteDuType(kSegmentIdentite), masques);
    EXPECT_EQ(f[1], "Dupré"_w.str());
    EXPECT_EQ(f[56], ""); // never the second page
    std::vector<std::string> anomalies;
    PrisesEnCharge p = decoderCouverturePrefacturation(lu.texteDuType(kSegmentCouverture), masques,
                                                       "00123", f[1], anomalies);
    ASSERT_EQ(p.NombrePrisesEnCharge(), 2);
    EXPECT_EQ(p(2, 13), "201");
    EXPECT_EQ(p(1, 8), "99");
    EXPECT_EQ(p(1, 24), "D");
    EXPECT_EQ(p(2, 24), ""); // columns 23 and 24 are not filled down here

    // A file without coverage: the read goes to the end; there is nothing to decode.
    d.ordre = {11, 13, 55};
    ecrire({d});
    DossierLu sans = lire("00123", kSegmentCouverture);
    EXPECT_EQ(sans.segments.size(), 3u);
    EXPECT_EQ(sans.fiche[1], "Dupré"_w.str());
    EXPECT_EQ(sans.prises.NombrePrisesEnCharge(), 0);
    // A kind the file lacks yields an empty text, and the decoder takes an empty text as no
    // coverage lines, so a caller can chain the two without testing first.
    EXPECT_EQ(sans.texteDuType(kSegmentCouverture), "");
    EXPECT_EQ(
        decoderCouverturePrefacturation("", masques, "00123", "", anomalies).NombrePrisesEnCharge(),
        0);
    EXPECT_TRUE(anomalies.empty());
}

TEST_F(Dossiers, filesWithoutSegments) {
    // Three forms of nothing to read must give the same empty result and no exception. The missing
    // file has to come first, because the later calls create it.
    auto vide = [&](std::string octets, bool present) {
        if (present) test::ecrireOctets(hote("00042"), octets);
        DossierLu lu = lire("00042", kSegmentCouverture);
        EXPECT_FALSE(lu.DossierCharge) << octets.size();
        EXPECT_TRUE(lu.segments.empty()) << octets.size();
        EXPECT_EQ(lu.fiche, FicheDossier{}) << octets.size();
        EXPECT_EQ(lu.prises.NombrePrisesEnCharge(), 0);
    };
    vide("", false); // no file: read as empty, and not created in the editor's folder
    EXPECT_FALSE(fs::exists(hote("00042")));
    vide("", true);
    vide(std::string(151, ' '), true); // header and trailer only
}

TEST_F(Dossiers, identityDatesAreChecked) {
    // The refused years 1899 and 2100 bound the accepted ones to 1900 through 2099. The other
    // refusals each break one thing: all zeros, seven digits, day 32, month 13.
    struct Cas {
        std::string valeur;
        bool valide;
    } cas[] = {
        {"31022016", true}, // day up to 31, month up to 12
        {"00000000", false}, {"1402201", false},  {"14021899", false},
        {"14022100", false}, {"32022016", false}, {"14132016", false},
    };
    for (const auto& c : cas) {
        auto d = helene();
        // PRE1 is placed behind the date, so a refused date that upset the reading position would
        // spoil the first name too.
        d.identite = {{"NOM1", "Dupré"_w}, {"DAT3", c.valeur}, {"PRE1", "Léa"_w}};
        ecrire({d});
        DossierLu lu = lire("00123", kSegmentCouverture);
        EXPECT_EQ(lu.fiche[5], c.valide ? c.valeur : "") << c.valeur;
        EXPECT_EQ(lu.fiche[2], "Léa"_w.str()) << c.valeur;
        if (c.valide) {
            EXPECT_TRUE(lu.anomalies.empty()) << c.valeur;
        } else {
            EXPECT_EQ(lu.anomalies,
                      std::vector<std::string>{"Dossier N°  123\t\t"_w +
                                               "Date de naissance non valide " + c.valeur});
        }
        // The pre-billing stores the identity page as read.
        auto segments = lireSegmentsDossier(lu.CheminDossier, kSegmentCouverture, avertir);
        EXPECT_EQ(decoderIdentitePrefacturation(segments.texteDuType(11), masques)[5], c.valeur);
    }
}

TEST_F(Dossiers, blankTrailingCoverageLinesAreDropped) {
    auto d = helene();
    d.prisesEnCharge = {{{"CAI1", "201"}, {"TAU1", "100"}, {"PC32", "3"}},
                        {{"CAI1", ""}, {"OBS3", "rien"}},
                        {{"NSS1", "  "}, {"PC32", "4"}}};
    ecrire({d});
    DossierLu lu = lire("00123", kSegmentCouverture);
    EXPECT_EQ(lu.prises.NombrePrisesEnCharge(), 1);
    EXPECT_EQ(lu.anomalies, std::vector<std::string>{"Dossier N°  123\t\t"_w +
                                                     "Prise en charge colonnes inutiles    3   1"});

    std::vector<std::string> anomalies;
    // This decoder's anomaly goes to the caller's list and names the patient, with the blanks
    // around the name trimmed.
    auto p = decoderCouverturePrefacturation(lu.texteDuType(53), masques, "00123", " DUPRÉ "_w,
                                             anomalies);
    EXPECT_EQ(p.NombrePrisesEnCharge(), 1);
    EXPECT_EQ(anomalies, std::vector<std::string>{"Dossier   123 DUPRÉ\t"_w +
                                                  "Prise en charge colonnes inutiles    3   1"});
}

TEST_F(Dossiers, tagsOutsideTheirPageMaskAreIgnored) {
    auto d = helene();
    // DAT22 is a coverage field; on the identity page it is not DAT2 (the exit date).
    d.identite = {{"DAT22", "01012024"}, {"ZZZ9", "x"}, {"NOM1", "Dupré"_w}};
    ecrire({d});
    DossierLu lu = lire("00123", kSegmentIdentite);
    EXPECT_EQ(lu.fiche[4], "");
    EXPECT_EQ(lu.fiche[1], "Dupré"_w.str());
    for (std::size_t k = 0; k < lu.fiche.size(); ++k) {
        if (k == 1) continue;
        EXPECT_EQ(lu.fiche[k], "") << k;
    }
}

TEST_F(Dossiers, filesBeyondTheReadersTablesAreErrors) {
    auto erreur = [&](int type) {
        try {
            lire("00123", type);
        } catch (const ErreurDossier& e) {
            EXPECT_EQ(e.chemin(), "D:\\VBDEMQBT\\dossier0\\R23\\ZDO00123.CMP");
            return e.numero();
        }
        return 0;
    };
    auto d = helene();
    // Eight segments with the coverage fourth: stopping at 53 does not reach the eighth and
    // succeeds, while the search for kSegmentArret has to go past the seventh and fails.
    d.ordre = {11, 13, 55, 53, 55, 55, 55, 55};
    ecrire({d});
    EXPECT_EQ(erreur(kSegmentCouverture), 0);
    EXPECT_EQ(erreur(kSegmentArret), 9); // not among the first 7 segments
    EXPECT_EQ(messageErreurLecture(9), "Erreur dans module lecture  9");

    // Blank space after a seventh segment is no eighth one.
    d.ordre = {11, 13, 55, 53, 55, 55, 55};
    ecrire({d});
    std::string octets = test::lireOctets(hote("00123"));
    octets.insert(octets.size() - 50, std::string(40, ' '));
    test::ecrireOctets(hote("00123"), octets);
    EXPECT_EQ(erreur(kSegmentArret), 0);

    d = helene();
    d.prisesEnCharge.assign(100, {{"CAI1", "201"}});
    ecrire({d});
    EXPECT_EQ(erreur(kSegmentCouverture), 9);
}

// 81 bytes announcing 9,999 columns of 9,999 lines once took seconds for each dossier.
TEST_F(Dossiers, coverageCountsBeyondTheSegmentStopAtItsEnd) {
    // The header is 21 characters: the kind on 7, the length 81 on 5, 5 blanks, and the column
    // count on 4. After padding to 71, the line count takes offsets 71 to 74 and the tag offsets
    // 75 to 80, which makes the 81 announced.
    std::string segment = "     53"
                          "00081"
                          "     "
                          "9999";
    segment.resize(71, ' ');
    segment += "9999"
               "ZZZZZZ"; // lines, then a tag no mask knows
    ASSERT_EQ(segment.size(), 81u);
    std::vector<std::string> anomalies;
    auto debut = std::chrono::steady_clock::now();
    PrisesEnCharge p = decoderCouverturePrefacturation(segment, masques, "00123", "", anomalies);
    // Following the counts would visit close to 100 million cells; stopping at the segment's end
    // leaves one tag to look at, far below the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, std::chrono::milliseconds(200));
    EXPECT_EQ(p.NombrePrisesEnCharge(), 0);

    // A known tag with more lines than the table holds is still error 9.
    segment.replace(75, 6, "CAI1  ");
    EXPECT_THROW(decoderCouverturePrefacturation(segment, masques, "00123", "", anomalies),
                 ErreurDossier);
}

TEST_F(Dossiers, aLockedFileIsTriedAgain) {
    ecrire({helene()});
    std::string chemin = cheminDossier(connexion.CheminDonnees, "CMP", "00123");
    {
        // The exclusive handle makes each attempt to read fail and call the handler. The second
        // call closes the handle and the next attempt gets through, so exactly two warnings are
        // expected.
        OpenFile editeur(chemin, Acces::LectureEcriture, Partage::Exclusif);
        avertir = [&](const FileError& e) {
            avertissements.push_back(e.chemin());
            if (avertissements.size() == 2) editeur.fermer();
        };
        EXPECT_EQ(lire("00123", kSegmentCouverture).fiche[1], "Dupré"_w.str());
        EXPECT_EQ(avertissements, (std::vector<std::string>{chemin, chemin}));
        EXPECT_EQ(messageDossierOccupe("00123"), "Dossier 00123  occupé "_w.str());
    }
    OpenFile editeur(chemin, Acces::LectureEcriture, Partage::Exclusif);
    // The previous handler refers to the editor of the block above, which no longer exists, so it
    // must be replaced before another read. This one does not free the file: the read has to give
    // up by itself with ErreurVerrou, or the test would not end.
    avertir = [](const FileError&) {};
    try {
        lire("00123", kSegmentCouverture);
        ADD_FAILURE() << "read through the lock";
    } catch (const ErreurDossier& e) {
        EXPECT_EQ(e.numero(), ErreurVerrou);
    }
}

TEST(FichierFixe, datesOfTheDossierRecord) {
    // The entry date fills offsets 81 to 88 and the exit date 89 to 96; with 163 blanks behind
    // them the record is 81 + 16 + 163 = 260 characters long.
    FicheFixe f{std::string(81, ' ') + "01092023" + "31082024" + std::string(163, ' ')};
    EXPECT_EQ(f.texte.size(), kLongueurFicheFixe);
    EXPECT_EQ(f.dateEntree(), "01092023");
    EXPECT_EQ(f.dateSortie(), "31082024");
}

} // namespace
} // namespace pyl
