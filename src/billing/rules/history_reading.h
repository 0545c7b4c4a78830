// The history reading of the pre-billing: every billable day of a retained dossier, on or
// before the date limit, becomes one 29-character `ActeHistorique` appended to the dossier's
// entry of `ActesDossier`, month by month from the oldest, slot by slot in file order, day by
// day. Record: section (2), year (4), month (2), day (2), 4 blanks, kind left-aligned in 3, "T",
// "2" when the slot's previous act was the day before else "1", the S/E marker, a blank, the
// slot number left-aligned in 4, 4 blanks.
#pragma once

#include "billing/rules/dossier_selection.h"
#include "records/attendance_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurActeHistorique = 29;

struct OptionsHistorique {
    std::int32_t DateLimite = 0;
    std::string SectionsChoisies;   // two characters a section; empty for all sections
    std::string SectionSansForfait; // two characters; empty keeps S and E days in their slot's
    int NombreSections = 1;
};

class LectureHistoriques {
  public:
    // ActesDossier is the run's table, indexed 0 to the dossier count (grown to it if shorter).
    LectureHistoriques(const DossiersRetenus& retenus, OptionsHistorique options,
                       std::vector<std::string>& ActesDossier);

    // The slots of one month in file order; slot s is fiches[s - 1].
    void mois(int annee, int mois, const std::vector<FichePresence>& fiches);

  private:
    bool sectionChoisie(int section) const;
    void fiche(int annee, int mois, std::size_t numeroFiche, const FichePresence& fiche);

    const DossiersRetenus& retenus_;
    OptionsHistorique options_;
    std::vector<int> sectionsChoisies_;
    std::vector<std::string>& ActesDossier_;
};

// One record; `section` is already the two characters it writes.
std::string composeActeHistorique(std::string_view section, std::int32_t dateAaaammjj,
                                  const TraitementCode& traitement, bool suitLaVeille,
                                  std::size_t numeroFiche);

} // namespace pyl
