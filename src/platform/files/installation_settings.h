// The installation settings: one INI file, pyl.ini, beside the executable (or given explicitly,
// for tests and scenario runs). Its content (UTF-8):
//   [Lecteurs]   C=/srv/pyl/c   D=...      drive letter -> host folder
//   [Partages]   \\serveur\partage=/mnt/p  share -> host folder
//   [Programme]  Lecteur=C                 drive of the folder `basic` (default C)
//                Dossier=/opt/pyl          pictures and masks (default: the file's folder)
//   [Connexion]  Utilisateur=DEMO          user name, only to pre-fill the login box
//                CompteConnexion=$argon2id$...   hash of NAME "\0" PASSWORD
//                CodeAcces=$argon2id$...         hash of the unmarking access code
//   [Sorties]    DossierPdf=...            where PDF printing writes (optional)
//                CommandeOuverture=...     opener of exported files (optional; program and
//                                          blank-separated arguments, the file path added last)
// A relative folder is taken from the file's folder. Secrets are salted hashes (libsodium
// crypto_pwhash_str, interactive limits) of the text normalised as the login compares it
// (trimmed, upper-cased); the account is one hash of name and password together, so a wrong
// name with the right password fails and editing the clear user name lets nobody in.
// An installation without CompteConnexion has no account: compteConfigure() says so and every
// check fails. Errors: a missing file 53, a bad drive letter 52, both naming the file.
#pragma once

#include "platform/files/windows_path.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace pyl {

struct InstallationSettings {
    std::filesystem::path fichier;
    std::map<char, std::filesystem::path> lecteurs;
    std::map<std::string, std::filesystem::path> partages;
    char lecteurProgramme = 'C';
    std::filesystem::path dossierProgramme;
    std::string utilisateur; // Windows-1252
    std::string empreinteCompte;
    std::string empreinteCodeAcces;
    std::filesystem::path dossierPdf; // empty when not set
    std::string commandeOuverture;    // empty: the desktop's own opener

    bool compteConfigure() const { return !empreinteCompte.empty(); }
    bool codeAccesConfigure() const { return !empreinteCodeAcces.empty(); }
    // Drives and shares; relative Windows paths are taken from the program folder.
    PathMap chemins() const;
};

std::filesystem::path dossierExecutable();
std::filesystem::path fichierInstallationParDefaut();
InstallationSettings lireInstallation(const std::filesystem::path& fichier);
InstallationSettings lireInstallation();

// The login's comparison rule: blanks trimmed, upper-cased (Windows-1252).
std::string normaliserSecret(std::string_view texte);
std::string empreinteSecret(std::string_view normalise);
bool verifierEmpreinte(std::string_view empreinte, std::string_view normalise);

// Texts as typed (Windows-1252); normalised here. False when nothing is configured.
bool verifierCompte(const InstallationSettings& reglages, std::string_view utilisateur,
                    std::string_view motDePasse);
bool verifierCodeAcces(const InstallationSettings& reglages, std::string_view code);

// Write the hashes into the file (created when missing), keeping its other lines.
void enregistrerCompte(const std::filesystem::path& fichier, std::string_view utilisateur,
                       std::string_view motDePasse);
void enregistrerCodeAcces(const std::filesystem::path& fichier, std::string_view code);

} // namespace pyl
