/*
 * Turns a list of dialog answers into a one-column table with one value per row, and back. Writing
 * builds the whole content in memory before the file is replaced, and reading uses the same
 * layout, so both sides must keep the same FormeTable. A separate step adopts an older file when
 * the current one does not exist yet.
 */
#include "shell/answer_file.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"

namespace pyl {

namespace {

constexpr std::size_t kLignesEnMajuscules = 3;

} // namespace

std::string cheminFichierReponses(std::string_view dossierBasic, std::string_view code,
                                  std::string_view extension) {
    return std::string(dossierBasic) + std::string(code) + "." + std::string(extension);
}

std::vector<std::string> lireFichierReponses(const std::string& chemin) {
    if (!existe(chemin)) return {};
    std::string contenu = lireFichier(chemin);
    std::vector<std::string> valeurs;
    try {
        // The one-column layout gives each row a single value, so front() takes all of it.
        for (auto& ligne : lireTableLongueurs(contenu, FormeTable::fixe(1), chemin).lignes)
            valeurs.push_back(std::move(ligne.front()));
    } catch (const FileError& e) {
        // A file cut short (a save that stopped midway) restores nothing rather than a part.
        if (e.numero() != ErreurFinDeFichier) throw;
        return {};
    }
    return valeurs;
}

std::string contenuFichierReponses(const std::vector<std::string>& valeurs) {
    LignesTable lignes;
    for (std::size_t i = 0; i < valeurs.size(); ++i)
        lignes.push_back({i < kLignesEnMajuscules ? majuscules(valeurs[i]) : valeurs[i]});
    return ecrireTableLongueurs(lignes, FormeTable::fixe(1), NotationTable::FichierReponses);
}

void ecrireFichierReponses(const std::string& chemin, const std::vector<std::string>& valeurs) {
    remplacerFichier(chemin, contenuFichierReponses(valeurs));
}

bool reprendreAncienFichierReponses(const std::filesystem::path& ancien,
                                    const std::string& chemin) {
    std::error_code ec;
    // An existing current file wins, so older answers cannot overwrite newer ones.
    if (existe(chemin) || !std::filesystem::is_regular_file(ancien, ec)) return false;
    remplacerFichier(chemin, lireFichierHote(ancien, chemin));
    // Removed only after the replacement has succeeded, so a failed write leaves the old file in
    // place; if the removal fails, the new file stays and the next call returns false.
    std::filesystem::remove(ancien, ec);
    if (ec) throw erreurSysteme(ec.value(), ancien.string());
    return true;
}

} // namespace pyl
