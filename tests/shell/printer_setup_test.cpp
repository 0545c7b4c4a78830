/*
 * Runs PrepareImprimante on a recording printer and reads back the font, size and orientation it
 * was left with. Device faults are planted with failNext and the resulting boxes scripted
 * beforehand. The last argument is a step marker the function updates as it goes: it ends at X5,
 * or X4 after the font warning, and the fatal box quotes it. The fault's number decides what
 * follows: a retry, the printer's own face kept, or the end of the program.
 */
#include <gtest/gtest.h>

#include "platform/print/recording_printer.h"
#include "platform/text/windows1252.h"
#include "shell/printer_setup.h"
#include "support/scripted_ui.h"

#include <optional>

using namespace pyl;
using test::ScriptedUi;

namespace {

// Sizes are passed with their leading space, as " 7", so the box shows two spaces before the
// number.
std::string avertissement(std::string_view police, std::string_view demandee,
                          std::string_view obtenue) {
    return "Police " + std::string(police) + " Taille demandée "_w + std::string(demandee) +
           "  Taille obtenue " + std::string(obtenue) + " Aucune police courier adaptée !!!!!!!"_w;
}

} // namespace

TEST(PrepareImprimante, choosesTheFirstCourierThatGivesTheSizeWithinItsTolerance) {
    // The list holds the sizes a face can give; one without a list gives the size asked, as
    // Courier New does for 7 and 8 below. The Euro face is there to be passed over, even when it
    // comes first.
    FontFace courier8{fontFace("Courier", {8, 10})}, courier10{fontFace("Courier", {10})},
        courier12{fontFace("Courier", {12})}, courierNew{fontFace("Courier New")},
        courierNew10{fontFace("Courier New", {10})}, euro{fontFace("Courier New Euro")},
        arial{fontFace("Arial")};
    auto portrait = Orientation::Portrait, paysage = Orientation::Landscape;
    auto trop = avertissement("Courier New", " 7", " 10"),
         aucune = avertissement("Arial", " 8", " 0");
    struct Cas {
        const char* quoi;
        std::vector<FontFace> polices;
        // ligne3 is the orientation answer, where h or H means landscape and an empty answer
        // portrait. ligne4 is the size asked. An empty size is not the same as 8: with the same
        // two faces, 8 settles for Courier at 10, while empty moves on to Courier New at 8.
        std::string ligne3, ligne4, police;
        double taille;
        Orientation orientation;
        std::optional<std::string> message;
    } cas[] = {
        {"Courier gives 8", {euro, courier8, courierNew}, "V", "8", "Courier", 8, portrait, {}},
        {"Courier at 10", {courier10, euro, courierNew}, "V", "7", "Courier New", 7, portrait, {}},
        // The tolerance applies to sizes asked up to 7 (8 in landscape) only.
        {"portrait, 8 asked", {courier10, courierNew}, "V", "8", "Courier", 10, portrait, {}},
        {"landscape, 9 asked", {courier12}, "h", "9", "Courier", 12, paysage, {}},
        {"no orientation answer", {courier12}, "", "7", "Courier", 12, portrait, {}},
        {"no size asked", {courier10, courierNew}, "V", "", "Courier New", 8, portrait, {}},
        {"too big", {courier10, courierNew10}, "V", "7", "Courier New", 10, portrait, trop},
        {"no Courier face", {arial, euro}, "H", "8", "Arial", 10, portrait, aucune},
    };
    for (const auto& c : cas) {
        RecordingPrinters imprimantes;
        RecordingPrinter& imp = imprimantes.add("Imprimante du poste", c.polices);
        // Bold type and an unfinished document are left behind on purpose: the preparation must
        // clear the one and end the other.
        imp.setFontBold(true);
        imp.printLine("en cours");
        ScriptedUi ui;
        if (c.message) ui.message(*c.message);
        std::string piege;
        PrepareImprimante(ui, imprimantes, c.ligne3, c.ligne4, piege);
        EXPECT_EQ(imp.fontName(), c.police) << c.quoi;
        EXPECT_EQ(imp.fontSize(), c.taille) << c.quoi;
        EXPECT_EQ(imp.orientation(), c.orientation) << c.quoi;
        EXPECT_FALSE(imp.fontBold()) << c.quoi;
        EXPECT_FALSE(imp.documentInProgress()) << c.quoi;
        // The pending document is closed and kept, not thrown away.
        EXPECT_EQ(imp.documents().size(), 1u) << c.quoi;
        EXPECT_EQ(piege, c.message ? "X4" : "X5") << c.quoi;
    }
}

TEST(PrepareImprimante, aDeviceFaultIsTriedAgainUntilTheUserGivesUpWithAStar) {
    RecordingPrinters imprimantes;
    RecordingPrinter& imp = imprimantes.add("Imprimante du poste");
    // Two faults for two rounds of boxes; the third attempt succeeds.
    imp.failNext(ErreurPapier, 2);
    ScriptedUi ui;
    // Anything but a star means try again, even an empty answer.
    for (auto reponse : {"non", ""}) {
        ui.message("Imprimante !!!!  27 Plus de papier dans l'imprimante")
            .icone(MsgBoxIcon::Critical);
        ui.saisie("Pour ABANDONNER appuyer sur * ").tape(reponse);
    }
    std::string piege;
    PrepareImprimante(ui, imprimantes, "V", "10", piege);
    EXPECT_EQ(imp.fontName(), "Courier");
    EXPECT_EQ(imp.fontSize(), 10);

    // One fault is enough, since the star ends the program before another attempt.
    imp.failNext(ErreurImprimante);
    ui.message("Imprimante !!!!  482 Erreur d'imprimante").icone(MsgBoxIcon::Critical);
    ui.saisie("Pour ABANDONNER appuyer sur * ").tape("*");
    EXPECT_THROW(PrepareImprimante(ui, imprimantes, "V", "10", piege), ProgrammeTermine);
}

TEST(PrepareImprimante, otherFaultsAreFatalWithTheStepMarkerAndALockIsRetried) {
    RecordingPrinters imprimantes;
    RecordingPrinter& imp = imprimantes.add("Imprimante du poste");
    ScriptedUi ui;
    std::string piege;

    // The three faults below are planted at the same point, so only the error number explains the
    // different outcomes.
    imp.failNext(70, 1, 2); // the face's selection
    ui.message("Fichier ou Dossier réservé"_w).icone(MsgBoxIcon::Critical);
    PrepareImprimante(ui, imprimantes, "V", "10", piege);
    EXPECT_EQ(imp.fontName(), "Courier");

    // Starting from Arial shows that the selection was skipped: a retry would have ended on
    // Courier, as above.
    imp.setFontName("Arial");
    imp.failNext(75, 1, 2); // passed over: the face stays the printer's
    PrepareImprimante(ui, imprimantes, "V", "10", piege);
    EXPECT_EQ(imp.fontName(), "Arial");
    ui.verifierTermine();

    imp.failNext(ErreurObjetImprimante, 1, 2);
    // The marker X2 tells which step failed.
    ui.message("Police-Erreur grave  424\r\nObjet requis\r\npiege$ = X2");
    EXPECT_THROW(PrepareImprimante(ui, imprimantes, "V", "10", piege), ProgrammeTermine);
}
