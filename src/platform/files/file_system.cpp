/*
 * Does whole-file and folder work on the host file system for callers that name files the Windows
 * way. Windows paths are first resolved by cheminsCourants(), while lireFichierHote takes a host
 * path directly. Text reading is layered: LineReader fills itself from lireLignes, which splits
 * with decouperLignes what lireFichier read through an OpenFile. Failed host calls in reads,
 * deletions, folder creation and renames become numbered FileError exceptions.
 */
#include "platform/files/file_system.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace pyl {

namespace fs = std::filesystem;

bool existe(std::string_view chemin) {
    return cheminsCourants().resoudre(chemin).complete();
}

bool existeDossier(std::string_view chemin) {
    auto r = cheminsCourants().resoudre(chemin);
    std::error_code ec;
    return r.complete() && fs::is_directory(r.hote, ec);
}

std::uint64_t longueurFichier(std::string_view chemin) {
    auto hote = cheminsCourants().existant(chemin);
    std::error_code ec;
    auto taille = fs::file_size(hote, ec);
    if (ec) throw FileError(ErreurAcces, std::string(chemin), ec.message());
    return taille;
}

std::string lireFichier(std::string_view chemin, Ouverture ouverture) {
    // The OpenFile is a temporary, so it is gone as soon as lireTout() has returned and the file
    // is not kept open.
    return OpenFile(chemin, Acces::Lecture, Partage::LecturePartagee, ouverture).lireTout();
}

std::string lireFichierHote(const fs::path& fichier, const std::string& chemin) {
    std::string nom = chemin.empty() ? fichier.string() : chemin;
    // Closes the descriptor on every way out, including the throws below.
    struct Descripteur {
        int fd;
        ~Descripteur() {
            if (fd >= 0) ::close(fd);
        }
    } f{::open(fichier.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) throw erreurSysteme(errno, nom);
    std::string contenu;
    char morceau[65536];
    for (;;) {
        ssize_t n = ::read(f.fd, morceau, sizeof morceau);
        // A signal may interrupt the read before any byte arrives; that is no failure, so the read
        // is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw erreurSysteme(errno, nom); // a folder reads as EISDIR: 75
        if (n == 0) break;
        contenu.append(morceau, std::size_t(n));
    }
    return contenu;
}

std::vector<std::string> decouperLignes(std::string_view texte) {
    std::vector<std::string> lignes;
    while (!texte.empty()) {
        auto fin = texte.find('\n');
        std::string_view ligne = texte.substr(0, fin);
        // The CR goes only when an LF follows it: "a\r\nb\r" gives "a" and "b\r". A text that ends
        // with a line end gives no extra empty line, since nothing is left to split.
        if (!ligne.empty() && ligne.back() == '\r' && fin != std::string_view::npos)
            ligne.remove_suffix(1);
        lignes.emplace_back(ligne);
        texte.remove_prefix(fin == std::string_view::npos ? texte.size() : fin + 1);
    }
    return lignes;
}

std::vector<std::string> lireLignes(std::string_view chemin, Ouverture ouverture) {
    return decouperLignes(lireFichier(chemin, ouverture));
}

// The whole file is read and split here, so later changes to it are not seen and lireLigne()
// touches only memory.
LineReader::LineReader(std::string_view chemin, Ouverture ouverture)
    : chemin_(chemin), lignes_(lireLignes(chemin, ouverture)) {}

std::string LineReader::lireLigne() {
    if (finDeFichier()) throw FileError(ErreurFinDeFichier, chemin_);
    return lignes_[suivante_++];
}

void ajouterAuFichier(std::string_view chemin, std::string_view octets) {
    OpenFile(chemin, Acces::Ecriture, Partage::Exclusif, Ouverture::CreerSiAbsent).ajouter(octets);
}

bool creerDossiers(std::string_view chemin) {
    auto r = cheminsCourants().resoudre(chemin);
    if (!r.racineExiste) throw FileError(ErreurCheminAbsent, std::string(chemin));
    std::error_code ec;
    if (r.complete()) {
        if (!fs::is_directory(r.hote, ec)) throw FileError(ErreurAcces, std::string(chemin));
        return false;
    }
    // Walks up from the full path, one step for each component not found: with 1 of 3 found, it
    // collects the third level, then the second. The list is deepest first, so the creation below
    // runs through it backwards, each parent before its child.
    std::vector<fs::path> aCreer;
    fs::path courant = r.hote;
    for (std::size_t i = r.trouves; i < r.composants; ++i) {
        aCreer.push_back(courant);
        courant = courant.parent_path();
    }
    for (auto it = aCreer.rbegin(); it != aCreer.rend(); ++it) {
        // A folder that another workstation has created in the meantime is no error for
        // create_directory, so the loop carries on.
        fs::create_directory(*it, ec);
        if (ec) {
            if (ec == std::errc::not_a_directory || ec == std::errc::no_such_file_or_directory)
                throw FileError(ErreurCheminAbsent, std::string(chemin));
            throw erreurSysteme(ec.value(), std::string(chemin));
        }
    }
    return true;
}

namespace {

// On a mismatch the last "*" takes one more character and matching resumes behind it. With "abcbd"
// and "a*bd", "b" first matches at index 1, "c" fails against "d", and the retries reach the "b"
// at index 3, where "bd" fits. Once the name is used up, only "*" may remain in the pattern.
bool correspond(std::string_view nom, std::string_view motif) {
    // Iterative glob with one back-track point for the last "*".
    std::size_t n = 0, m = 0, etoile = std::string_view::npos, reprise = 0;
    while (n < nom.size()) {
        if (m < motif.size() && (motif[m] == '?' || majuscule(motif[m]) == majuscule(nom[n]))) {
            ++n;
            ++m;
        } else if (m < motif.size() && motif[m] == '*') {
            etoile = m++;
            reprise = n;
        } else if (etoile != std::string_view::npos) {
            m = etoile + 1;
            n = ++reprise;
        } else {
            return false;
        }
    }
    while (m < motif.size() && motif[m] == '*') ++m;
    return m == motif.size();
}

} // namespace

bool correspondMotif(std::string_view nom, std::string_view motif) {
    if (correspond(nom, motif)) return true;
    // The second try drops the ".*", and only for a name without a dot: "x.*" accepts "X" because
    // "x" does.
    return motif.size() >= 2 && motif.substr(motif.size() - 2) == ".*" &&
           nom.find('.') == std::string_view::npos &&
           correspond(nom, motif.substr(0, motif.size() - 2));
}

std::vector<std::string> listerFichiers(std::string_view dossier, std::string_view motif) {
    std::vector<std::string> noms;
    auto r = cheminsCourants().resoudre(dossier);
    if (!r.complete()) return noms;
    std::error_code ec;
    for (fs::directory_iterator it(r.hote, ec), fin; !ec && it != fin; it.increment(ec)) {
        // The type check has its own error code: one entry that cannot be examined is skipped,
        // whereas an error in ec ends the loop with the names found so far.
        std::error_code ecType;
        if (!it->is_regular_file(ecType)) continue;
        std::string hote = it->path().filename().string();
        if (estTemporaireRemplacement(hote)) continue; // a replace under way, or a dead one
        std::string nom = nomDepuisHote(hote);
        if (correspondMotif(nom, motif)) noms.push_back(std::move(nom));
    }
    std::sort(noms.begin(), noms.end(), [](const std::string& a, const std::string& b) {
        auto ma = majuscules(a), mb = majuscules(b);
        // The host can hold "A.txt" and "a.txt" side by side; comparing the bytes then keeps their
        // order fixed.
        return ma != mb ? ma < mb : a < b;
    });
    return noms;
}

void copierFichier(std::string_view source, std::string_view destination) {
    // The source is read completely before the destination is touched, so a failed read leaves the
    // destination as it was.
    std::string contenu = lireFichier(source);
    remplacerFichier(destination, contenu);
}

void supprimerFichier(std::string_view chemin) {
    auto hote = cheminsCourants().existant(chemin);
    std::error_code ec;
    if (fs::is_directory(hote, ec)) throw FileError(ErreurAcces, std::string(chemin), "dossier");
    if (::unlink(hote.c_str()) != 0) throw erreurSysteme(errno, std::string(chemin));
}

void renommerFichier(std::string_view ancien, std::string_view nouveau) {
    const PathMap& chemins = cheminsCourants();
    auto source = chemins.existant(ancien);
    auto cible = chemins.pourCreation(nouveau);
    if (cible == source) {
        // A change of case only: the destination is found as the source itself.
        auto coupe = nouveau.find_last_of("\\/:");
        auto nom = coupe == std::string_view::npos ? nouveau : nouveau.substr(coupe + 1);
        // Renaming a path to itself succeeds without doing anything, so the last component is
        // rebuilt from the spelling asked for: "C:\A\NOTES.txt" gives "NOTES.txt" in the source's
        // folder.
        cible = source.parent_path() / nomHote(nom);
    }
    if (::rename(source.c_str(), cible.c_str()) != 0) {
        // errno is saved before the strings are built, as that may change it. The source was
        // resolved just above, so ENOENT is reported against the new path.
        int err = errno;
        throw erreurSysteme(err, std::string(err == ENOENT ? nouveau : ancien));
    }
}

} // namespace pyl
