/*
 * Holds a write lock on a file by keeping its descriptor open, and lets it go by closing that
 * descriptor. The constructor opens and locks, ecrireContenu then writes the holder's text through
 * the same descriptor, and lireContenuVerrou reads it back through an OpenFile that takes no lock.
 */
#include "platform/files/operation_lock.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/windows_path.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace pyl {

VerrouOperation::VerrouOperation(std::string_view chemin) : chemin_(chemin) {
    auto hote = cheminsCourants().pourCreation(chemin);
    int fd = ::open(hote.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        throw err == ENOENT ? FileError(ErreurCheminAbsent, chemin_) : erreurSysteme(err, chemin_);
    }
    // Start and length left at 0 cover the whole file, whatever its size.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EACCES || err == EAGAIN || err == EIO) throw FileError(ErreurVerrou, chemin_);
        throw erreurSysteme(err, chemin_);
    }
    // Set only once the lock is held, so tenu() means locked and not just open.
    fd_ = fd;
}

VerrouOperation::VerrouOperation(VerrouOperation&& autre) noexcept
    : chemin_(std::move(autre.chemin_)), fd_(std::exchange(autre.fd_, -1)) {}

VerrouOperation& VerrouOperation::operator=(VerrouOperation&& autre) noexcept {
    if (this != &autre) {
        liberer();
        chemin_ = std::move(autre.chemin_);
        fd_ = std::exchange(autre.fd_, -1);
    }
    return *this;
}

VerrouOperation::~VerrouOperation() {
    liberer();
}

void VerrouOperation::liberer() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void VerrouOperation::ecrireContenu(std::string_view contenu) {
    if (fd_ < 0) throw FileError(ErreurNomIncorrect, chemin_, "verrou rendu");
    off_t decalage = 0;
    for (std::string_view reste = contenu; !reste.empty();) {
        ssize_t n = ::pwrite(fd_, reste.data(), reste.size(), decalage);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw erreurSysteme(n < 0 ? errno : ENOSPC, chemin_);
        reste.remove_prefix(std::size_t(n));
        decalage += n;
    }
    // Writing 5 bytes over an old text of 8 leaves 3 old bytes at the end until this cut; a longer
    // text makes it a no-op.
    if (::ftruncate(fd_, off_t(contenu.size())) != 0) throw erreurSysteme(errno, chemin_);
}

std::string lireContenuVerrou(std::string_view chemin) {
    return OpenFile(chemin, Acces::Lecture, Partage::Libre, Ouverture::Existant).lireTout();
}

} // namespace pyl
