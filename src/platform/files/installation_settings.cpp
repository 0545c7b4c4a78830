/*
 * Turns the INI file into an InstallationSettings and holds the secret checks that rest on it.
 * Reading makes relative folders absolute against the file's folder where that is known, and
 * chemins() then builds the path map from the result. Secrets go through normaliserSecret both
 * when stored and when checked, and the two sides must stay alike or stored hashes stop matching.
 * The enregistrer functions write to the file only; settings already read keep their old hashes
 * until they are read again.
 */
#include "platform/files/installation_settings.h"

#include "platform/files/file_error.h"
#include "platform/files/ini_file.h"
#include "platform/text/windows1252.h"

#include <sodium.h>
#include <stdexcept>

namespace pyl {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLecteurs = "Lecteurs";
constexpr std::string_view kPartages = "Partages";
constexpr std::string_view kProgramme = "Programme";
constexpr std::string_view kConnexion = "Connexion";
constexpr std::string_view kSorties = "Sorties";

// sodium_init() may be called repeatedly: it gives 1 when already started, and only a negative
// result is a failure.
void initialiserSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

fs::path dossierDepuis(const fs::path& base, std::string_view valeur) {
    fs::path p{std::string(valeur)};
    return p.is_absolute() ? p : base / p;
}

// Accepts exactly one letter, in either case: "c" gives 'C', while "C:" has two characters and is
// refused.
char lettreLecteur(std::string_view texte, const fs::path& fichier) {
    if (texte.size() != 1 || majuscule(texte[0]) < 'A' || majuscule(texte[0]) > 'Z')
        throw FileError(ErreurNomIncorrect, fichier.string(),
                        "lecteur \"" + std::string(texte) + "\"");
    return majuscule(texte[0]);
}

std::string compte(std::string_view utilisateur, std::string_view motDePasse) {
    std::string texte = normaliserSecret(utilisateur);
    // The zero byte marks where the name ends. Without it, "AB" with "C" and "A" with "BC" would
    // both hash as "ABC".
    texte += '\0';
    texte += normaliserSecret(motDePasse);
    return texte;
}

} // namespace

PathMap InstallationSettings::chemins() const {
    PathMap map;
    for (const auto& [lettre, dossier] : lecteurs) map.definirLecteur(lettre, dossier);
    for (const auto& [partage, dossier] : partages) map.definirPartage(partage, dossier);
    map.definirDossierRelatif(dossierProgramme);
    return map;
}

fs::path dossierExecutable() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    // On Linux this link leads to the running program's file; if it cannot be read, the current
    // folder is used.
    return ec ? fs::current_path() : exe.parent_path();
}

fs::path fichierInstallationParDefaut() {
    return dossierExecutable() / "pyl.ini";
}

InstallationSettings lireInstallation(const fs::path& fichier) {
    IniFile ini = IniFile::lire(fichier);
    InstallationSettings r;
    r.fichier = fichier;
    fs::path base = fichier.parent_path();
    // A bare name such as "pyl.ini" has an empty parent path, which stands for the current folder.
    if (base.empty()) base = fs::current_path();

    for (const auto& [cle, valeur] : ini.entrees(kLecteurs))
        r.lecteurs[lettreLecteur(cle, fichier)] = dossierDepuis(base, valeur);
    for (const auto& [cle, valeur] : ini.entrees(kPartages))
        r.partages[cle] = dossierDepuis(base, valeur);

    // An empty value counts as not set, so the default drive of the structure stays.
    if (auto v = ini.valeur(kProgramme, "Lecteur"); v && !v->empty())
        r.lecteurProgramme = lettreLecteur(*v, fichier);
    auto dossier = ini.valeur(kProgramme, "Dossier");
    r.dossierProgramme = dossier && !dossier->empty() ? dossierDepuis(base, *dossier) : base;

    // The file holds UTF-8 and the program works in Windows-1252; enregistrerCompte converts the
    // other way.
    r.utilisateur = nomDepuisHote(ini.valeur(kConnexion, "Utilisateur").value_or(""));
    r.empreinteCompte = ini.valeur(kConnexion, "CompteConnexion").value_or("");
    r.empreinteCodeAcces = ini.valeur(kConnexion, "CodeAcces").value_or("");

    if (auto v = ini.valeur(kSorties, "DossierPdf"); v && !v->empty())
        r.dossierPdf = dossierDepuis(base, *v);
    r.commandeOuverture = ini.valeur(kSorties, "CommandeOuverture").value_or("");
    return r;
}

InstallationSettings lireInstallation() {
    return lireInstallation(fichierInstallationParDefaut());
}

std::string normaliserSecret(std::string_view texte) {
    return majuscules(sansBlancs(texte));
}

// Each call draws a new salt, so the same text gives a different string every time. Two hashes
// therefore cannot be compared with each other; verifierEmpreinte has to do the check.
std::string empreinteSecret(std::string_view normalise) {
    initialiserSodium();
    char empreinte[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(empreinte, normalise.data(), normalise.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a secret");
    return empreinte;
}

bool verifierEmpreinte(std::string_view empreinte, std::string_view normalise) {
    // The verify call needs a zero-terminated string, which a view does not promise. Refusing
    // anything that would fill the buffer leaves at least one zero behind the copy.
    if (empreinte.empty() || empreinte.size() >= crypto_pwhash_STRBYTES) return false;
    initialiserSodium();
    char texte[crypto_pwhash_STRBYTES] = {};
    empreinte.copy(texte, empreinte.size());
    return crypto_pwhash_str_verify(texte, normalise.data(), normalise.size()) == 0;
}

bool verifierCompte(const InstallationSettings& reglages, std::string_view utilisateur,
                    std::string_view motDePasse) {
    // Name and password are checked as one text, so a failure does not tell which of them was
    // wrong.
    return reglages.compteConfigure() &&
           verifierEmpreinte(reglages.empreinteCompte, compte(utilisateur, motDePasse));
}

bool verifierCodeAcces(const InstallationSettings& reglages, std::string_view code) {
    return reglages.codeAccesConfigure() &&
           verifierEmpreinte(reglages.empreinteCodeAcces, normaliserSecret(code));
}

void enregistrerCompte(const fs::path& fichier, std::string_view utilisateur,
                       std::string_view motDePasse) {
    IniFile ini = IniFile::lireSiPresent(fichier);
    // The clear name keeps its case for display, while the hash below is made from the upper-cased
    // form.
    ini.definir(kConnexion, "Utilisateur", versUtf8(sansBlancs(utilisateur)));
    ini.definir(kConnexion, "CompteConnexion", empreinteSecret(compte(utilisateur, motDePasse)));
    // Name and hash reach the file in one replace. If hashing throws, this line is not reached and
    // the file stays as it was.
    ini.enregistrer(fichier);
}

void enregistrerCodeAcces(const fs::path& fichier, std::string_view code) {
    IniFile ini = IniFile::lireSiPresent(fichier);
    // Only the access code's key changes, so a stored account stays valid.
    ini.definir(kConnexion, "CodeAcces", empreinteSecret(normaliserSecret(code)));
    ini.enregistrer(fichier);
}

} // namespace pyl
