/*
 * Turns folders on disk into a sorted map from Windows-style names to entries, then compares two
 * such maps. prendreInstantane walks the drive folders in depth and the program folder at one
 * level; entreeFichier reads a file whole to hash it, so the cost grows with the bytes held.
 * differences works on the two maps alone and does not go back to the disk.
 */
#include "scenario/file_snapshot.h"

#include <fstream>
#include <sys/stat.h>
#include <system_error>

#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"

namespace pyl::scenario {

namespace {

// FNV-1a, enough to see that bytes changed.
std::uint64_t empreinteFichier(const std::filesystem::path& fichier) {
    std::ifstream entree(fichier, std::ios::binary);
    std::uint64_t h = 1469598103934665603ull;
    char tampon[65536];
    // The last read is normally short and sets the fail bit, yet gcount still gives its bytes, so
    // they are hashed before the loop ends. A file that cannot be opened skips the loop and gets
    // the same value as an empty one.
    while (entree) {
        entree.read(tampon, sizeof tampon);
        for (std::streamsize i = 0; i < entree.gcount(); ++i) {
            h ^= static_cast<unsigned char>(tampon[i]);
            h *= 1099511628211ull;
        }
    }
    return h;
}

EntreeInstantane entreeFichier(const std::filesystem::directory_entry& entree) {
    std::error_code erreur;
    EntreeInstantane e;
    // The error_code overloads do not throw when a file vanishes during the walk: a failed size
    // reads as the largest value, a failed time as the smallest.
    e.taille = entree.file_size(erreur);
    e.modification = entree.last_write_time(erreur);
    e.empreinte = empreinteFichier(entree.path());
    struct stat etat {};
    if (::stat(entree.path().c_str(), &etat) == 0) e.inode = etat.st_ino;
    return e;
}

std::string nomWindows(char lettre, const std::filesystem::path& relatif) {
    std::string nom = std::string(1, lettre) + ":";
    for (const auto& composant : relatif) nom += "\\" + nomDepuisHote(composant.string());
    return nom;
}

} // namespace

Instantane prendreInstantane(const std::map<char, std::filesystem::path>& lecteurs,
                             const std::filesystem::path& dossierProgramme) {
    Instantane r;
    for (const auto& [lettre, dossier] : lecteurs) {
        std::error_code erreur;
        std::filesystem::recursive_directory_iterator it(
            dossier, std::filesystem::directory_options::skip_permission_denied, erreur);
        for (; !erreur && it != std::filesystem::recursive_directory_iterator();
             it.increment(erreur)) {
            const auto& entree = *it;
            EntreeInstantane e;
            // A folder keeps the default zeros in its other fields, so a change inside it does not
            // alter its own entry.
            if (entree.is_directory(erreur))
                e.dossier = true;
            else
                e = entreeFichier(entree);
            r[nomWindows(lettre, entree.path().lexically_relative(dossier))] = e;
        }
    }
    if (dossierProgramme.empty()) return r;
    std::error_code erreur;
    std::filesystem::directory_iterator it(
        dossierProgramme, std::filesystem::directory_options::skip_permission_denied, erreur);
    for (; !erreur && it != std::filesystem::directory_iterator(); it.increment(erreur))
        if (it->is_regular_file(erreur))
            r[std::string(kPrefixeProgramme) + nomDepuisHote(it->path().filename().string())] =
                entreeFichier(*it);
    return r;
}

std::vector<std::string> differences(const Instantane& avant, const Instantane& apres) {
    // Keyed by name so that the lines of both passes come out merged in order. A file that became
    // a folder gives only "Dossier créé": its name is still in apres, so the second pass does not
    // call it removed.
    std::map<std::string, std::string> lignes;
    for (const auto& [nom, e] : apres) {
        auto a = avant.find(nom);
        if (a == avant.end())
            lignes[nom] = (e.dossier ? "Dossier créé "_w : "Fichier créé "_w) + nom;
        else if (a->second.dossier != e.dossier)
            lignes[nom] = (e.dossier ? "Dossier créé "_w : "Fichier créé "_w) + nom;
        else if (!e.dossier && !(a->second == e))
            lignes[nom] = "Fichier modifié "_w + nom;
    }
    for (const auto& [nom, e] : avant)
        if (!apres.count(nom))
            lignes[nom] = (e.dossier ? "Dossier supprimé "_w : "Fichier supprimé "_w) + nom;
    std::vector<std::string> r;
    for (auto& [nom, l] : lignes) r.push_back(std::move(l));
    return r;
}

} // namespace pyl::scenario
