#include "records/cycle_file_set.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

namespace pyl {
namespace {

namespace fs = std::filesystem;

using Dossier = std::map<std::string, std::string>; // every file of the folder: name -> bytes

constexpr std::string_view kLettres = "ABCH";

// A member's bytes in one generation of runs; 0 is the files the previous run left. Sizes
// differ by letter and generation so that a kill finds writes of every length in progress.
std::string contenu(int generation, char lettre) {
    if (generation == 0) return std::string("ancien ") + lettre;
    std::string tete = "gen " + std::to_string(generation) + " " + lettre + "\r\n";
    return tete + std::string(std::size_t(20000 + 7919 * ((generation * 3 + lettre) % 11)), lettre);
}

class JeuCycle : public ::testing::Test {
  protected:
    test::DossierTemporaire tmp;
    fs::path factures = tmp.chemin() / "d/VBWPKQBT/factures";
    const std::string dossier = "D:\\VBWPKQBT\\factures";
    test::LecteursTemporaires lecteurs{{'D', tmp.chemin() / "d"}};

    // The previous run's files (H had none), a file of the cycle that is no member and another
    // cycle's member.
    void SetUp() override {
        fs::create_directories(factures);
        for (char l : std::string_view("ABC"))
            ecrire("FAC501-" + std::string(1, l) + ".CMP", contenu(0, l));
        ecrire("FAC501-W.CMP", "pointage");
        ecrire("FAC502-A.CMP", "autre cycle");
    }

    void ecrire(const std::string& nom, std::string_view octets) {
        test::ecrireOctets(factures / nom, octets);
    }

    Dossier lireDossier() const {
        Dossier d;
        for (const auto& e : fs::directory_iterator(factures))
            d[e.path().filename().string()] = test::lireOctets(e.path());
        return d;
    }

    // The folder once generation g is the cycle's set (0: the previous files).
    Dossier attendu(int generation) {
        Dossier d = {{"FAC501-W.CMP", "pointage"}, {"FAC502-A.CMP", "autre cycle"}};
        for (char l : generation == 0 ? std::string_view("ABC") : kLettres)
            d["FAC501-" + std::string(1, l) + ".CMP"] = contenu(generation, l);
        return d;
    }

    static void ecrireGeneration(JeuFichiersCycle& jeu, int generation) {
        for (char l : kLettres) {
            std::string octets = contenu(generation, l);
            auto moitie = octets.size() / 2;
            jeu.membre(l).ajouter(octets.substr(0, moitie));
            jeu.membre(l).ajouter(octets.substr(moitie));
        }
    }
};

TEST_F(JeuCycle, theFileNameIsFacCycleDashLetterDotExtension) {
    EXPECT_EQ(nomFichierCycle("501", 'A', "CMP"), "FAC501-A.CMP");
    EXPECT_EQ(nomFichierCycle("999", 'V', "cmp"), "FAC999-V.cmp");
}

TEST_F(JeuCycle, validerPutsEveryMemberInPlaceTogether) {
    JeuFichiersCycle jeu(dossier, "501", "CMP", kLettres);
    auto& a = jeu.membre('A');
    a.ajouter("0123456789");
    a.ecrire(3, "xy");                                    // in place, 1-based
    a.ecrire(12, "fin");                                  // past the end: the gap is kept
    jeu.membre('B').ajouter(a.lire(1, 4) + a.lireTout()); // the run reads a member back
    jeu.membre('H').ajouter("neuf");
    EXPECT_EQ(a.longueur(), 14u);

    EXPECT_EQ(lireDossier().at("FAC501-A.CMP"), "ancien A") << "in place before valider()";
    jeu.valider();

    Dossier d = attendu(0);
    d["FAC501-A.CMP"] = std::string("01xy456789\0fin", 14);
    d["FAC501-B.CMP"] = "01xy" + d["FAC501-A.CMP"];
    d["FAC501-C.CMP"] = ""; // written nothing: an empty member replaces the previous file
    d["FAC501-H.CMP"] = "neuf";
    EXPECT_EQ(lireDossier(), d) << "no temporary or journal stays";
    EXPECT_THROW(jeu.membre('A'), std::logic_error);
}

TEST_F(JeuCycle, aMemberKeptOutLeavesItsPreviousFileOrItsAbsence) {
    JeuFichiersCycle jeu(dossier, "501", "CMP", kLettres);
    jeu.membre('B').ajouter("neuf");
    jeu.membre('C').ajouter("perdu");
    jeu.conserver('C'); // written meanwhile: dropped with its temporary
    jeu.conserver('H'); // had no file: still none
    EXPECT_THROW(jeu.membre('C'), std::out_of_range);
    jeu.valider();
    Dossier d = attendu(0);
    d["FAC501-A.CMP"] = "";
    d["FAC501-B.CMP"] = "neuf";
    EXPECT_EQ(lireDossier(), d);
}

TEST_F(JeuCycle, aMemberClosedByCloseAllIsOpenedAgainWithItsContent) {
    JeuFichiersCycle jeu(dossier, "501", "CMP", "A");
    jeu.membre('A').ajouter("avant ");
    fermerTousLesFichiers();
    EXPECT_EQ(jeu.membre('A').lireTout(), "avant ");
    jeu.membre('A').ajouter("après");
    jeu.membre('A').fermer();
    jeu.valider();
    EXPECT_EQ(lireDossier().at("FAC501-A.CMP"), "avant après");
}

TEST_F(JeuCycle, aRunEndingWithoutValiderLeavesThePreviousFilesByteForByte) {
    struct FinDuProgramme {}; // like ProgrammeTermine: no std::exception
    struct Cas {
        const char* fin;
        std::function<void(JeuFichiersCycle&)> finir;
    } cas[] = {
        {"annuler", [](JeuFichiersCycle& j) { j.annuler(); }},
        {"destruction", [](JeuFichiersCycle&) {}},
        {"error", [](JeuFichiersCycle&) { throw FileError(ErreurAcces, "x"); }},
        {"program end", [](JeuFichiersCycle&) { throw FinDuProgramme{}; }},
    };
    for (const auto& c : cas) {
        try {
            JeuFichiersCycle jeu(dossier, "501", "CMP", kLettres);
            ecrireGeneration(jeu, 1);
            EXPECT_NE(lireDossier().size(), attendu(0).size()) << "the temporaries are beside";
            c.finir(jeu);
        } catch (const FileError&) {
        } catch (const FinDuProgramme&) {
        }
        EXPECT_EQ(lireDossier(), attendu(0)) << c.fin;
    }
}

TEST_F(JeuCycle, aTemporaryLostBeforeTheJournalFailsValiderAndKeepsThePreviousFiles) {
    JeuFichiersCycle jeu(dossier, "501", "CMP", kLettres);
    ecrireGeneration(jeu, 1);
    fs::remove(factures / "~FAC501-B.CMP.jeu");
    try {
        jeu.valider();
        FAIL() << "a set with a member missing was put in place";
    } catch (const FileError& e) {
        EXPECT_EQ(e.numero(), ErreurFichierAbsent);
        EXPECT_EQ(e.chemin(), dossier + "\\FAC501-B.CMP");
    }
    EXPECT_EQ(lireDossier(), attendu(0));
}

TEST_F(JeuCycle, badNamesAndAMissingFolderAreRefusedBeforeAnythingIsWritten) {
    struct Cas {
        std::string dossier, cycle, extension, lettres;
        int numero;
        std::string chemin;
    } cas[] = {
        {dossier, "50", "CMP", "A", ErreurNomIncorrect, dossier + "\\FAC50-?.CMP"},
        {dossier, "5O1", "CMP", "A", ErreurNomIncorrect, dossier + "\\FAC5O1-?.CMP"},
        {dossier, "501", "..", "A", ErreurNomIncorrect, dossier + "\\FAC501-?..."},
        {dossier, "501", "C\\P", "A", ErreurNomIncorrect, dossier + "\\FAC501-?.C\\P"},
        {dossier, "501", "CMP", "Ab", ErreurNomIncorrect, dossier + "\\FAC501-b.CMP"},
        {dossier, "501", "CMP", "AA", ErreurNomIncorrect, dossier + "\\FAC501-A.CMP"},
        {"D:\\VBWPKQBT\\absent", "501", "CMP", "AB", ErreurCheminAbsent,
         "D:\\VBWPKQBT\\absent\\FAC501-A.CMP"},
    };
    for (const auto& c : cas) {
        try {
            JeuFichiersCycle jeu(c.dossier, c.cycle, c.extension, c.lettres);
            ADD_FAILURE() << c.cycle << " " << c.extension << " " << c.lettres;
        } catch (const FileError& e) {
            EXPECT_EQ(e.numero(), c.numero) << c.chemin;
            EXPECT_EQ(e.chemin(), c.chemin);
        }
        EXPECT_EQ(lireDossier(), attendu(0)) << c.chemin;
    }
}

TEST_F(JeuCycle, recoveryWithoutACompleteJournalRemovesTheTemporaries) {
    // What a run killed before its journal was whole leaves: temporaries, perhaps a journal cut
    // short. Another cycle's temporaries and an atomic replace's are not this set's.
    ecrire("~FAC501-A.CMP.jeu", "moitié");
    ecrire("~FAC501-H.CMP.jeu", "");
    ecrire("~FAC501.CMP.jeu", "FAC501-A.CMP\r\nFAC501-H.C");
    ecrire("~FAC502-A.CMP.jeu", "autre");
    ecrire("~FAC501-W.CMP.Ab12Cd", "remplacement");
    recupererJeuFichiersCycle(dossier, "501", "CMP");
    Dossier d = attendu(0);
    d["~FAC502-A.CMP.jeu"] = "autre";
    d["~FAC501-W.CMP.Ab12Cd"] = "remplacement";
    EXPECT_EQ(lireDossier(), d);

    recupererJeuxFichiersCycle(dossier, "CMP"); // the start: every cycle of the folder
    d.erase("~FAC502-A.CMP.jeu");
    EXPECT_EQ(lireDossier(), d);
}

// --- Killed for real: a child process writes sets and is stopped with SIGKILL.

enum class Arret { PendantEcriture, MembresDurables, JournalEcrit, ApresA, ApresH, Jamais };

class JeuCycleTue : public JeuCycle {
  protected:
    pid_t enfant = -1;
    int annonces = -1; // the child writes one byte here at each point it reaches

    void TearDown() override {
        if (enfant > 0) {
            ::kill(enfant, SIGKILL);
            ::waitpid(enfant, nullptr, 0);
        }
        if (annonces >= 0) ::close(annonces);
    }

    // The child writes generations from `premiere` on, each put in place, and stops (announces
    // and waits to be killed) at `arret` of generation `premiere`; with Jamais it goes on
    // announcing each generation once it is in place.
    void lancer(int premiere, Arret arret, std::string cycle = "501") {
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        enfant = ::fork();
        ASSERT_GE(enfant, 0);
        if (enfant == 0) {
            ::close(tube[0]);
            ecrivain(tube[1], premiere, arret, cycle);
        }
        ::close(tube[1]);
        annonces = tube[0];
    }

    [[noreturn]] static void ecrivain(int tube, int premiere, Arret arret,
                                      const std::string& cycle) {
        auto annoncer = [tube](bool attendre) {
            if (::write(tube, "!", 1) != 1) ::_exit(4);
            while (attendre) ::pause();
        };
        try {
            for (int g = premiere;; ++g) {
                JeuFichiersCycle jeu("D:\\VBWPKQBT\\factures", cycle, "CMP", kLettres);
                jeu.observer([&](JeuFichiersCycle::Etape e, char l) {
                    using E = JeuFichiersCycle::Etape;
                    bool ici = (arret == Arret::MembresDurables && e == E::MembresDurables) ||
                               (arret == Arret::JournalEcrit && e == E::JournalEcrit) ||
                               (arret == Arret::ApresA && e == E::MembreEnPlace && l == 'A') ||
                               (arret == Arret::ApresH && e == E::MembreEnPlace && l == 'H');
                    if (ici) annoncer(true);
                });
                for (char l : kLettres) {
                    jeu.membre(l).ajouter(contenu(g, l));
                    if (arret == Arret::PendantEcriture && l == 'B') annoncer(true);
                }
                jeu.valider();
                if (arret == Arret::Jamais) annoncer(false);
            }
        } catch (const std::exception&) {
            ::_exit(3);
        }
    }

    // Waits for the child's next announce; false when it ended instead.
    bool annonce() {
        char c;
        return ::read(annonces, &c, 1) == 1;
    }

    void tuer() {
        ::kill(enfant, SIGKILL);
        int statut = 0;
        ::waitpid(enfant, &statut, 0);
        enfant = -1;
        ASSERT_TRUE(WIFSIGNALED(statut)) << "the child ended on its own: " << statut;
    }

    // The announces the killed child made and nobody read yet.
    int annoncesRestantes() {
        int n = 0;
        while (annonce()) ++n;
        ::close(annonces);
        annonces = -1;
        return n;
    }
};

TEST_F(JeuCycleTue, aKillBeforeTheJournalLeavesThePreviousFilesAfterItTheNewOnes) {
    struct Cas {
        Arret arret;
        const char* ou;
        int apres; // the generation the folder holds once recovered
    } cas[] = {
        {Arret::PendantEcriture, "while writing the members", 0},
        {Arret::MembresDurables, "members flushed, no journal", 0},
        {Arret::JournalEcrit, "journal written, nothing renamed", 1},
        {Arret::ApresA, "A renamed, the others not", 1},
        {Arret::ApresH, "every member renamed, journal left", 1},
    };
    for (const auto& c : cas) {
        SetUp(); // back to the previous run's files
        for (const auto& e : fs::directory_iterator(factures))
            if (attendu(0).count(e.path().filename().string()) == 0) fs::remove(e.path());

        lancer(1, c.arret);
        ASSERT_TRUE(annonce()) << c.ou;
        tuer();
        annoncesRestantes();
        if (c.arret == Arret::ApresA) {
            auto d = lireDossier();
            ASSERT_EQ(d.at("FAC501-A.CMP"), contenu(1, 'A')) << "the kill was mid-renames";
            ASSERT_EQ(d.at("FAC501-B.CMP"), contenu(0, 'B')) << "the kill was mid-renames";
        }
        recupererJeuFichiersCycle(dossier, "501", "CMP");
        EXPECT_EQ(lireDossier(), attendu(c.apres)) << c.ou;
    }
}

TEST_F(JeuCycleTue, theNextOpeningOfTheCycleFinishesWhatAKilledRunLeft) {
    lancer(1, Arret::ApresA);
    ASSERT_TRUE(annonce());
    tuer();
    annoncesRestantes();
    JeuFichiersCycle(dossier, "501", "CMP", kLettres).annuler();
    EXPECT_EQ(lireDossier(), attendu(1));

    // The program's start recovers every cycle of the folder.
    lancer(1, Arret::JournalEcrit, "502");
    ASSERT_TRUE(annonce());
    tuer();
    annoncesRestantes();
    recupererJeuxFichiersCycle(dossier, "CMP");
    Dossier d = attendu(1);
    for (char l : kLettres) d["FAC502-" + std::string(1, l) + ".CMP"] = contenu(1, l);
    EXPECT_EQ(lireDossier(), d);
}

TEST_F(JeuCycleTue, killsAtRandomPointsLeaveOneWholeGenerationOnceRecovered) {
    std::mt19937 hasard(20260301);
    std::uniform_int_distribution<int> delai(0, 150000); // microseconds
    int enPlace = 0;                                     // the generation the folder holds
    int suivante = 1;                                    // the first one the next child writes
    for (int essai = 0; essai < 15; ++essai) {
        lancer(suivante, Arret::Jamais);
        ::usleep(useconds_t(delai(hasard)));
        tuer();
        // Every generation the child announced is in place; the one it was writing may be too,
        // if the kill came after its journal.
        int annoncees = annoncesRestantes();
        int acquise = annoncees > 0 ? suivante + annoncees - 1 : enPlace;
        int enCours = suivante + annoncees;
        recupererJeuFichiersCycle(dossier, "501", "CMP");
        Dossier d = lireDossier();
        bool entiere = d == attendu(acquise) || d == attendu(enCours);
        ASSERT_TRUE(entiere) << "try " << essai << ": neither generation " << acquise << " nor "
                             << enCours << " is there whole";
        enPlace = d == attendu(acquise) ? acquise : enCours;
        suivante = enCours + 1;
    }
}

} // namespace
} // namespace pyl
