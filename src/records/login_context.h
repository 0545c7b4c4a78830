// The login context: what the login dialog derives from the chosen target and every later
// procedure reads to find the centre's files. Texts are Windows-1252, upper-cased by the login.
// The derivation is pure: it refuses a target it cannot make a context of, and the login words
// the message. Site and extension become path components, so they must be plain names: letters,
// digits, "-" and "_" only, so that no separator or ".." can lead outside the data root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

struct ContexteConnexion {
    std::int16_t IndexCible = 0; // number of the chosen target, 1 for the first
    std::string CheminDonnees;   // data root, "D:\VBWPKQBT" or "D:\CENTRES\VBWPKQBT"
    std::string ExtensionCible;  // extension of every data file under the data root
    std::string ExtensionTables; // extension of the shared tables and masks
    std::string TypeCible;       // "C" or "H"
    std::string SectionReseau;
};

enum class RefusContexte {
    Aucun,
    TiretAbsent,         // the list line has no "-" before the target's fields
    LieuAbsent,          // field 1 (Lieu) empty
    SiteIncorrect,       // field 2 not a plain name
    ExtensionIncorrecte, // field 3 not a plain name
    TypeIncorrect,       // field 8, trimmed and upper-cased, neither "C" nor "H"
};

struct ContexteCible {
    // The context as far as the derivation went: on a refusal, the fields set before it.
    ContexteConnexion connexion;
    RefusContexte refus = RefusContexte::Aucun;
    std::string valeurRefusee; // the site or extension refused
    std::string lieu;          // field 1 trimmed: a drive letter or a folder path
    std::string racine;        // the data root as built, before upper-casing
    bool lecteur = false;      // the Lieu is a drive letter
};

// From the login list's line "<k>- ..." and the targets (target k is cibles[k - 1], its fields
// in file order; a number outside them is target 0, with no fields), starting from `actuel`:
// CheminDonnees "<Lieu>:\vb<Site><suffix>" for a drive letter or "<Lieu>\vb<Site><suffix>",
// ExtensionCible field 3, SectionReseau field 6, TypeCible field 8 trimmed, and
// ExtensionTables the application's suffix, all upper-cased.
ContexteCible contexteDeCible(const ContexteConnexion& actuel, std::string_view ligne,
                              const std::vector<std::vector<std::string>>& cibles,
                              std::string_view suffixeAppli);

} // namespace pyl
