/*
 * Throws chosen errors inside RoutineErreurs and checks which box appears, whether the program
 * ends and whether the statement is skipped or tried again. A ReglesErreurs value selects the
 * treatment, and a test's own box function prints the fields of the fault so that a plain string
 * comparison covers them. The expected messages are given to the scripted Ui before the faulty
 * statement runs. A fatal error shows as ProgrammeTermine; otherwise instruction returns true when
 * the statement completed and false when it was passed over.
 */
#include "shell/error_routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/print/printer.h"
#include "records/attendance_file.h"
#include "records/patient_file.h"
#include "support/scripted_ui.h"
#include "support/temporary_drives.h"
#include "support/test_support.h"

using namespace pyl;
namespace fs = std::filesystem;

namespace {

// A fatal box that shows every word the routine gives it.
std::string boiteEssai(const FauteGrave& f) {
    // The layout is "<piege|chemin> numero description / procedure". An empty piege or chemin
    // leaves its side of the bar blank, so "<7|>" means marker 7 and no path.
    return "<" + std::string(f.piege) + "|" + std::string(f.chemin) + "> " +
           std::to_string(f.numero) + " " + std::string(f.description) + " / " +
           std::string(f.procedure);
}

// Fields left out keep their defaults: under these rules an access error is passed over, while a
// printer error is fatal.
constexpr ReglesErreurs kRegles{.procedure = "Essai", .boiteFatale = boiteEssai};

struct Routine {
    test::DossierTemporaire dossier;
    // Drive D is the temporary folder itself, so dossier must be declared, and therefore built,
    // before this member.
    test::LecteursTemporaires lecteurs{{'D', dossier.chemin()}};
    test::ScriptedUi ui;

    Routine() {
        // The hook closes the open files at the end of the program, which the tests then observe
        // through ouvert().
        ui.avantFin = [] { fermerTousLesFichiers(); };
    }
    // A file of this program left open, which the end must close.
    OpenFile ouvert() { return OpenFile("D:\\ouvert.txt", Acces::LectureEcriture); }
};

} // namespace

TEST(RoutineErreurs, everyErrorOfTheFamilyAndEveryStdExceptionEndsInTheFatalBox) {
    // A FileError carries its own number. Of the standard exceptions, bad_alloc gives 7,
    // out_of_range 9 and the invalid_argument case 5, the last two with their what() text as
    // description. The detail "plus de 7 segments" given to ErreurDossier does not reach the box.
    struct Cas {
        const char* quoi;
        std::function<void()> faute;
        std::string boite;
    } cas[] = {
        {"file", [] { throw FileError(ErreurFinDeFichier, "D:\\t\\code.qbt"); },
         "<7|D:\\t\\code.qbt> 62 Entrée au-delà de la fin du fichier / Essai"_w},
        {"patient file",
         [] { throw ErreurDossier(ErreurIndice, "D:\\d\\ZDO00001.CMP", "plus de 7 segments"); },
         "<7|D:\\d\\ZDO00001.CMP> 9 L'indice n'appartient pas à la sélection / Essai"_w},
        {"attendance file", [] { throw FichierPresenceEndommage("D:\\b\\AD202403.CMP"); },
         "<7|D:\\b\\AD202403.CMP> 62 Entrée au-delà de la fin du fichier / Essai"_w},
        {"printer", [] { throw PrinterError(ErreurPapier); },
         "<7|> 27 Plus de papier dans l'imprimante / Essai"},
        {"out of memory", [] { throw std::bad_alloc(); }, "<7|> 7 Mémoire insuffisante / Essai"_w},
        {"index", [] { throw std::out_of_range("TableTeletrans hors limites"); },
         "<7|> 9 TableTeletrans hors limites / Essai"},
        {"other", [] { throw std::invalid_argument("fiche de 12 octets"); },
         "<7|> 5 fiche de 12 octets / Essai"},
    };
    for (const auto& c : cas) {
        // A new fixture for each case keeps the message script and the open file of one fault from
        // reaching the next.
        Routine r;
        OpenFile fichier = r.ouvert();
        RoutineErreurs erreurs(r.ui, kRegles);
        erreurs.piege = "7";
        r.ui.message(c.boite).icone(MsgBoxIcon::Critical);
        // The statement is given no path, so the box takes the one carried by the exception, or
        // leaves it blank when the exception has none, as for the printer.
        EXPECT_THROW(erreurs.instruction("", c.faute), ProgrammeTermine) << c.quoi;
        EXPECT_FALSE(fichier.ouvert()) << c.quoi;
        r.ui.verifierTermine();
    }
}

TEST(RoutineErreurs, thePathInUseIsTheStatementsUnlessItHasNone) {
    Routine r;
    RoutineErreurs erreurs(r.ui, kRegles);
    r.ui.message("<|D:\\masque.QBT> 53 Fichier introuvable / Essai");
    // Two paths compete here: D:\masque.QBT from the statement and D:\autre from the exception.
    // The box shows the first.
    EXPECT_THROW(erreurs.instruction("D:\\masque.QBT",
                                     [] { throw FileError(ErreurFichierAbsent, "D:\\autre"); }),
                 ProgrammeTermine);
}

TEST(RoutineErreurs, whatTheRulesPassOverIsSkippedAndTheHandlerGoesOn) {
    // The image case shows the path followed directly by piege, so "D:\bgup5.jpg" and "5" give
    // "D:\bgup5.jpg5". The access case shows nothing, and verifierTermine checks that the expected
    // messages were used up.
    struct Cas {
        ReglesErreurs regles;
        int numero;
        std::optional<std::string> message; // none: nothing is shown
    } cas[] = {
        {kRegles, ErreurAcces, std::nullopt},
        {{.procedure = "Essai", .boiteFatale = boiteEssai, .imagePassee = true},
         ErreurImageIncorrecte,
         "D:\\bgup5.jpg5"},
        {{.procedure = "Essai", .boiteFatale = boiteEssai, .imprimanteVerifiee = true},
         ErreurImprimante,
         "Vérifier imprimante"_w},
    };
    for (const auto& [regles, numero, message] : cas) {
        Routine r;
        RoutineErreurs erreurs(r.ui, regles);
        erreurs.piege = "5";
        if (message) r.ui.message(*message);
        // The lambda picks the exception type from the number, because a printer fault is thrown
        // as PrinterError and the other two as FileError.
        bool fait = erreurs.instruction("D:\\bgup5.jpg", [n = numero] {
            if (n == ErreurImprimante) throw PrinterError(n);
            throw FileError(n, "D:\\bgup5.jpg");
        });
        EXPECT_FALSE(fait) << numero;
        r.ui.verifierTermine();
    }
}

TEST(RoutineErreurs, whatTheRulesDoNotPassOverIsFatal) {
    Routine r;
    // The access error skipped under kRegles becomes fatal once accesPasse is false.
    RoutineErreurs erreurs(r.ui,
                           {.procedure = "Essai", .boiteFatale = boiteEssai, .accesPasse = false});
    r.ui.message("<|D:\\x> 75 Erreur d'accès au chemin ou au fichier / Essai"_w);
    EXPECT_THROW(erreurs.instruction("", [] { throw FileError(ErreurAcces, "D:\\x"); }),
                 ProgrammeTermine);
    r.ui.message("<|D:\\x> 482 Erreur d'imprimante / Essai");
    // PrinterError is given no path, yet the box shows D:\x because the statement names it.
    EXPECT_THROW(erreurs.instruction("D:\\x", [] { throw PrinterError(ErreurImprimante); }),
                 ProgrammeTermine);
}

TEST(RoutineErreurs, aMissingFileHasTheNotFoundBoxWhereTheRulesGiveOne) {
    // A missing file and a missing folder have different numbers but must give the same box.
    for (int numero : {ErreurFichierAbsent, ErreurCheminAbsent}) {
        Routine r;
        OpenFile fichier = r.ouvert();
        RoutineErreurs erreurs(
            r.ui, {.procedure = "Form1.Form_Load", .boiteFatale = boiteEssai, .absentAPart = true});
        // The marker is appended to the procedure name without a space, which is why the text ends
        // in "Form_Load4".
        erreurs.piege = "4";
        r.ui.message("Fichier ou répertoire D:\\bandeau2.bmp absent.\r\n"_w
                     "- Programme : pyl.exe\r\n- Procedure : Form1.Form_Load4");
        EXPECT_THROW(erreurs.instruction("D:\\bandeau2.bmp",
                                         [=] { throw FileError(numero, "D:\\bandeau2.bmp"); }),
                     ProgrammeTermine);
        EXPECT_FALSE(fichier.ouvert());
    }
}

TEST(RoutineErreurs, aLockHeldElsewhereIsAnnouncedAndTheStatementTriedAgain) {
    Routine r;
    RoutineErreurs erreurs(r.ui, kRegles);
    int essais = 0;
    // Fails on tries 1 and 2 and succeeds on try 3, so essais ends at 3 after two messages.
    auto deuxFoisVerrouille = [&] {
        if (++essais <= 2) throw FileError(ErreurVerrou, "D:\\tables\\qertrans.QBT");
    };
    for (int i = 0; i < 2; ++i)
        r.ui.message("Dossier réservé D:\\tables\\qertrans.QBT \r\n"_w
                     "- Programme : pyl.exe\r\n- Procedure : Essai");
    EXPECT_TRUE(erreurs.instruction("", deuxFoisVerrouille));
    EXPECT_EQ(essais, 3);

    // A procedure waits for its own locks: one that still escapes it is not tried again.
    essais = 0;
    r.ui.message("<|D:\\tables\\qertrans.QBT> 70 Permission refusée / Essai"_w);
    // With procedure instead of instruction, the same lock error goes straight to the fatal box
    // after a single try.
    EXPECT_THROW(erreurs.procedure(deuxFoisVerrouille), ProgrammeTermine);
    EXPECT_EQ(essais, 1);
}
