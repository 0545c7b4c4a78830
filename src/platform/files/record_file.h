// Fixed-length record files: record n (from 1) of length L stands at byte (n - 1) x L + 1.
// A record is written whole: a text of another length is refused (std::invalid_argument), so
// no record is ever shifted or cut. Reading a record at or past the end returns what exists
// there (empty past the end, shorter for a last partial record); nombre() counts whole ones.
// Opening, sharing and errors are those of OpenFile.
#pragma once

#include "platform/files/open_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pyl {

class RecordFile {
  public:
    RecordFile(std::string_view chemin, std::size_t longueurEnregistrement, Acces acces,
               Partage partage = Partage::Libre, Ouverture ouverture = Ouverture::CreerSiAbsent);

    std::size_t longueurEnregistrement() const { return longueur_; }
    std::uint64_t nombre() const { return fichier_.longueur() / longueur_; }
    std::uint64_t position(std::uint64_t n) const;

    std::string lire(std::uint64_t n) const;
    void ecrire(std::uint64_t n, std::string_view enregistrement);
    void ajouter(std::string_view enregistrement) { ecrire(nombre() + 1, enregistrement); }
    RangeLock verrouiller(std::uint64_t n, bool partage = false);

    OpenFile& fichier() { return fichier_; }
    const OpenFile& fichier() const { return fichier_; }
    void fermer() { fichier_.fermer(); }

  private:
    OpenFile fichier_;
    std::size_t longueur_;
};

} // namespace pyl
