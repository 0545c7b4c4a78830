// The second patient store under `CheminDonnees`\ultimat0, written by other programs of the suite
// and only read here: per dossier a record archive `zoe` (identity fields and coverage lines as a
// one-column run of counts and values) and an act history `zul` (16 columns, a row an act). Both
// are grid archives (platform/grid/grid_archive.h) read in memory; an archive that is no ZIP, or
// holds no member or more than one, is a read failure like any other.
// Errors: LectureBis turns every fault of the archive or of its rows into the structure failure
// the caller shows (the `zoe` file is then copied to old<nnnnn> and the caller goes on with what
// was read); a failing copy, or a path component that is not a plain name, is a FileError.
// lectzul returns its error number with the rows loaded so far. Nothing here shows a box.
#pragma once

#include "platform/grid/grid.h"
#include "records/login_context.h"
#include "records/patient_file.h"

#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr int kMaxLignesSecondStore = 98; // coverage lines and secondary lines
inline constexpr int kColonnesHistorique = 16;
inline constexpr std::size_t kLongueurEntreeActe = 18;

enum class IssueLectureBis {
    Lu,                      // TextesSegments element 1 is "OK"
    Absent,                  // no zoe file, or an empty one: DossierCharge 0, nothing read
    TropDeLignesSecondaires, // more than 98: returned at once, element 1 still empty
    ErreurStructure,         // the caller shows messageErreurLectureBis; old<nnnnn> is written
    TropDePrisesEnCharge,    // the caller shows kMessageTropDePrisesEnCharge and ends the program
};

inline constexpr std::string_view kTitreLectureBis = "Lecture dossier";
inline constexpr std::string_view kMessageTropDePrisesEnCharge = "Trop de prises en charge !!!!!";

// The dossier buffers as `lecture` fills them, from the zoe archive.
struct DossierBis {
    IssueLectureBis issue = IssueLectureBis::Absent;
    std::string CheminDossier; // the zoe path
    bool DossierCharge = false;
    FicheDossier fiche{};
    PrisesEnCharge prises;
    int NombreLignesSecondaires = 0;
    // On ErreurStructure: the error, the row reached (from 0) and the rows of the member.
    int numeroErreur = 0;
    std::string detailErreur;
    int rang = 0;
    int lignes = 0;

    // TextesSegments element 1 = "OK": the caller may use the buffers.
    bool lu() const {
        return issue == IssueLectureBis::Lu || issue == IssueLectureBis::ErreurStructure;
    }
};

// Loads dossier `NumeroDossier` (5 digits) from its zoe archive.
DossierBis LectureBis(const ContexteConnexion& connexion, std::string_view NumeroDossier);

// The box of a structure failure (error icon, title kTitreLectureBis); `description` is the
// error's own description (shell/messages.h descriptionErreur).
std::string messageErreurLectureBis(const DossierBis& dossier, std::string_view description,
                                    std::string_view NumeroDossier);

// Empties Grid9 to 16 columns, no fixed rows or columns, and loads the zul archive at `chemin`
// into it (nothing when the file is missing or empty), then evens out the isolated act kinds.
// Returns 0, or the error number that messageLectzul words (Grid9 then holds no row).
int lectzul(Grid& Grid9, std::string_view chemin);
// "lectzul   erreur " + the number with its sign blank.
std::string messageLectzul(int numero);

// Column 3 of an act history: a treatment act between two diagnostic acts becomes diagnostic
// and the other way round, TDT first (see lectzul).
void egaliserNaturesActes(Grid& historique);

struct ActesDossier {
    // 18-character entries run together, dates ddmmyyyy, in date order.
    std::string ListeActes;
    // The same entries with their dates yyyymmdd, for form1.List4 (empty: leave it as it is).
    std::vector<std::string> List4;
    // lectzul's error, 0 when none: the caller shows messageLectzul.
    int erreurLectzul = 0;
};

// The acts of the diagnostic phase of dossier `NumeroDossier` (a number, rewritten as 5 digits)
// up to and including its first treatment act, from its zul history, which Grid9 keeps whole.
// Rows whose act type (column 6) is above TypeActeMax or whose code (column 4) is above 170 are
// skipped. The caller sets the hourglass pointer around the call.
ActesDossier ListeActesDossier(const ContexteConnexion& connexion, std::string_view NumeroDossier,
                               int TypeActeMax, Grid& Grid9);

} // namespace pyl
