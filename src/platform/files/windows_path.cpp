/*
 * Turns a Windows path into a host path, matching names without regard to case. decomposer picks
 * the root (share, drive, host root or relative folder) and splits the rest into components;
 * resoudre then tries the path as written, next its folder as last found, and at last walks the
 * folders one by one. existant and pourCreation turn that outcome into a path or an error, while
 * premierEssai gives a guess that its caller must check by opening it. The remembered folder
 * spellings have their own mutex and serve to skip walks.
 */
#include "platform/files/windows_path.h"

#include "platform/files/file_error.h"
#include "platform/text/windows1252.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace pyl {

namespace fs = std::filesystem;

namespace {

bool estSeparateur(char c) {
    return c == '\\' || c == '/';
}

bool estUtf8Valide(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // The loop has no step of its own: it counts on decodeUtf8 to move i forward.
        if (cp1252::decodeUtf8(s, i) == 0xFFFFFFFF) return false;
    }
    return true;
}

// A control byte (NUL above all) would end or change the host name after the checks here:
// "..\0" is not "..", yet the host reads it as the folder above.
std::vector<std::string> decouper(std::string_view reste, std::string_view chemin) {
    std::vector<std::string> composants;
    std::string courant;
    auto pousser = [&] {
        // ".." is worked out on the text alone, before the disk is looked at. "a\..\..\b" gives
        // just "b": the second ".." finds nothing to remove, so a path cannot climb above its
        // root.
        if (courant == "..") {
            if (!composants.empty()) composants.pop_back();
        } else if (!courant.empty() && courant != ".") {
            composants.push_back(courant);
        }
        courant.clear();
    };
    for (char c : reste) {
        if (estSeparateur(c))
            pousser();
        else if (static_cast<unsigned char>(c) < 0x20)
            throw FileError(ErreurNomIncorrect, std::string(chemin),
                            "caractère de contrôle dans le nom"_w.str());
        else
            courant += c;
    }
    pousser();
    return composants;
}

// Upper-cased so that a share is found in any case; definirPartage and decomposer must build the
// key the same way.
std::string clePartage(std::string_view serveur, std::string_view partage) {
    return majuscules("\\\\" + std::string(serveur) + "\\" + std::string(partage));
}

bool existeSurHote(const fs::path& dossier, const std::string& nom) {
    std::error_code ec;
    // Links are not followed, so a link whose target is gone still counts as an existing name. A
    // look-up that fails counts as absent.
    return fs::symlink_status(dossier / nom, ec).type() != fs::file_type::not_found && !ec;
}

bool estLettreAscii(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A name of plain ASCII with a single letter ("R05") has two spellings only: when the exact one
// missed, the other one is the name's only possible match and no scan is needed.
std::optional<std::string> autreCasse(const std::string& composant) {
    std::optional<std::size_t> lettre;
    for (std::size_t i = 0; i < composant.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(composant[i]);
        if (c >= 0x80) return std::nullopt;
        if (!estLettreAscii(char(c))) continue;
        if (lettre) return std::nullopt;
        lettre = i;
    }
    // Nothing returned here means that the folder must be scanned, not that the name is absent.
    // For "R05" the flipped bit turns R (0x52) into r (0x72), giving "r05".
    if (!lettre) return std::nullopt;
    std::string autre = composant;
    autre[*lettre] = char(autre[*lettre] ^ 0x20);
    return autre;
}

// Whether a host name is `cle` (a name upper-cased) in any case. An ASCII host name is compared
// in place; only the others are converted.
bool memeNom(std::string_view nom, const std::string& cle) {
    bool ascii = true;
    for (char c : nom) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii) return majuscules(nomDepuisHote(nom)) == cle;
    if (nom.size() != cle.size()) return false;
    for (std::size_t i = 0; i < nom.size(); ++i)
        if (majuscule(nom[i]) != cle[i]) return false;
    return true;
}

// Each entry of the folder but "." and "..", read with readdir: no path is built per entry. A
// folder that cannot be read has no entry.
template <class F> void pourChaqueNom(const fs::path& dossier, F&& f) {
    DIR* d = ::opendir(dossier.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        // This view points into readdir's own buffer and dies with the next call, so f must copy a
        // name it wants to keep.
        std::string_view nom = e->d_name;
        if (nom != "." && nom != "..") f(nom);
    }
    ::closedir(d);
}

// The host name of `composant` in `dossier`, or nothing when the folder holds no such name.
std::optional<std::string> chercher(const fs::path& dossier, const std::string& composant,
                                    std::string_view chemin) {
    std::string exact = nomHote(composant);
    // The exact spelling wins even when the folder also holds the same name in another case.
    if (existeSurHote(dossier, exact)) return exact;
    if (auto autre = autreCasse(composant)) {
        if (existeSurHote(dossier, *autre)) return autre;
        return std::nullopt;
    }

    const std::string cle = majuscules(composant);
    std::vector<std::string> trouves;
    pourChaqueNom(dossier, [&](std::string_view nom) {
        if (memeNom(nom, cle)) trouves.emplace_back(nom);
    });
    if (trouves.empty()) return std::nullopt;
    // With "DATA" and "data" in the folder, a request for "Data" has no exact match and two
    // candidates. It is refused, as readdir's order gives no sound way to choose.
    if (trouves.size() > 1)
        throw FileError(ErreurNomIncorrect, std::string(chemin),
                        "noms ambigus : " + trouves[0] + ", " + trouves[1]);
    return trouves.front();
}

} // namespace

std::string nomHote(std::string_view nom) {
    return versUtf8(nom);
}

std::string nomDepuisHote(std::string_view nom) {
    // A host name that is not valid UTF-8 is kept byte for byte, so it can still be compared and
    // shown.
    return estUtf8Valide(nom) ? depuisUtf8(nom) : std::string(nom);
}

// Bounded: a folder tree is a few hundred folders; past that the memory starts again.
struct PathMap::Orthographes {
    static constexpr std::size_t kMax = 4096;
    std::mutex verrou;
    std::unordered_map<std::string, fs::path> dossiers;
};

PathMap::PathMap() : orthographes_(std::make_shared<Orthographes>()) {}

void PathMap::retenirOrthographe(const fs::path& ecrit, const fs::path& trouve) const {
    std::lock_guard g(orthographes_->verrou);
    auto& dossiers = orthographes_->dossiers;
    // Forgetting everything costs only new walks, and it keeps the map from growing past kMax.
    if (dossiers.size() >= Orthographes::kMax) dossiers.clear();
    dossiers.insert_or_assign(ecrit.native(), trouve);
}

void PathMap::definirLecteur(char lettre, fs::path dossier) {
    lecteurs_[majuscule(lettre)] = std::move(dossier);
}

void PathMap::definirPartage(std::string_view partage, fs::path dossier) {
    // The leading separators give empty components, which decouper drops, so "\\srv\pub" yields
    // exactly "srv" and "pub".
    auto parties = decouper(partage, partage);
    if (parties.size() != 2)
        throw FileError(ErreurNomIncorrect, std::string(partage), "partage \\\\serveur\\nom");
    partages_[clePartage(parties[0], parties[1])] = std::move(dossier);
}

void PathMap::definirDossierRelatif(fs::path dossier) {
    dossierRelatif_ = std::move(dossier);
}

PathMap::Decomposition PathMap::decomposer(std::string_view chemin) const {
    if (chemin.empty()) throw FileError(ErreurNomIncorrect, std::string(chemin), "chemin vide");

    Decomposition d;
    fs::path& racine = d.racine;
    std::vector<std::string>& composants = d.composants;
    // Two separators are tested before one, or a share path would be taken for a path from the
    // host's root.
    if (chemin.size() >= 2 && estSeparateur(chemin[0]) && estSeparateur(chemin[1])) {
        composants = decouper(chemin.substr(2), chemin);
        if (composants.size() < 2)
            throw FileError(ErreurNomIncorrect, std::string(chemin), "partage incomplet");
        auto it = partages_.find(clePartage(composants[0], composants[1]));
        if (it == partages_.end())
            throw FileError(ErreurCheminAbsent, std::string(chemin),
                            "partage absent des réglages"_w.str());
        racine = it->second;
        composants.erase(composants.begin(), composants.begin() + 2);
    } else if (chemin.size() >= 2 && chemin[1] == ':') {
        char lettre = majuscule(chemin[0]);
        auto it = lecteurs_.find(lettre);
        if (lettre < 'A' || lettre > 'Z' || it == lecteurs_.end())
            throw FileError(ErreurCheminAbsent, std::string(chemin),
                            "lecteur " + std::string(1, lettre) + ": absent des réglages"_w);
        racine = it->second;
        // What follows the colon starts at the drive's root with or without a separator: "D:a\b"
        // reads as "D:\a\b".
        composants = decouper(chemin.substr(2), chemin);
    } else if (estSeparateur(chemin[0])) {
        racine = "/";
        composants = decouper(chemin, chemin);
    } else {
        // Without a folder set by definirDossierRelatif, the process's current folder is used,
        // read anew at each call.
        racine = dossierRelatif_.empty() ? fs::current_path() : dossierRelatif_;
        composants = decouper(chemin, chemin);
    }
    return d;
}

std::optional<fs::path> PathMap::telQuel(std::string_view chemin) const {
    auto [racine, composants] = decomposer(chemin);
    // A path that names only its root has no last name to guess, so the caller must take the full
    // look-up.
    if (composants.empty() || racine.empty()) return std::nullopt;
    for (const auto& composant : composants) racine /= nomHote(composant);
    return racine;
}

fs::path PathMap::orthographeConnue(const fs::path& exact) const {
    std::lock_guard g(orthographes_->verrou);
    const auto& dossiers = orthographes_->dossiers;
    if (dossiers.empty()) return exact;
    // Only the direct parent is looked up, and the last name stays as written. If "/d/data" was
    // found as "/d/DATA", then "/d/data/x.txt" becomes "/d/DATA/x.txt". The folder may have
    // changed since, so the result must be checked on disk.
    auto it = dossiers.find(exact.parent_path().native());
    if (it == dossiers.end()) return exact;
    return it->second / exact.filename();
}

std::optional<fs::path> PathMap::premierEssai(std::string_view chemin) const {
    auto exact = telQuel(chemin);
    if (!exact) return exact;
    return orthographeConnue(*exact);
}

PathMap::Resolution PathMap::resoudre(std::string_view chemin) const {
    auto [racine, composants] = decomposer(chemin);
    Resolution r;
    r.composants = composants.size();
    // The usual path is spelt as on the host: one look-up of the whole of it finds what the
    // walk below would, component by component (an existing exact name is always taken).
    if (!composants.empty() && !racine.empty()) {
        fs::path exact = racine;
        for (const auto& composant : composants) exact /= nomHote(composant);
        struct stat st {};
        if (::lstat(exact.c_str(), &st) == 0) {
            r.hote = std::move(exact);
            r.racineExiste = true;
            r.trouves = r.composants;
            return r;
        }
        // Then its folder as a walk last found it, when that was spelt otherwise.
        fs::path connu = orthographeConnue(exact);
        // When no other spelling is known the two paths are equal, and the same lstat is not made
        // twice.
        if (connu != exact && ::lstat(connu.c_str(), &st) == 0) {
            r.hote = std::move(connu);
            r.racineExiste = true;
            r.trouves = r.composants;
            return r;
        }
    }
    r.hote = racine;
    std::error_code ec;
    r.racineExiste = fs::is_directory(racine, ec);
    bool trouve = r.racineExiste;
    fs::path ecrit = racine;
    for (std::size_t k = 0; k < composants.size(); ++k) {
        const std::string& composant = composants[k];
        std::optional<std::string> nom;
        // After a first missing component the search stops, and the remaining names are added as
        // written.
        if (trouve) nom = chercher(r.hote, composant, chemin);
        // Here trouve still speaks of the previous component, so r.hote is the file's folder as
        // found and ecrit the same folder as asked. It must come before the two paths get the last
        // name; the folder is thus remembered even when the file does not exist yet.
        if (trouve && k + 1 == composants.size() && r.hote != ecrit)
            retenirOrthographe(ecrit, r.hote);
        trouve = nom.has_value();
        r.hote /= trouve ? *nom : nomHote(composant);
        ecrit /= nomHote(composant);
        if (trouve) ++r.trouves;
    }
    return r;
}

fs::path PathMap::existant(std::string_view chemin) const {
    auto r = resoudre(chemin);
    if (r.complete()) return r.hote;
    // For "D:\data\new.txt" with the folder present and the file absent, 1 of 2 components is
    // found: 1 + 1 = 2, so the file is what is missing. With the folder absent too, 0 + 1 < 2 and
    // the path is blamed.
    bool dernierSeul = r.racineExiste && r.trouves + 1 == r.composants;
    throw FileError(dernierSeul ? ErreurFichierAbsent : ErreurCheminAbsent, std::string(chemin));
}

fs::path PathMap::pourCreation(std::string_view chemin) const {
    auto r = resoudre(chemin);
    if (r.composants == 0)
        throw FileError(ErreurNomIncorrect, std::string(chemin), "pas de nom de fichier");
    // One missing component is accepted if it is the last, since that is the file to create; a
    // file that already exists passes too, with its spelling on the host.
    if (!r.racineExiste || r.trouves + 1 < r.composants)
        throw FileError(ErreurCheminAbsent, std::string(chemin));
    return r.hote;
}

namespace {
PathMap& courants() {
    static PathMap chemins;
    return chemins;
}
} // namespace

const PathMap& cheminsCourants() {
    return courants();
}
void definirChemins(PathMap chemins) {
    // The assignment goes into the one shared object, so references from cheminsCourants() stay
    // valid and see the new settings. It takes no lock and must not run while another thread
    // resolves a path.
    courants() = std::move(chemins);
}

} // namespace pyl
