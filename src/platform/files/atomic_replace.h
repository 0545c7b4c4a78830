// Whole-file replacement that never leaves a half-written file: the content goes to a temporary
// file beside the target ("~<name>.XXXXXX"), is flushed to disk, then renamed over the target,
// and the folder is flushed. Until valider() the target keeps its old content; a writer dropped
// before it (an error, an exception) removes its temporary file. The new file keeps the old
// one's permission bits (a new one gets the usual ones), so the other workstations keep access.
// A target that another open file holds under an exclusive lock is not replaced: valider()
// throws 70 and the target keeps its content (the holder would write on into the removed
// file). validerEtGarder() is for the holder itself and checks nothing.
// A program killed between the two leaves its temporary file behind. Such a file is stale once
// it has not been written for kAgeTemporairePerime: the next replace of the same target removes
// its stale ones, nettoyerTemporaires() those of a whole folder, and listings never show any.
// A writer writes its whole content at once and renames within seconds, so a temporary file
// that a live workstation is writing is never that old.
// Errors: 76 when the folder is missing, 61 when the disk or size limit is reached, 75 else.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::chrono::minutes kAgeTemporairePerime{10};

// Whether a host file name has the form of a temporary file of the replace: "~<name>.XXXXXX".
bool estTemporaireRemplacement(std::string_view nomHote);

// Removes the stale temporary files of the folder (a Windows path); a missing folder, or a file
// that cannot be removed, is passed over.
void nettoyerTemporaires(std::string_view dossier);

class AtomicWriter {
  public:
    // cible is the host path of the file to replace; chemin the path named in errors.
    AtomicWriter(std::filesystem::path cible, std::string chemin);
    AtomicWriter(AtomicWriter&& autre) noexcept;
    AtomicWriter& operator=(AtomicWriter&&) = delete;
    ~AtomicWriter();

    void ecrire(std::string_view octets);
    void valider();

    // For a caller that keeps the new file open: the temporary file's descriptor (to lock it
    // before the rename), and valider() that hands the descriptor over instead of closing it.
    int descripteur() const { return fd_; }
    int validerEtGarder();

  private:
    void renommer();
    void abandonner() noexcept;
    std::filesystem::path cible_;
    std::filesystem::path temporaire_;
    std::string chemin_;
    int fd_ = -1;
};

// A writer for a Windows path (resolved through cheminsCourants(): its folder must exist).
AtomicWriter remplacement(std::string_view chemin);

void remplacerFichier(std::string_view chemin, std::string_view contenu);
void remplacerFichierHote(const std::filesystem::path& cible, std::string_view contenu);

} // namespace pyl
