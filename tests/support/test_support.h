// Helpers shared by the tests.
#pragma once

#include <filesystem>
#include <string>

namespace pyl::test {

// A fresh empty folder under the system temporary folder, removed when the object goes.
class DossierTemporaire {
  public:
    DossierTemporaire();
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
    const std::filesystem::path& chemin() const { return chemin_; }

  private:
    std::filesystem::path chemin_;
};

std::string lireOctets(const std::filesystem::path& fichier);
void ecrireOctets(const std::filesystem::path& fichier, std::string_view octets);

} // namespace pyl::test
