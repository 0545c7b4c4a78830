// Patient files `ZDO<nnnnn>` (written by the dossier editor, only read here): a 100-byte header,
// segments from byte 101, a 50-byte trailer. A segment's header gives its kind (6-7), its whole
// length (8-12) and its item count (18-21); its body starts at character 72. Pages (kinds 11,
// 13) are runs of items tag (6) + length (4) + value; tables (53, 55) are stored column by
// column after a 4-digit row count. Tags are found through the field masks. Values are trimmed.
// Also the dossier files `fixe` (260 bytes a dossier) and `AUXIL` (11 bytes a dossier).
// Errors: a missing patient file reads as an empty one (nothing is created in the editor's
// folders); a file held by another workstation is tried again through the caller's warning; a
// file that overflows the reader's tables (more than 7 segments before the one sought, more than
// 99 coverage lines, 30 columns or 99 dossier fields) is ErreurDossier 9, a negative length
// ErreurDossier 5. Stored NIR keys are kept as read: checking them is the dossier loop's work.
#pragma once

#include "platform/files/file_error.h"
#include "platform/files/lock_retry.h"
#include "platform/text/numbered_error.h"
#include "records/data_paths.h"
#include "records/field_masks.h"
#include "records/login_context.h"

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr int kSegmentIdentite = 11;
inline constexpr int kSegmentSecondePage = 13;
inline constexpr int kSegmentArret = 35;
inline constexpr int kSegmentCouverture = 53;
inline constexpr int kSegmentTable55 = 55;

inline constexpr std::size_t kSegmentsDossier = 7;
inline constexpr int kLignesPrisesEnCharge = 99;
inline constexpr int kColonnesPrisesEnCharge = 30;

// Index k is the k-th field of `Masque11`, 50 + k the k-th of `Masque13`; index 0 is unused.
using FicheDossier = std::array<std::string, 100>;

// Coverage lines 1..NombrePrisesEnCharge, columns 1..30 (column k = k-th tag of `Masque53`).
class PrisesEnCharge {
  public:
    int NombrePrisesEnCharge() const { return int(lignes_.size()); }
    // Empty outside the lines and columns held.
    const std::string& operator()(int ligne, int colonne) const;
    // Line `ligne` must be held; column 1 to 30 (std::out_of_range otherwise).
    std::string& cellule(int ligne, int colonne);
    // A new empty last line (std::out_of_range past line 99).
    void ajouterLigne();
    void retirerDerniereLigne() { lignes_.pop_back(); }

  private:
    std::vector<std::array<std::string, kColonnesPrisesEnCharge>> lignes_;
};

// A file beyond what the reader's tables hold, or a length that cannot be read.
class ErreurDossier : public ErreurNumerotee {
  public:
    ErreurDossier(int numero, const std::string& chemin, const std::string& detail);
};

// "Erreur dans module lecture " + the error number with its leading blank.
std::string messageErreurLecture(int numero);
// "Dossier " + NumeroDossier + "  occupé ": what a caller of `lecture` shows before each new
// try of a patient file held by another workstation.
std::string messageDossierOccupe(std::string_view NumeroDossier);

inline constexpr std::size_t kLongueurFicheFixe = 260;
inline constexpr std::size_t kLongueurAuxil = 11;

// Record d of `fixe`, at (d - 1) x 260 + 1.
struct FicheFixe {
    std::string texte;
    std::string dateEntree() const; // characters 82-89, DDMMYYYY
    std::string dateSortie() const; // characters 90-97
};

struct SegmentDossier {
    int type = 0;
    std::uint64_t position = 0; // first byte, from 1 (the first segment is at 101)
    std::string texte;          // the whole segment, header included
};

// What the read phase found, in file order (NombreSegments = segments.size()).
struct SegmentsDossier {
    std::string CheminDossier;
    bool DossierCharge = false; // the file is long enough to hold segments
    std::vector<SegmentDossier> segments;

    // The first segment of that kind, whatever its place in the file; null when none.
    const SegmentDossier* premierDuType(int type) const;
    // Its text, empty when the file has no segment of that kind.
    std::string texteDuType(int type) const;
};

// The read phase: segments up to and including the first of kind `TypeSegmentCherche` (0: all
// of them), at most 7. The pre-billing keeps texteDuType(11) and texteDuType(53). FileError for
// file errors but a missing file; ErreurDossier for a file the tables cannot hold.
SegmentsDossier lireSegmentsDossier(const std::string& CheminDossier, int TypeSegmentCherche,
                                    const AvertissementVerrou& avertir);

// What `lecture` fills: the shared dossier buffers and the lines it adds to the message list.
struct DossierLu : SegmentsDossier {
    int SegmentsLus = 0;
    FicheDossier fiche{};
    PrisesEnCharge prises;
    std::vector<std::string> anomalies;
};

// Reads dossier `NumeroDossier` (5 digits) up to the first segment of kind `TypeSegmentCherche`
// and decodes what it read (pages 11 and 13 with their date checks, coverage 53); kind 0 reads
// every segment and decodes none. Every failure, a lock that outlasts the retries included, is
// ErreurDossier carrying the error number the caller shows through messageErreurLecture.
DossierLu lecture(const ContexteConnexion& connexion, const MasquesDossier& masques,
                  std::string_view NumeroDossier, int TypeSegmentCherche,
                  const AvertissementVerrou& avertir);

// The pre-billing's decoders of segments it kept: the identity page as stored (no date check),
// and the coverage table (columns 1 to 22 filled down), its report line naming the dossier by
// number and `nom` (the trimmed name).
FicheDossier decoderIdentitePrefacturation(std::string_view segment, const MasquesDossier& masques);
PrisesEnCharge decoderCouverturePrefacturation(std::string_view segment,
                                               const MasquesDossier& masques,
                                               std::string_view NumeroDossier, std::string_view nom,
                                               std::vector<std::string>& anomalies);

} // namespace pyl
