/*
 * Runs the handlers' statements and turns an error that escapes them into a skipped statement or
 * the end of the program. instruction and procedure record the path and differ in how many tries a
 * lock gets; executer makes the shared decision on the error, and erreurGrave is the exit for what
 * no rule lets pass.
 */
#include "shell/error_routine.h"

#include <new>
#include <stdexcept>

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/print/printer.h"
#include "platform/text/numbered_error.h"
#include "platform/text/windows1252.h"
#include "platform/ui/picture.h"
#include "shell/messages.h"

namespace pyl {

bool RoutineErreurs::instruction(std::string_view chemin, const std::function<void()>& f) {
    chemin_ = std::string(chemin);
    return executer(f, kEssaisVerrou);
}

bool RoutineErreurs::procedure(const std::function<void()>& f, std::string_view chemin) {
    chemin_ = std::string(chemin);
    return executer(f, 1);
}

AvertissementVerrou RoutineErreurs::avertissementVerrou() const {
    // The qualifier is needed because the member of the same name hides the free function.
    return pyl::avertissementVerrou(ui_, regles_.procedure);
}

bool RoutineErreurs::executer(const std::function<void()>& f, int essaisVerrou) {
    try {
        // After a lock f runs again from its beginning, so it must tolerate being repeated.
        reessayerSiVerrouille(f, avertissementVerrou(), essaisVerrou);
        return true;
    } catch (const ErreurNumerotee& e) {
        // A statement over several files names the one that failed.
        if (chemin_.empty()) chemin_ = e.chemin();
        const int n = e.numero();
        // With accesPasse off, error 75 falls through to the fatal box at the end, as do the cases
        // below when their flag is off.
        if (n == ErreurAcces && regles_.accesPasse) return false;
        if (n == ErreurImageIncorrecte && regles_.imagePassee) {
            ui_.msgBox(chemin_ + piege);
            return false;
        }
        if (n == ErreurImprimante && regles_.imprimanteVerifiee) {
            ui_.msgBox("Vérifier imprimante"_w);
            return false;
        }
        if ((n == ErreurFichierAbsent || n == ErreurCheminAbsent) && regles_.absentAPart) {
            ui_.msgBox(messageAbsent(chemin_, regles_.procedure) + piege);
            fermerTousLesFichiers();
            ui_.endProgram();
        }
        erreurGrave(n, descriptionErreur(n), chemin_);
    } catch (const std::bad_alloc&) {
        erreurGrave(ErreurMemoire, descriptionErreur(ErreurMemoire), chemin_);
    } catch (const std::out_of_range& e) {
        // out_of_range and length_error derive from std::exception, so they must be caught before
        // it to get the index number.
        erreurGrave(ErreurIndice, e.what(), chemin_);
    } catch (const std::length_error& e) {
        erreurGrave(ErreurIndice, e.what(), chemin_);
    } catch (const std::exception& e) {
        erreurGrave(ErreurAppel, e.what(), chemin_);
    }
}

void RoutineErreurs::erreurGrave(int numero, std::string_view description,
                                 std::string_view chemin) {
    ui_.msgBox(regles_.boiteFatale({numero, description, piege, chemin, regles_.procedure}),
               {.icon = regles_.iconeFatale});
    fermerTousLesFichiers();
    ui_.endProgram();
}

AvertissementVerrou avertissementVerrou(Ui& ui, std::string_view procedure) {
    // The returned function owns a copy of the procedure name but only refers to ui, which must
    // outlive it.
    return [&ui, procedure = std::string(procedure)](const FileError& e) {
        ui.msgBox(messageDossierReserve(e.chemin(), procedure));
    };
}

} // namespace pyl
