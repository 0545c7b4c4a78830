// Monthly attendance files `AD<yyyy><mm>`: runs of 38-byte `FichePresence` slots (dossier number
// in 1-5, section in 6-7, one code a day in 8-38) without separators. Slot s starts at byte
// (s - 1) x 38 + 1 and keeps its number for life: act lines carry it so that marking reaches it
// directly. A month whose file is missing is created empty and has no slot. A length that is
// not a multiple of 38 is a damaged file (FichierPresenceEndommage). Locked files (error 70) are
// tried again through the caller's warning, as lock_retry.h does; other file errors go up.
#pragma once

#include "platform/files/file_error.h"
#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/text/numbered_error.h"
#include "records/data_paths.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurFichePresence = 38;
inline constexpr int kJoursFichePresence = 31;

// The date yyyymmdd a reader gives to day `jour` of a month, without checking the calendar.
inline std::int32_t dateJourPresence(int annee, int mois, int jour) {
    return annee * 10000 + mois * 100 + jour;
}

struct FichePresence {
    std::string texte; // the 38 bytes as stored

    // Characters 1-5 as a number; 0 for an empty slot (blank or zeros). Readers also pass over
    // a number above the run's dossier count.
    int numeroDossier() const;
    // Characters 6-7; a value below 1 or above the centre's count reads 1, and so does every
    // slot of a centre with one section.
    int section(int NombreSections) const;
    // Day 1 to 31 (character 7 + jour).
    char code(int jour) const;
    void changerCode(int jour, char code);
};

// What a day code gives an act: its kind ("0", "-9", "-1", "-2") and its marker (' ', '1' for
// S, '2' for E). Only P X G R N W S E are billable; the test is case-sensitive, and "F" (already
// billed) is not.
struct TraitementCode {
    std::string_view genre;
    char marqueur = ' ';
};
std::optional<TraitementCode> traitementCode(char code);
inline bool estCodeFacturable(char code) {
    return traitementCode(code).has_value();
}

// A month file whose length is not a whole number of slots: error 62, as its last slot, cut
// short, reads past the end of the file.
class FichierPresenceEndommage : public ErreurNumerotee {
  public:
    explicit FichierPresenceEndommage(const std::string& chemin);
    // "Erreur très grave fichier " + the path.
    std::string message() const;
};

// The slots of a month's content, in file order.
std::vector<FichePresence> decouperFiches(std::string_view contenu, const std::string& chemin);

// The whole month under a shared read (created empty when missing), then closed.
std::vector<FichePresence> lireMoisPresence(const std::string& chemin,
                                            const AvertissementVerrou& avertir);

// A month file held read-write under its lock, for the changes of marking and unmarking: each
// write is one slot, in place, so days typed meanwhile in other slots are never overwritten.
// The slots are read once, when the lock is taken: while it is held nobody else writes them.
class MoisPresenceVerrouille {
  public:
    // Waits through `avertir` while another workstation holds the file; missing: created empty.
    MoisPresenceVerrouille(const std::string& chemin, const AvertissementVerrou& avertir);

    const std::string& chemin() const { return fichier_.chemin(); }
    std::size_t nombreFiches() const;
    std::vector<FichePresence> lireFiches() const;
    // Slot s (from 1); past the last slot (or s = 0) an empty text, which reads as blank.
    FichePresence lireFiche(std::size_t s) const;
    // Writes the 38 bytes of slot s, which must exist (std::out_of_range otherwise);
    // std::invalid_argument for a text of another length.
    void ecrireFiche(std::size_t s, const FichePresence& fiche);
    // Sets days premierJour..dernierJour of slot s to `code` and writes the slot, when the slot
    // exists and still belongs to `dossier`; false (nothing written) otherwise.
    bool changerJours(std::size_t s, int dossier, int premierJour, int dernierJour, char code);
    void fermer() { fichier_.fermer(); }

  private:
    OpenFile fichier_;
    std::string contenu_; // the file as it stands, the writes made through this object included
};

} // namespace pyl
