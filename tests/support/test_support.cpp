/*
 * Gives tests a private folder, whole-file reading and writing in binary, and a lock held through
 * a separate file description. The folder and the lock are tied to their objects' lives, so a test
 * that stops early still gives them back.
 */
#include "support/test_support.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace pyl::test {

DossierTemporaire::DossierTemporaire() {
    static std::atomic<int> compteur{0};
    std::random_device alea;
    // The process id separates test programs running together, the counter separates objects
    // within one, and the random part avoids folders left by an earlier process with the same id.
    chemin_ = std::filesystem::temp_directory_path() /
              ("pyl-test-" + std::to_string(::getpid()) + "-" + std::to_string(compteur++) + "-" +
               std::to_string(alea()));
    std::filesystem::create_directories(chemin_);
}

DossierTemporaire::~DossierTemporaire() {
    std::error_code ec;
    // The error_code form reports no failure by exception, which would end the program from a
    // destructor.
    std::filesystem::remove_all(chemin_, ec);
}

std::string lireOctets(const std::filesystem::path& fichier) {
    // A file that cannot be opened gives an empty string, like an empty file.
    std::ifstream in(fichier, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void ecrireOctets(const std::filesystem::path& fichier, std::string_view octets) {
    std::filesystem::create_directories(fichier.parent_path());
    std::ofstream out(fichier, std::ios::binary | std::ios::trunc);
    out.write(octets.data(), std::streamsize(octets.size()));
}

VerrouAutrePoste::VerrouAutrePoste(const std::filesystem::path& fichier)
    : fd_(::open(fichier.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock verrou {};
    verrou.l_type = F_WRLCK;
    verrou.l_whence = SEEK_SET;
    if (fd_ < 0 || ::fcntl(fd_, F_OFD_SETLK, &verrou) != 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        liberer();
        throw std::runtime_error("verrou impossible sur " + fichier.string());
    }
}

VerrouAutrePoste::~VerrouAutrePoste() {
    liberer();
}

void VerrouAutrePoste::liberer() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace pyl::test
