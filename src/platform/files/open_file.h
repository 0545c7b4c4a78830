// Open files: byte-addressed reads and writes at 1-based positions, as the data's record
// arithmetic counts them, with the sharing between workstations done by fcntl open-file-
// description locks (F_OFD_SETLK). Two opens of one file conflict even in one process.
// Sharing of a whole file: Libre takes no lock; LecturePartagee a read lock (many readers, no
// exclusive holder); Exclusif a write lock (no other locker, reader or writer; it opens the file
// read-write, so it needs write permission). The old "Lock Write" and "Lock Read Write" clauses
// both map to Exclusif. Locks are advisory: a Libre open is never stopped. A byte range (a
// record) can be locked too, on a file opened for writing. A lock held elsewhere (EACCES,
// EAGAIN, EIO) is error 70 with the path; nothing waits. Opening creates a missing file unless
// told otherwise, as the old byte-addressed open did.
// Reading past the end returns the bytes that exist (a short or empty string); callers that
// need a whole record check the length, as the procedures do.
// Every open file is in one registry: fermerTousLesFichiers() closes them all ("close all
// files"); a file used after that is error 52, and closing twice is harmless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace pyl {

enum class Acces { Lecture, Ecriture, LectureEcriture };
enum class Partage { Libre, LecturePartagee, Exclusif };
enum class Ouverture {
    Existant,      // a missing file is error 53
    CreerSiAbsent, // a missing file is created empty
    Vider,         // created or emptied (an output file); emptied only once the lock is held
};

namespace detail {
struct EtatFichier;
}

// A byte range locked on an open file, released when the object goes (or when the file is
// closed). The ranges locked on one file must not overlap.
class RangeLock {
  public:
    RangeLock() = default;
    RangeLock(RangeLock&&) noexcept;
    RangeLock& operator=(RangeLock&&) noexcept;
    ~RangeLock();
    void liberer();

  private:
    friend class OpenFile;
    RangeLock(std::shared_ptr<detail::EtatFichier> etat, std::uint64_t debut,
              std::uint64_t longueur);
    std::shared_ptr<detail::EtatFichier> etat_;
    std::uint64_t debut_ = 0;
    std::uint64_t longueur_ = 0;
};

class OpenFile {
  public:
    OpenFile() = default;
    // chemin is a Windows path resolved through cheminsCourants().
    OpenFile(std::string_view chemin, Acces acces, Partage partage = Partage::Libre,
             Ouverture ouverture = Ouverture::CreerSiAbsent);
    OpenFile(OpenFile&&) noexcept = default;
    OpenFile& operator=(OpenFile&& autre) noexcept;
    ~OpenFile();

    bool ouvert() const;
    const std::string& chemin() const;
    const std::filesystem::path& cheminHote() const;

    // A reader under a shared lock gets the length read when its lock was taken: no writer can
    // change the file while it holds it.
    std::uint64_t longueur() const;
    std::string lire(std::uint64_t position, std::size_t longueur) const;
    std::string lireTout() const;
    void ecrire(std::uint64_t position, std::string_view octets);
    void ajouter(std::string_view octets);
    void synchroniser();
    // Replaces the whole content atomically (a temporary file beside it, flushed, renamed over
    // it) and keeps holding the same lock on the new content, so no other workstation gets in
    // between. On failure the old content and the lock stay.
    void remplacerContenu(std::string_view contenu);

    // Locks bytes [position, position + longueur) exclusively, or for reading when partage.
    RangeLock verrouiller(std::uint64_t position, std::uint64_t longueur, bool partage = false);

    void fermer();

  private:
    std::shared_ptr<detail::EtatFichier> etat_;
    const detail::EtatFichier& etatOuvert() const;
};

void fermerTousLesFichiers();
std::size_t nombreFichiersOuverts();

} // namespace pyl
