// Our own INI files: "[section]" headers and "key = value" lines. Section and key names compare
// case-insensitively; values are trimmed of blanks and tabs; a line whose first non-blank is
// ";" is a comment (there are no comments after a value, so a value may hold ";"); of repeated
// sections or keys the first wins, as the old profile functions did. definir() changes one key
// in place (or adds it at the end of its section, or adds the section) and keeps every other
// line byte for byte. Bytes are kept as stored: the installation file is UTF-8.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pyl {

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(std::string_view texte);
    // A missing file is error 53 (host path in the error); lireSiPresent gives an empty file.
    static IniFile lire(const std::filesystem::path& fichier);
    static IniFile lireSiPresent(const std::filesystem::path& fichier);

    std::optional<std::string> valeur(std::string_view section, std::string_view cle) const;
    // The keys of the section in file order (first of repeated keys only).
    std::vector<std::pair<std::string, std::string>> entrees(std::string_view section) const;

    // Names may hold no "=", "[", "]" or line end, values no line end (std::invalid_argument).
    void definir(std::string_view section, std::string_view cle, std::string_view valeur);

    std::string texte() const;
    // Atomic replace of the file (created when missing; its folder must exist).
    void enregistrer(const std::filesystem::path& fichier) const;

  private:
    struct Ligne {
        std::string texte;
        std::string fin; // "\r\n", "\n" or empty for a last line without end
    };
    std::vector<Ligne> lignes_;
    std::string finDeLigne() const;
};

} // namespace pyl
