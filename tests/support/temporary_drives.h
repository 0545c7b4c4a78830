// Drive letters of the file layer mapped to host folders for as long as the object lives. When
// it goes, every file still open is closed and the mapping emptied, so that no test sees the
// drives or the open files of another. Header only: its users link the file layer, the plain
// test helpers do not.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <utility>

#include "platform/files/open_file.h"
#include "platform/files/windows_path.h"

namespace pyl::test {

class LecteursTemporaires {
  public:
    // The folders need not exist yet: a path is only resolved when a file is reached.
    LecteursTemporaires(std::initializer_list<std::pair<char, std::filesystem::path>> lecteurs) {
        PathMap chemins;
        for (const auto& [lettre, dossier] : lecteurs) chemins.definirLecteur(lettre, dossier);
        definirChemins(std::move(chemins));
    }
    // The mapping of an installation file, as the program makes it.
    explicit LecteursTemporaires(PathMap chemins) { definirChemins(std::move(chemins)); }
    ~LecteursTemporaires() {
        fermerTousLesFichiers();
        definirChemins({});
    }
    LecteursTemporaires(const LecteursTemporaires&) = delete;
    LecteursTemporaires& operator=(const LecteursTemporaires&) = delete;
};

} // namespace pyl::test
