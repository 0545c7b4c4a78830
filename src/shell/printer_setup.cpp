/*
 * Drives the current printer to a Courier face at the requested size, then judges the result by
 * reading the size back. PrepareImprimante tries a plain Courier, falls back on Courier New when
 * that is missing or comes out too large, and warns if neither fits. The statements that change
 * the printer run through MiseEnPlace::garde, which retries, skips or ends the program, while
 * piege records the step for the grave-error box.
 */
#include "shell/printer_setup.h"

#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/print/printers.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "platform/ui/ui.h"
#include "shell/programme.h"

#include <optional>

namespace pyl {

namespace {

// The first font of the printer's list whose upper-cased name holds COURIER, holds NEW or not
// as asked, and never EURO.
std::optional<std::string> premiereCourier(const std::vector<std::string>& polices, bool nouvelle) {
    for (const auto& nom : polices) {
        std::string m = majuscules(nom);
        bool courier = m.find("COURIER") != std::string::npos;
        bool neuve = m.find("NEW") != std::string::npos;
        bool euro = m.find("EURO") != std::string::npos;
        // With nouvelle false, "Courier New" fails on neuve == nouvelle and the search goes on to
        // a plain "Courier"; list order settles ties.
        if (courier && neuve == nouvelle && !euro) return nom;
    }
    return std::nullopt;
}

class MiseEnPlace {
  public:
    MiseEnPlace(Ui& ui, std::string& piege) : ui_(ui), piege_(piege) {}

    // Runs one printer statement under the set-up's fault rules.
    template <class Instruction> void garde(Instruction&& instruction) {
        // Passes are counted from 1 and the count rises on any retry. With a limit of 3, error 70
        // shows the box on passes 1 and 2 and becomes grave on pass 3.
        for (int verrous = 1;; ++verrous) {
            try {
                instruction();
                return;
            } catch (const PrinterError& e) {
                int n = e.numero();
                // Returning here looks like success to the caller, so results set inside
                // instruction keep their earlier value.
                if (n == 75) return;
                if (n == 70 && verrous < kEssaisVerrou) {
                    ui_.msgBox("Fichier ou Dossier réservé"_w, {.icon = MsgBoxIcon::Critical});
                    continue;
                }
                if (n == ErreurDelaiImprimante || n == ErreurPapier || n == ErreurPeripherique ||
                    n == ErreurImprimante) {
                    ui_.msgBox("Imprimante !!!! " + nombreTexte(n) + " " + e.texte(),
                               {.icon = MsgBoxIcon::Critical});
                    if (sansBlancs(ui_.inputBox("Pour ABANDONNER appuyer sur * ")) == "*") {
                        fermerTousLesFichiers();
                        ui_.endProgram();
                    }
                    continue;
                }
                ui_.msgBox("Police-Erreur grave " + nombreTexte(n) + "\r\n" + e.texte() +
                           "\r\npiege$ = " + piege_);
                fermerTousLesFichiers();
                ui_.endProgram();
            }
        }
    }

  private:
    Ui& ui_;
    std::string& piege_;
};

} // namespace

void PrepareImprimante(Ui& ui, Printers& imprimantes, std::string_view orientation,
                       std::string_view taille, std::string& piege) {
    MiseEnPlace m(ui, piege);
    Printer* imprimante = nullptr;
    m.garde([&] { imprimante = &imprimantes.current(); });
    // Still null when error 75 was passed over: there is no printer to set, so nothing more is
    // done.
    if (!imprimante) return;
    Printer& imp = *imprimante;

    m.garde([&] { imp.endDoc(); });
    m.garde([&] { imp.setFontBold(false); });
    std::string ligne3 = majuscules(orientation);
    // Anything but H prints in portrait, but the size limits below apply to an explicit V or H;
    // with another answer the first plain Courier is accepted at whatever size it gives.
    bool portrait = ligne3 == "V", paysage = ligne3 == "H";
    Orientation sens = paysage ? Orientation::Landscape : Orientation::Portrait;
    piege = "X1";
    double demandee = valeurNumerique(taille);
    piege = "X2";
    double obtenue = 0;
    std::vector<std::string> polices;
    m.garde([&] { polices = imp.fonts(); });

    bool acceptee = false;
    if (auto courier = premiereCourier(polices, false)) {
        m.garde([&] { imp.setFontName(*courier); });
        m.garde([&] { imp.setOrientation(sens); });
        m.garde([&] { imp.setFontSize(demandee); });
        obtenue = imp.fontSize();
        // A small size is refused when it comes out above the limit: V asking 7 and getting 8
        // fails, while 6 giving 7 passes, and so does 9 giving 10.
        acceptee = !(portrait && demandee <= 7 && obtenue > 7) &&
                   !(paysage && demandee <= 8 && obtenue > 8);
    }
    if (!acceptee) {
        piege = "X3";
        auto courierNew = premiereCourier(polices, true);
        piege = "Y1";
        if (courierNew) {
            piege = "Y2";
            m.garde([&] { imp.setFontName(*courierNew); });
            piege = "Y3";
            m.garde([&] { imp.setOrientation(sens); });
            piege = "Y4";
            // A zero size becomes 8 for Courier New, and the warning then quotes 8 as the size
            // asked.
            if (demandee == 0) demandee = 8;
            piege = "Y5";
            m.garde([&] { imp.setFontSize(demandee); });
            piege = "Y6";
            obtenue = imp.fontSize();
            piege = "Y7";
            acceptee = !(portrait && demandee <= 7.5 && obtenue > 7.5) &&
                       !(paysage && demandee <= 8.5 && obtenue > 8.5);
        }
        piege = "Y11";
    }
    piege = "X4";
    if (!acceptee) {
        ui.msgBox("Police " + imp.fontName() + " Taille demandée "_w + nombreTexte(demandee) +
                  "  Taille obtenue " + nombreTexte(obtenue) +
                  " Aucune police courier adaptée !!!!!!!"_w);
        return;
    }
    piege = "X5";
}

void PrepareImprimante(Programme& p, std::string_view orientation, std::string_view taille) {
    std::string piege;
    PrepareImprimante(p.ui, p.imprimantes, orientation, taille, piege);
}

} // namespace pyl
