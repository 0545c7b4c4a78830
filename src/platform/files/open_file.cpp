/*
 * Opens, locks, reads, writes and replaces files through POSIX descriptors, with locks set by
 * F_OFD_SETLK. An OpenFile and the RangeLocks taken from it share one EtatFichier, which holds the
 * descriptor; closing sets it to -1, and reads, writes and new locks are then refused. The
 * constructor tries a quick guess of the host name, then the full look-up, takes the lock, checks
 * for writers that the name still leads to the locked file, and empties the file last. A registry
 * of the states lets one call close them without going through their owners.
 */
#include "platform/files/open_file.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pyl {

namespace fs = std::filesystem;

namespace detail {

struct EtatFichier {
    std::string chemin;
    fs::path hote;
    int fd = -1;
    Acces acces = Acces::Lecture;
    Partage partage = Partage::Libre;
    // A reader under a shared lock: nobody writes the file while it is open (every writer locks
    // it), so its length is the one read once the lock was taken.
    std::optional<std::uint64_t> longueurFixe;

    EtatFichier();
    ~EtatFichier();
    EtatFichier(const EtatFichier&) = delete;
    EtatFichier& operator=(const EtatFichier&) = delete;
    // The descriptor number is forgotten at once, so a second call cannot close a number the
    // system has since given to another file.
    void fermer() noexcept {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

} // namespace detail

namespace {

using detail::EtatFichier;

struct Registre {
    std::mutex verrou;
    std::set<EtatFichier*> fichiers;
};

Registre& registre() {
    static Registre r;
    return r;
}

// Another workstation's atomic replace may rename a new file over the one just opened: the
// lock then guards a file nobody else will open, so a writer's open starts again on the new one.
constexpr int kReouverturesApresRemplacement = 5;

// Sets, changes or removes a lock without waiting, and returns 0 or the errno. A length of 0 runs
// to the end of the file however far it grows, so (0, 0) covers the whole file. The structure must
// start zeroed: these locks require l_pid to be 0.
int poserVerrou(int fd, short type, std::uint64_t debut, std::uint64_t longueur) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(debut);
    fl.l_len = off_t(longueur);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

FileError erreurVerrou(int err, const std::string& chemin) {
    if (err == EACCES || err == EAGAIN || err == EIO) return FileError(ErreurVerrou, chemin);
    return erreurSysteme(err, chemin);
}

// Libre gives F_UNLCK, so RangeLock::liberer can pass this same value to unlock a range of a file
// that has no lock of its own.
short typeDeBase(Partage p) {
    return p == Partage::Exclusif ? F_WRLCK : p == Partage::LecturePartagee ? F_RDLCK : F_UNLCK;
}

bool memeFichier(const struct stat& a, const fs::path& hote) {
    struct stat b {};
    return ::stat(hote.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

} // namespace

detail::EtatFichier::EtatFichier() {
    std::lock_guard g(registre().verrou);
    registre().fichiers.insert(this);
}

detail::EtatFichier::~EtatFichier() {
    fermer();
    std::lock_guard g(registre().verrou);
    registre().fichiers.erase(this);
}

OpenFile::OpenFile(std::string_view chemin, Acces acces, Partage partage, Ouverture ouverture) {
    auto etat = std::make_shared<EtatFichier>();
    etat->chemin = std::string(chemin);
    etat->acces = acces;
    etat->partage = partage;
    const PathMap& chemins = cheminsCourants();
    // A write lock needs a descriptor open for writing, so Exclusif asks for O_RDWR even when the
    // caller only reads.
    bool lectureEcriture = acces != Acces::Lecture || partage == Partage::Exclusif;
    int drapeaux = (lectureEcriture ? O_RDWR : O_RDONLY) | O_CLOEXEC;
    if (ouverture != Ouverture::Existant) drapeaux |= O_CREAT;

    for (int essai = 0;; ++essai) {
        // An existing file spelt as on the host (or in a folder spelt as the last look-up found
        // it) opens without a look-up: the look-up would take that very name. Nothing is
        // created on that guess; any failure goes the long way, which reports it as before.
        int fd = -1;
        if (auto devine = chemins.premierEssai(chemin)) {
            fd = ::open(devine->c_str(), drapeaux & ~O_CREAT, 0666);
            if (fd >= 0) etat->hote = std::move(*devine);
        }
        if (fd < 0) {
            etat->hote = ouverture == Ouverture::Existant ? chemins.existant(chemin)
                                                          : chemins.pourCreation(chemin);
            fd = ::open(etat->hote.c_str(), drapeaux, 0666);
        }
        if (fd < 0) {
            int err = errno;
            if (err == ENOENT)
                throw FileError(ouverture == Ouverture::Existant ? ErreurFichierAbsent
                                                                 : ErreurCheminAbsent,
                                etat->chemin);
            throw erreurSysteme(err, etat->chemin);
        }
        // A reader that locked a file just replaced reads the whole former version, as if it
        // had opened a moment sooner; only a writer must not stay on it.
        const bool lecteur = acces == Acces::Lecture && partage == Partage::LecturePartagee &&
                             ouverture != Ouverture::Vider;
        // The reader's lock comes before fstat, so that the size read is the size under the lock.
        // Its failure is kept aside until the folder check is done, so a folder is reported as
        // ErreurAcces and not as a lock held elsewhere.
        const int verrou = lecteur ? poserVerrou(fd, F_RDLCK, 0, 0) : 0;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            throw FileError(ErreurAcces, etat->chemin, "dossier");
        }
        if (lecteur) {
            if (verrou) {
                ::close(fd);
                throw erreurVerrou(verrou, etat->chemin);
            }
            etat->longueurFixe = std::uint64_t(st.st_size);
        } else if (partage != Partage::Libre) {
            if (int err = poserVerrou(fd, typeDeBase(partage), 0, 0)) {
                ::close(fd);
                throw erreurVerrou(err, etat->chemin);
            }
            // A rename may have put another file under this name between the open and the lock. At
            // most five new opens follow the first; after that the file is reported as locked.
            if (!memeFichier(st, etat->hote)) {
                ::close(fd);
                if (essai < kReouverturesApresRemplacement) continue;
                throw FileError(ErreurVerrou, etat->chemin);
            }
        }
        // O_TRUNC among the open flags would have wiped the content before the lock was obtained.
        if (ouverture == Ouverture::Vider && ::ftruncate(fd, 0) != 0) {
            int err = errno;
            ::close(fd);
            throw erreurSysteme(err, etat->chemin);
        }
        // Until this line the state does not own the descriptor, which is why the failures above
        // close it by hand.
        etat->fd = fd;
        break;
    }
    etat_ = std::move(etat);
}

OpenFile& OpenFile::operator=(OpenFile&& autre) noexcept {
    if (this != &autre) {
        // Dropping the pointer alone would leave the file open while a RangeLock still shares the
        // state.
        fermer();
        etat_ = std::move(autre.etat_);
    }
    return *this;
}

OpenFile::~OpenFile() {
    fermer();
}

bool OpenFile::ouvert() const {
    return etat_ && etat_->fd >= 0;
}

const std::string& OpenFile::chemin() const {
    static const std::string aucun;
    return etat_ ? etat_->chemin : aucun;
}

const fs::path& OpenFile::cheminHote() const {
    static const fs::path aucun;
    return etat_ ? etat_->hote : aucun;
}

const EtatFichier& OpenFile::etatOuvert() const {
    if (!ouvert()) throw FileError(ErreurNomIncorrect, chemin(), "fichier fermé"_w.str());
    return *etat_;
}

std::uint64_t OpenFile::longueur() const {
    const auto& e = etatOuvert();
    if (e.longueurFixe) return *e.longueurFixe;
    struct stat st {};
    if (::fstat(e.fd, &st) != 0) throw erreurSysteme(errno, e.chemin);
    return std::uint64_t(st.st_size);
}

std::string OpenFile::lire(std::uint64_t position, std::size_t longueur) const {
    const auto& e = etatOuvert();
    if (position < 1) throw FileError(ErreurPosition, e.chemin);
    if (e.acces == Acces::Ecriture) throw FileError(ErreurAcces, e.chemin, "ouvert en écriture"_w);
    std::string r(longueur, '\0');
    std::size_t lu = 0;
    while (lu < longueur) {
        // pread may return less than asked, so the loop goes on until the length is reached or the
        // file ends. On a file of 10 bytes, lire(8, 5) starts at offset 7, gets 3 bytes, then 0 at
        // offset 10, and the string is cut to 3.
        ssize_t n = ::pread(e.fd, r.data() + lu, longueur - lu, off_t(position - 1 + lu));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw erreurSysteme(errno, e.chemin);
        if (n == 0) break;
        lu += std::size_t(n);
    }
    r.resize(lu);
    return r;
}

std::string OpenFile::lireTout() const {
    return lire(1, std::size_t(longueur()));
}

void OpenFile::ecrire(std::uint64_t position, std::string_view octets) {
    const auto& e = etatOuvert();
    if (position < 1) throw FileError(ErreurPosition, e.chemin);
    if (e.acces == Acces::Lecture) throw FileError(ErreurAcces, e.chemin, "ouvert en lecture");
    std::uint64_t decalage = position - 1;
    while (!octets.empty()) {
        ssize_t n = ::pwrite(e.fd, octets.data(), octets.size(), off_t(decalage));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes is turned into a full-disk error, since trying again could loop for
        // ever. Bytes written before a failure stay in the file.
        if (n <= 0) throw erreurSysteme(n < 0 ? errno : ENOSPC, e.chemin);
        octets.remove_prefix(std::size_t(n));
        decalage += std::uint64_t(n);
    }
}

void OpenFile::ajouter(std::string_view octets) {
    ecrire(longueur() + 1, octets);
}

void OpenFile::synchroniser() {
    const auto& e = etatOuvert();
    if (::fsync(e.fd) != 0) throw erreurSysteme(errno, e.chemin);
}

void OpenFile::remplacerContenu(std::string_view contenu) {
    etatOuvert();
    auto& e = *etat_;
    if (e.acces == Acces::Lecture) throw FileError(ErreurAcces, e.chemin, "ouvert en lecture");
    AtomicWriter nouveau(e.hote, e.chemin);
    // The new file is locked before it takes the name, so whoever opens that name next meets the
    // lock. The state changes only after validerEtGarder has returned: an exception before that
    // leaves the old descriptor and its locks in place. Ranges locked earlier belong to the old
    // descriptor and do not pass to the new file.
    if (e.partage != Partage::Libre)
        if (int err = poserVerrou(nouveau.descripteur(), typeDeBase(e.partage), 0, 0))
            throw erreurVerrou(err, e.chemin);
    nouveau.ecrire(contenu);
    int fd = nouveau.validerEtGarder();
    ::close(e.fd);
    e.fd = fd;
}

// fcntl replaces what this descriptor already holds on the range: a shared range on an Exclusif
// file weakens the write lock there until liberer puts it back.
RangeLock OpenFile::verrouiller(std::uint64_t position, std::uint64_t longueur, bool partage) {
    const auto& e = etatOuvert();
    if (position < 1) throw FileError(ErreurPosition, e.chemin);
    if (int err = poserVerrou(e.fd, partage ? F_RDLCK : F_WRLCK, position - 1, longueur))
        throw erreurVerrou(err, e.chemin);
    return RangeLock(etat_, position - 1, longueur);
}

void OpenFile::fermer() {
    if (etat_) etat_->fermer();
}

RangeLock::RangeLock(std::shared_ptr<detail::EtatFichier> etat, std::uint64_t debut,
                     std::uint64_t longueur)
    : etat_(std::move(etat)), debut_(debut), longueur_(longueur) {}

RangeLock::RangeLock(RangeLock&& autre) noexcept
    : etat_(std::move(autre.etat_)), debut_(autre.debut_), longueur_(autre.longueur_) {}

RangeLock& RangeLock::operator=(RangeLock&& autre) noexcept {
    if (this != &autre) {
        liberer();
        etat_ = std::move(autre.etat_);
        debut_ = autre.debut_;
        longueur_ = autre.longueur_;
    }
    return *this;
}

RangeLock::~RangeLock() {
    liberer();
}

// This is why ranges must not overlap: with bytes 0 to 99 and 50 to 149 locked on a Libre file,
// releasing the first also unlocks 50 to 99 of the second.
void RangeLock::liberer() {
    // Back to the file's own lock on that range, so a shared or exclusive whole-file lock keeps
    // covering it.
    if (etat_ && etat_->fd >= 0)
        poserVerrou(etat_->fd, typeDeBase(etat_->partage), debut_, longueur_);
    etat_.reset();
}

// Only the descriptors go; the states stay registered until their owners drop them.
// EtatFichier::fermer must not take the registry's mutex, which is already held here.
void fermerTousLesFichiers() {
    std::lock_guard g(registre().verrou);
    for (auto* f : registre().fichiers) f->fermer();
}

std::size_t nombreFichiersOuverts() {
    std::lock_guard g(registre().verrou);
    std::size_t n = 0;
    for (auto* f : registre().fichiers) n += f->fd >= 0 ? 1 : 0;
    return n;
}

} // namespace pyl
