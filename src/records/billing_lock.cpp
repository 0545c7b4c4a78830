/*
 * Takes the lock file and writes this workstation and the time into it or, when it is held
 * elsewhere, reads those two lines from the holder. After construction exactly one of verrou_ and
 * occupation_ is set, so callers test tenu() before starting work.
 */
#include "records/billing_lock.h"

#include "platform/files/clock.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/dates.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

std::string heureMinute(const Horodatage& instant) {
    return heureSysteme(instant).substr(0, 5);
}

// A line not there yet leaves its field empty, and the message is still built.
OccupationFacturation lireOccupation(const std::string& chemin) {
    auto lignes = decouperLignes(lireContenuVerrou(chemin));
    OccupationFacturation occupation;
    if (!lignes.empty()) occupation.poste = lignes[0];
    if (lignes.size() > 1) occupation.depuis = lignes[1];
    return occupation;
}

} // namespace

std::string OccupationFacturation::message() const {
    return "Une opération de facturation est en cours sur le poste "_w + poste + " depuis " +
           depuis + "\r\n" + "Réessayez quand elle sera terminée."_w;
}

std::string cheminVerrouFacturation(std::string_view racine, std::string_view extension) {
    std::string chemin(racine);
    if (chemin.empty() || (chemin.back() != '\\' && chemin.back() != '/')) chemin += '\\';
    return chemin + "verroufac." + std::string(extension);
}

VerrouFacturation::VerrouFacturation(std::string_view racine, std::string_view extension,
                                     std::string_view poste) {
    std::string chemin = cheminVerrouFacturation(racine, extension);
    try {
        verrou_.emplace(chemin);
    } catch (const FileError& e) {
        // Only the lock error means another holder; anything else goes up to the caller.
        if (e.numero() != ErreurVerrou) throw;
        occupation_ = lireOccupation(chemin);
        return;
    }
    // Written once the lock is held, so a refused workstation leaves the holder's lines alone.
    verrou_->ecrireContenu(std::string(poste) + "\r\n" + heureMinute(horloge().maintenant()) +
                           "\r\n");
}

void VerrouFacturation::liberer() noexcept {
    // Destroys the lock object; a second call does nothing.
    verrou_.reset();
}

} // namespace pyl
