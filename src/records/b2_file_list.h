// The list of a cycle's B2 files, FAC<cycle>-F (folder factures): one 64-character entry per
// B2 file written, no separators. An entry holds the destination code at 1-5, the B2 file's path
// without the outside folders' prefix at 9-38 and the destination row at 63-64, each
// left-aligned and blank-filled; the rest is blank. Bytes after the last whole entry are ignored.
// Errors: FileError of the file layer; a missing list is created empty, as the listing opens it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurEntreeFichierB2 = 64;

struct EntreeFichierB2 {
    std::string destination; // trimmed
    std::string fichier;     // trimmed
    std::string rang;        // trimmed
    bool operator==(const EntreeFichierB2&) const = default;
};

struct ListeFichiersB2 {
    bool vide = true; // the file holds nothing at all
    std::vector<EntreeFichierB2> entrees;
};

std::vector<EntreeFichierB2> entreesFichiersB2(std::string_view contenu);
ListeFichiersB2 lireListeFichiersB2(const std::string& chemin);

} // namespace pyl
