// Which dossiers a pre-billing bills. Phase I walks the attendance months from the oldest, one
// month at a time, and retains every dossier of the chosen range (and of the run's dossier
// count) that has a billable day on or before the date limit; billed days ("F") never retain.
// The re-billing rows of `refactur` then add the dossiers of acts to bill again and give the
// records of FAC<cycle>-R. `ListeDossiers` holds 5-digit numbers: first Phase I's dossiers in
// increasing order, then those of the re-billing rows in row order.
#pragma once

#include "billing/rules/pre_billing_parameters.h"
#include "records/attendance_file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

// The run's retained dossiers: DossierRetenu indexed 0 to NombreDossiers, all 0 at the start.
class DossiersRetenus {
  public:
    explicit DossiersRetenus(std::int32_t NombreDossiers);

    std::int32_t NombreDossiers() const { return std::int32_t(DossierRetenu.size()) - 1; }
    std::int32_t NombreDossiersRetenus() const { return std::int32_t(ListeDossiers.size()); }
    // False outside 1 to NombreDossiers.
    bool estRetenu(std::int32_t dossier) const;

    std::vector<std::uint8_t> DossierRetenu;
    std::vector<std::string> ListeDossiers;
};

// Phase I, fed month by month. `nouveauDossier` is called once for each dossier as it becomes
// retained, in reading order (the run reads the dossier's patient file there); what it throws
// goes up to the caller.
class SelectionPhaseI {
  public:
    using NouveauDossier = std::function<void(std::int32_t dossier)>;

    SelectionPhaseI(DossiersRetenus& retenus, BornesDossiers bornes, std::int32_t DateLimite,
                    NouveauDossier nouveauDossier);

    // The slots of one month in file order.
    void mois(int annee, int mois, const std::vector<FichePresence>& fiches);
    // After the last month: the retained dossiers into ListeDossiers, in increasing order.
    void terminer();

  private:
    void fiche(int annee, int mois, const FichePresence& fiche);

    DossiersRetenus& retenus_;
    BornesDossiers bornes_;
    std::int32_t DateLimite_;
    NouveauDossier nouveauDossier_;
};

// "00042": the last five digits of 100000 + the dossier number.
std::string numeroDossierListe(std::int32_t dossier);

// One `CleRefacturation` record of FAC<cycle>-R (16 characters, no line end): the dossier
// number left-aligned in 5, a blank, and the DDMMYYYY date as "DD-MM-YYYY". A short date keeps
// its place blank, so the records stay 16 characters apart.
std::string composeCleRefacturation(std::int32_t dossier, std::string_view dateJjmmaaaa);

// A re-billing row naming a dossier past the run's dossier count: it has no dossier to bill.
struct RefacturationIgnoree {
    std::size_t ligne = 0; // grid row, the title being row 0
    std::int32_t dossier = 0;
    std::string message; // for form1.List1
};

struct Refacturations {
    std::string texteFacR; // the whole text of FAC<cycle>-R, possibly empty
    std::vector<RefacturationIgnoree> ignorees;
};

// The rows of `refactur` after its title row (columns: dossier, DDMMYYYY date, tiers-payant,
// caisse, cycle; missing cells read empty). A row is taken when its tiers-payant is blank and
// its dossier lies within the bounds; a taken row's dossier not yet retained is retained and
// appended to ListeDossiers.
Refacturations lireRefacturations(const std::vector<std::vector<std::string>>& lignes,
                                  const BornesDossiers& bornes, DossiersRetenus& retenus);

} // namespace pyl
