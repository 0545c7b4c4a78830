/*
 * Lays out destination descriptions as rows of numbered fields and writes them as a tab grid or as
 * a length-prefixed table. Both forms get their rows from the same conversion, which refuses
 * fields that do not fit, and this happens before the target file is touched. The described grid
 * is finished as one string and then takes the same path to disk as a grid given as raw bytes.
 */
#include "centre/centre_teletrans.h"

#include "platform/files/atomic_replace.h"
#include "records/length_prefixed_table.h"

#include <filesystem>
#include <stdexcept>

namespace pyl::test {

namespace {

// Creates the folder, unlike the function of the same name in centre_tables.cpp. The unnamed
// namespace keeps the two apart; including centre_tables.h here would make the calls ambiguous.
std::filesystem::path dossierTables(const Centre& centre, std::size_t indexCible) {
    auto dossier = centre.racineDonnees(indexCible) / "tables";
    std::filesystem::create_directories(dossier);
    return dossier;
}

// Takes cells as they are, without quoting, so they must hold no tab or line break.
std::string ligneGrille(const std::vector<std::string>& cellules) {
    std::string ligne;
    for (std::size_t c = 0; c < cellules.size(); ++c) {
        if (c > 0) ligne += '\t';
        ligne += cellules[c];
    }
    return ligne + "\r\n";
}

} // namespace

// Named fields are gathered by number first, then placed in a row of the requested length. Numbers
// without a value, such as 6 to 8, stay empty cells.
std::vector<std::string> DescriptionDestination::champs(int nombre) const {
    std::map<int, std::string> nommes = {{0, emetteur},
                                         {1, etablissement},
                                         {2, sections},
                                         {3, regimes},
                                         {4, nature},
                                         {5, caisses},
                                         {9, caisseDestination},
                                         {10, origine},
                                         {11, categorie},
                                         {12, statut},
                                         {13, tarif},
                                         {14, nom},
                                         {15, prefixe},
                                         {16, dossierTransmission},
                                         {20, typeDestination}};
    // Numbered entries replace named ones, even with an empty value: {14, ""} clears the name.
    for (const auto& [champ, valeur] : autres) nommes[champ] = valeur;
    std::vector<std::string> r(static_cast<std::size_t>(nombre));
    for (const auto& [champ, valeur] : nommes) {
        // Tested before the conversion to an unsigned index, and refused even when the value is
        // empty.
        if (champ < 0) throw std::invalid_argument("champ de destination sous 0");
        // A field beyond the last column is ignored if empty and refused if it holds text, so no
        // data is lost silently. With 10 columns, an empty field 14 passes but a name there
        // throws.
        if (champ < nombre)
            r[std::size_t(champ)] = valeur;
        else if (!valeur.empty())
            throw std::invalid_argument("champ de destination hors des colonnes");
    }
    return r;
}

std::string titreGrilleTeletrans(int colonnes) {
    std::vector<std::string> titres;
    for (int c = 0; c < colonnes; ++c) titres.push_back("Champ " + std::to_string(c));
    return ligneGrille(titres);
}

// The initialisers must keep the order in which the fields are declared. Fields not listed stay
// empty, and callers may fill them in the returned object.
DescriptionDestination destinationDeDemonstration(std::string nom) {
    return {.emetteur = "750000001",
            .etablissement = "CMP",
            .sections = "1",
            .regimes = "1,2,3",
            .nature = "1",
            .caisses = "751",
            .caisseDestination = "751",
            .nom = std::move(nom),
            .prefixe = "01751",
            .typeDestination = "1"};
}

void ecrireGrilleTeletrans(const Centre& centre, std::size_t indexCible,
                           const std::vector<DescriptionDestination>& lignes,
                           const std::string& extension) {
    // The title and the rows both rely on the default column count, which keeps the headings above
    // their fields. A different count would have to be given to both.
    std::string octets = titreGrilleTeletrans();
    for (const auto& ligne : lignes) octets += ligneGrille(ligne.champs());
    ecrireGrilleTeletransBrute(centre, indexCible, octets, extension);
}

void ecrireGrilleTeletransBrute(const Centre& centre, std::size_t indexCible,
                                const std::string& octets, const std::string& extension) {
    remplacerFichierHote(dossierTables(centre, indexCible) / ("qertrans." + extension), octets);
}

// The same count sizes each row and is declared to the encoder, so the two cannot disagree. The
// notation is not the one used for the tables in centre_tables.cpp.
void ecrireNewtrans(const Centre& centre, std::size_t indexCible,
                    const std::vector<DescriptionDestination>& lignes, int colonnes) {
    LignesTable table;
    for (const auto& ligne : lignes) table.push_back(ligne.champs(colonnes));
    remplacerFichierHote(dossierTables(centre, indexCible) / "NEWTRANS.qbt",
                         ecrireTableLongueurs(table, FormeTable::colonnes(),
                                              NotationTable::EditeurCibles, colonnes));
}

} // namespace pyl::test
