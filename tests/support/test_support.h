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

// Another workstation's exclusive lock on an existing host file (an open-file-description lock,
// which conflicts with this process's own opens), held until liberer() or the object goes.
class VerrouAutrePoste {
  public:
    explicit VerrouAutrePoste(const std::filesystem::path& fichier);
    ~VerrouAutrePoste();
    VerrouAutrePoste(const VerrouAutrePoste&) = delete;
    VerrouAutrePoste& operator=(const VerrouAutrePoste&) = delete;
    void liberer();

  private:
    int fd_ = -1;
};

} // namespace pyl::test
