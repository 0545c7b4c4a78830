// A whole-file exclusive lock that one operation holds from its start to its end, on a file of
// its own that names the holder. It is an fcntl open-file-description lock, as the shared data
// files' locks are: another holder, in another process or in this one, refuses it, and the
// end of the holding process (a crash included) lets it go, so it is never left stale.
// Unlike an OpenFile it is not in the open-file registry: "close all files" during the
// operation must not let it go; only liberer() or the destructor do.
// Errors: 70 when held elsewhere (nothing changed), 76 for a missing folder, 75 else.
#pragma once

#include <string>
#include <string_view>

namespace pyl {

class VerrouOperation {
  public:
    // Opens chemin (created when missing) and locks it whole.
    explicit VerrouOperation(std::string_view chemin);
    VerrouOperation(VerrouOperation&& autre) noexcept;
    VerrouOperation& operator=(VerrouOperation&& autre) noexcept;
    VerrouOperation(const VerrouOperation&) = delete;
    VerrouOperation& operator=(const VerrouOperation&) = delete;
    ~VerrouOperation();

    bool tenu() const { return fd_ >= 0; }
    const std::string& chemin() const { return chemin_; }
    // Replaces the file's content. The new bytes are written before the old tail is cut, so a
    // reader never finds the file empty between two holders.
    void ecrireContenu(std::string_view contenu);
    void liberer() noexcept;

  private:
    std::string chemin_;
    int fd_ = -1;
};

// The content of a lock file as its holder wrote it, read without taking any lock.
std::string lireContenuVerrou(std::string_view chemin);

} // namespace pyl
