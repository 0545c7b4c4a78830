/*
 * Turns record numbers into byte positions and hands the reading, writing and locking to one
 * OpenFile.
 */
#include "platform/files/record_file.h"

#include "platform/files/file_error.h"

#include <stdexcept>

namespace pyl {

RecordFile::RecordFile(std::string_view chemin, std::size_t longueurEnregistrement, Acces acces,
                       Partage partage, Ouverture ouverture)
    : longueur_(longueurEnregistrement) {
    // Checked before the open, so a zero length creates no file and nombre() can divide by it.
    if (longueur_ == 0) throw std::invalid_argument("record length 0");
    fichier_ = OpenFile(chemin, acces, partage, ouverture);
}

std::uint64_t RecordFile::position(std::uint64_t n) const {
    if (n < 1) throw FileError(ErreurPosition, fichier_.chemin());
    // With a length of 50, record 3 starts at (3 - 1) x 50 + 1 = 101.
    return (n - 1) * longueur_ + 1;
}

std::string RecordFile::lire(std::uint64_t n) const {
    return fichier_.lire(position(n), longueur_);
}

void RecordFile::ecrire(std::uint64_t n, std::string_view enregistrement) {
    if (enregistrement.size() != longueur_)
        throw std::invalid_argument("record of " + std::to_string(enregistrement.size()) +
                                    " bytes for a length of " + std::to_string(longueur_));
    fichier_.ecrire(position(n), enregistrement);
}

RangeLock RecordFile::verrouiller(std::uint64_t n, bool partage) {
    return fichier_.verrouiller(position(n), longueur_, partage);
}

} // namespace pyl
