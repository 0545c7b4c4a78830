// What the fuzz targets share: a drive D over a private temporary folder of the process, so a
// reader of Windows paths reads the input as the program would read a file of the share.
#pragma once

#include "platform/files/windows_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace pyl::fuzz {

// The host folder of drive D, made once and mapped at the first call.
inline const std::filesystem::path& lecteurD() {
    static const std::filesystem::path dossier = [] {
        std::string modele = (std::filesystem::temp_directory_path() / "pyl-fuzz-XXXXXX").string();
        if (!::mkdtemp(modele.data())) std::abort();
        std::filesystem::path d = modele;
        PathMap chemins;
        chemins.definirLecteur('D', d);
        definirChemins(chemins);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(lecteurD(), ec);
        });
        return d;
    }();
    return dossier;
}

// Writes the bytes at `relatif` under drive D (folders created), replacing what was there.
inline void ecrire(const std::filesystem::path& relatif, std::string_view octets) {
    auto fichier = lecteurD() / relatif;
    std::filesystem::create_directories(fichier.parent_path());
    std::ofstream(fichier, std::ios::binary | std::ios::trunc)
        .write(octets.data(), std::streamsize(octets.size()));
}

inline void retirer(const std::filesystem::path& relatif) {
    std::error_code ec;
    std::filesystem::remove(lecteurD() / relatif, ec);
}

inline std::string_view texte(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at its first byte `separateur`: what comes before, then what follows.
inline std::pair<std::string_view, std::string_view> couper(std::string_view entree,
                                                            char separateur) {
    auto p = entree.find(separateur);
    if (p == std::string_view::npos) return {entree, {}};
    return {entree.substr(0, p), entree.substr(p + 1)};
}

} // namespace pyl::fuzz
