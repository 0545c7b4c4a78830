// What the drive folders of an installation hold, to tell which files and folders a step
// created, changed or removed. A file is known by its inode, size, modification time and a
// hash of its bytes (the inode tells a file replaced whole within one tick of the file clock).
// Entries are named as the program names them, "D:\vbWPKQBT\tables\code.qbt" (Windows-1252),
// and listed in the byte order of those names. The files directly in the program folder (its
// subfolders are not looked at: the drive folders may lie there) are named "programme\NAME".
// A folder that cannot be read is skipped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pyl::scenario {

struct EntreeInstantane {
    bool dossier = false;
    std::uintmax_t inode = 0;
    std::uintmax_t taille = 0;
    std::filesystem::file_time_type modification;
    std::uint64_t empreinte = 0;
    bool operator==(const EntreeInstantane&) const = default;
};

using Instantane = std::map<std::string, EntreeInstantane>;

inline constexpr std::string_view kPrefixeProgramme = "programme\\";

Instantane prendreInstantane(const std::map<char, std::filesystem::path>& lecteurs,
                             const std::filesystem::path& dossierProgramme = {});

// One line per difference, in name order: "Fichier créé", "Fichier modifié", "Fichier
// supprimé", "Dossier créé", "Dossier supprimé", then the name.
std::vector<std::string> differences(const Instantane& avant, const Instantane& apres);

} // namespace pyl::scenario
