// The parameter dialog's answer files: "<job code>.<extension>" in the workstation folder basic,
// one length-prefixed row (the value count right-aligned in 5, then each value's length
// right-aligned in 3 and its bytes; no separator, no line end), one value per dialog row in row
// order. The port, printer name and orientation (rows 0 to 2) are saved upper-cased.
// Reading: a missing or empty file, or one cut before the values its counts announce, holds no
// previous answer; any other file error goes to the caller. Writing replaces the file
// atomically; a value over 999 bytes cannot be written (std::length_error, nothing changes).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurReponseMaximum = 999;

// dossierBasic ends with its separator ("C:\basic\").
std::string cheminFichierReponses(std::string_view dossierBasic, std::string_view code,
                                  std::string_view extension);

std::vector<std::string> lireFichierReponses(const std::string& chemin);

// The file's bytes for these values (rows 0 to 2 upper-cased).
std::string contenuFichierReponses(const std::vector<std::string>& valeurs);
void ecrireFichierReponses(const std::string& chemin, const std::vector<std::string>& valeurs);

// Older installations kept the file beside the program: when `chemin` is missing and
// `ancien` (a host path) exists, its content is moved to `chemin`. True when moved.
bool reprendreAncienFichierReponses(const std::filesystem::path& ancien, const std::string& chemin);

} // namespace pyl
