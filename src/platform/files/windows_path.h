// Windows paths as the data speaks them (Windows-1252 bytes), mapped to host paths.
// A path begins with a drive letter ("D:\vbWPKQBT\...", mapped through the installation's drive
// table), or with "\\server\share" (mapped through its share table), or with "\" or "/" (a host
// absolute path, taken as it stands), or with a name (relative to the program folder). "\" and
// "/" both separate; "." is skipped and ".." goes up without leaving the mapped root.
// Every component is found case-insensitively (Windows-1252 upper-casing, accents included): the
// exact name first, then a scan of the folder; two names of a folder that differ only by case
// are ambiguous. A folder found spelt otherwise on the host is remembered, and that spelling
// tried next (after the exact one): a guess the look-up checks, never a listing kept. Host
// names are UTF-8 (a host name that is not valid UTF-8 is read as Windows-1252). A name not
// found is taken as written, so new files get the program's spelling.
// Errors carry the path as given: 76 for an unknown drive or share or a missing folder, 53 for a
// missing last component, 52 for an empty path, an ambiguous name or a component holding a
// control byte (below 0x20, NUL included).
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

class PathMap {
  public:
    // How far a path exists: the host path (found components with their host spelling, the
    // rest as written) and how many of its components were found.
    struct Resolution {
        std::filesystem::path hote;
        bool racineExiste = false;
        std::size_t trouves = 0;
        std::size_t composants = 0;
        bool complete() const { return racineExiste && trouves == composants; }
    };

    PathMap();

    void definirLecteur(char lettre, std::filesystem::path dossier);
    // partage is "\\server\share" (either separator, any case).
    void definirPartage(std::string_view partage, std::filesystem::path dossier);
    void definirDossierRelatif(std::filesystem::path dossier);
    const std::map<char, std::filesystem::path>& lecteurs() const { return lecteurs_; }

    Resolution resoudre(std::string_view chemin) const;
    // The host path of every component spelt as written, looked up nowhere; nothing for a path
    // without a component.
    std::optional<std::filesystem::path> telQuel(std::string_view chemin) const;
    // What an open tries before any look-up: `telQuel`, its folder spelt as the last look-up of
    // that folder found it on the host when that differed ("r05" for "R05"). Only a guess: the
    // open that uses it must go the long way when it fails.
    std::optional<std::filesystem::path> premierEssai(std::string_view chemin) const;
    // The host path of a file or folder that exists (53 when only the last component is
    // missing, 76 when a folder before it is).
    std::filesystem::path existant(std::string_view chemin) const;
    // The host path of a file about to be created or replaced: its folder must exist (76); the
    // last component is the existing entry of that name in any case, else the name as written.
    std::filesystem::path pourCreation(std::string_view chemin) const;

  private:
    struct Decomposition {
        std::filesystem::path racine;
        std::vector<std::string> composants;
    };
    Decomposition decomposer(std::string_view chemin) const;

    std::map<char, std::filesystem::path> lecteurs_;
    std::map<std::string, std::filesystem::path> partages_; // key: "\\SERVER\SHARE"
    std::filesystem::path dossierRelatif_;
    // Folder spellings found by look-ups: host folder as written -> as found. Shared by copies
    // (its keys are host paths, whatever the mapping).
    struct Orthographes;
    std::shared_ptr<Orthographes> orthographes_;
    void retenirOrthographe(const std::filesystem::path& ecrit,
                            const std::filesystem::path& trouve) const;
    // `exact` (a host path as written) with its folder as remembered, or as it is.
    std::filesystem::path orthographeConnue(const std::filesystem::path& exact) const;
};

// The mapping the running program uses; set once from the installation settings (tests set
// their own). With none set, only host paths resolve.
const PathMap& cheminsCourants();
void definirChemins(PathMap chemins);

// The host spelling of a Windows-1252 name and back.
std::string nomHote(std::string_view nom);
std::string nomDepuisHote(std::string_view nomHote);

} // namespace pyl
