/*
 * Replaces a file as a whole: the new content goes to a temporary file "~name.XXXXXX" in the
 * target's folder, is flushed, then renamed over the target. An AtomicWriter takes any number of
 * ecrire calls, then one valider or validerEtGarder; destroyed before that, it removes its
 * temporary file and the target keeps its old content. Temporary files left behind are swept by
 * age, for one target when a writer is built or for a whole folder by nettoyerTemporaires.
 */
#include "platform/files/atomic_replace.h"

#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pyl {

namespace fs = std::filesystem;

namespace {

// The mask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
mode_t modeNouveauFichier() {
    mode_t masque = ::umask(0);
    ::umask(masque);
    return 0666 & ~masque;
}

void synchroniserDossier(const fs::path& dossier) {
    // The rename is done; a folder that cannot be flushed (some file systems) changes nothing.
    int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A file another workstation holds under its lock is not replaced under it: its later writes
// would go to the removed file and be lost. The shared lock taken here, which only a
// workstation's exclusive lock refuses, lasts until the rename is done.
class GardeCible {
  public:
    GardeCible(const fs::path& cible, const std::string& chemin) {
        fd_ = ::open(cible.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return; // nothing there yet to protect
        // Zeroed fields matter: l_len 0 extends the lock to the end of the file, and the F_OFD
        // commands require l_pid 0.
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return;
        int err = errno;
        ::close(fd_);
        // The destructor still runs when the constructor goes on without a lock, and must not
        // close the descriptor again.
        fd_ = -1;
        if (err == EACCES || err == EAGAIN || err == EIO) throw FileError(ErreurVerrou, chemin);
        // A file system without these locks: the replace goes on as it would without them.
    }
    ~GardeCible() {
        if (fd_ >= 0) ::close(fd_);
    }
    GardeCible(const GardeCible&) = delete;
    GardeCible& operator=(const GardeCible&) = delete;

  private:
    int fd_ = -1;
};

constexpr std::size_t kSuffixeTemporaire = 7; // ".XXXXXX"

bool estAlphanumerique(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The age counts from the last write, so a file still being written is kept. Links are not
// followed, and a file whose date cannot be read is not stale.
bool estPerime(const fs::path& fichier) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(fichier, ec))) return false;
    auto ecrit = fs::last_write_time(fichier, ec);
    return !ec && fs::file_time_type::clock::now() - ecrit > kAgeTemporairePerime;
}

// Removes the stale temporary files of `dossier` whose name `retenir` accepts.
template <class F> void retirerPerimes(const fs::path& dossier, F&& retenir) {
    std::error_code ec;
    // Names are gathered first because removing entries during the walk could change what the
    // iterator still returns. Errors are dropped: a failed sweep does not stop the caller.
    std::vector<fs::path> perimes;
    for (fs::directory_iterator it(dossier, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::string nom = it->path().filename().string();
        if (estTemporaireRemplacement(nom) && retenir(nom) && estPerime(it->path()))
            perimes.push_back(it->path());
    }
    for (const auto& f : perimes) fs::remove(f, ec);
}

} // namespace

bool estTemporaireRemplacement(std::string_view nom) {
    // The shortest name accepted has 9 characters: "~", one character of the target's name and the
    // suffix.
    if (nom.size() < 2 + kSuffixeTemporaire || nom.front() != '~') return false;
    auto suffixe = nom.substr(nom.size() - kSuffixeTemporaire);
    return suffixe.front() == '.' &&
           std::all_of(suffixe.begin() + 1, suffixe.end(), estAlphanumerique);
}

void nettoyerTemporaires(std::string_view dossier) {
    PathMap::Resolution r;
    try {
        r = cheminsCourants().resoudre(dossier);
    } catch (const FileError&) {
        return; // an unknown drive or a bad name holds no temporary file of ours
    }
    if (!r.complete()) return;
    retirerPerimes(r.hote, [](const std::string&) { return true; });
}

AtomicWriter::AtomicWriter(fs::path cible, std::string chemin)
    : cible_(std::move(cible)), chemin_(std::move(chemin)) {
    std::string prefixe = "~" + cible_.filename().string();
    retirerPerimes(cible_.parent_path(), [&](const std::string& nom) {
        // The exact length keeps other targets' files out: for target "a", "~a.b.x1Y2z3" starts
        // with "~a" but belongs to "a.b".
        return nom.size() == prefixe.size() + kSuffixeTemporaire && nom.starts_with(prefixe);
    });
    // The same folder means the same file system, which rename needs.
    std::string modele =
        (cible_.parent_path() / ("~" + cible_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(modele.data(), O_CLOEXEC);
    if (fd_ < 0) {
        int err = errno;
        throw err == ENOENT ? FileError(ErreurCheminAbsent, chemin_) : erreurSysteme(err, chemin_);
    }
    temporaire_ = modele;
    // mkostemp creates the file with mode 0600, so the old target's permissions are copied, or
    // those of an ordinary new file given.
    struct stat ancien {};
    mode_t mode =
        ::stat(cible_.c_str(), &ancien) == 0 ? (ancien.st_mode & 07777) : modeNouveauFichier();
    ::fchmod(fd_, mode);
}

AtomicWriter::AtomicWriter(AtomicWriter&& autre) noexcept
    : cible_(std::move(autre.cible_)), temporaire_(std::move(autre.temporaire_)),
      chemin_(std::move(autre.chemin_)), fd_(autre.fd_) {
    // Left as they were, these would make the moved-from writer close the descriptor and delete
    // the file now owned by this one.
    autre.fd_ = -1;
    autre.temporaire_.clear();
}

AtomicWriter::~AtomicWriter() {
    abandonner();
}

// Can be called repeatedly; after a successful rename temporaire_ is empty, so nothing is
// unlinked.
void AtomicWriter::abandonner() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporaire_.empty()) ::unlink(temporaire_.c_str());
    temporaire_.clear();
}

void AtomicWriter::ecrire(std::string_view octets) {
    if (fd_ < 0) throw FileError(ErreurNomIncorrect, chemin_, "remplacement clos");
    while (!octets.empty()) {
        ssize_t n = ::write(fd_, octets.data(), octets.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes counts as a full disk, which keeps the loop from running forever.
            // errno is saved before abandonner can change it.
            int err = n < 0 ? errno : ENOSPC;
            abandonner();
            throw erreurSysteme(err, chemin_);
        }
        // write may accept only part: if 4096 of 10000 bytes went through, the remaining 5904 are
        // sent next.
        octets.remove_prefix(std::size_t(n));
    }
}

void AtomicWriter::renommer() {
    if (fd_ < 0) throw FileError(ErreurNomIncorrect, chemin_, "remplacement clos");
    // The data must reach the disk before the name does, or a crash could leave the target
    // incomplete; if fsync fails, rename is not tried.
    if (::fsync(fd_) != 0 || ::rename(temporaire_.c_str(), cible_.c_str()) != 0) {
        int err = errno;
        abandonner();
        throw erreurSysteme(err, chemin_);
    }
    temporaire_.clear();
    synchroniserDossier(cible_.parent_path());
}

// If the target is locked, the guard throws before anything is changed, and the writer stays open
// with its temporary file.
void AtomicWriter::valider() {
    GardeCible garde(cible_, chemin_);
    renommer();
    ::close(fd_);
    fd_ = -1;
}

// The caller owns the returned descriptor, open on the new target, and must close it. Unlike
// valider, no lock is taken on the old file.
int AtomicWriter::validerEtGarder() {
    renommer();
    int fd = fd_;
    fd_ = -1;
    return fd;
}

AtomicWriter remplacement(std::string_view chemin) {
    return AtomicWriter(cheminsCourants().pourCreation(chemin), std::string(chemin));
}

// If a step throws, w's destructor removes the temporary file.
void remplacerFichier(std::string_view chemin, std::string_view contenu) {
    auto w = remplacement(chemin);
    w.ecrire(contenu);
    w.valider();
}

void remplacerFichierHote(const fs::path& cible, std::string_view contenu) {
    AtomicWriter w(cible, cible.string());
    w.ecrire(contenu);
    w.valider();
}

} // namespace pyl
