// Whole-file and folder operations on Windows paths (resolved through cheminsCourants()).
// Whole-file reads take a shared read lock for the time of the read, so a file another
// workstation holds exclusively is error 70 rather than a half-written read. Text lines end at
// CR LF or LF (a lone CR stays in the line); the last line needs no line end. Wildcards: "*"
// any run, "?" one character, case-insensitive; a pattern ending in ".*" also matches a name
// without a dot ("ad*.*" matches "AD2020"), as the old listings did. Listing a missing folder
// gives no name and never the temporary files of the atomic replace, and existe() says false for
// anything missing but a drive the installation does not know. Errors: 53 missing file, 76 missing
// folder or unknown drive, 75 access, 70 locked.
#pragma once

#include "platform/files/open_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

bool existe(std::string_view chemin); // a file or a folder
bool existeDossier(std::string_view chemin);
std::uint64_t longueurFichier(std::string_view chemin);

std::string lireFichier(std::string_view chemin, Ouverture ouverture = Ouverture::Existant);
// A file named by its host path (the installation file, a table outside the drives), read
// whole without a lock; `chemin` names it in errors (the host path when empty): 53 missing, 75 a
// folder.
std::string lireFichierHote(const std::filesystem::path& fichier, const std::string& chemin = {});
std::vector<std::string> decouperLignes(std::string_view texte);
std::vector<std::string> lireLignes(std::string_view chemin,
                                    Ouverture ouverture = Ouverture::Existant);

// Sequential reading of a text file's lines; reading past the last one is error 62.
class LineReader {
  public:
    explicit LineReader(std::string_view chemin, Ouverture ouverture = Ouverture::Existant);
    bool finDeFichier() const { return suivante_ >= lignes_.size(); }
    std::string lireLigne();

  private:
    std::string chemin_;
    std::vector<std::string> lignes_;
    std::size_t suivante_ = 0;
};

// Appends under an exclusive lock (several workstations append to one trace); creates the file.
void ajouterAuFichier(std::string_view chemin, std::string_view octets);

// Creates the folder and every missing folder above it, each with its name as written; true
// when something was created. An existing folder is no error.
bool creerDossiers(std::string_view chemin);

bool correspondMotif(std::string_view nom, std::string_view motif);
// Names (Windows-1252) of the plain files of the folder that match, sorted case-insensitively.
std::vector<std::string> listerFichiers(std::string_view dossier, std::string_view motif);

// The copy replaces the destination atomically; the source is read shared.
void copierFichier(std::string_view source, std::string_view destination);
void supprimerFichier(std::string_view chemin);
// Renames over an existing destination (atomically, in one folder tree).
void renommerFichier(std::string_view ancien, std::string_view nouveau);

} // namespace pyl
