/*
 * Turns descriptions of a centre's codes, identity sheet, prices and funds into the files of its
 * tables folder. Each writer arranges its input as rows of text cells, encodes them either as a
 * length-prefixed table or as a tab grid, and hands the bytes to one function that does the disk
 * work. Prices and funds each have a shared row builder, so that their two file forms keep the
 * same cell order. The demonstration data at the end can be passed straight to the function that
 * writes the set.
 */
#include "centre/centre_tables.h"

#include "platform/text/windows1252.h"
#include "records/length_prefixed_table.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace pyl::test {

namespace {

// The folder is taken from the complete path, so a name with a subfolder in it gets that folder
// created too.
void ecrire(const Centre& centre, std::size_t indexCible, const std::string& nom,
            std::string_view octets) {
    auto fichier = dossierTables(centre, indexCible) / nom;
    std::filesystem::create_directories(fichier.parent_path());
    // Binary mode keeps the CR LF pairs and the Windows-1252 bytes as they were built; an existing
    // file is replaced whole.
    std::ofstream sortie(fichier, std::ios::binary | std::ios::trunc);
    sortie.write(octets.data(), std::streamsize(octets.size()));
    // Buffered bytes may fail only when flushed. A file that could not be opened also ends here,
    // since the stream is already in a failed state.
    if (!sortie.flush()) throw std::runtime_error("écriture impossible : "_w + fichier.string());
}

// Tabs stand between cells only, so five empty cells give four tabs and a row without cells gives
// a bare CR LF. Nothing is quoted: a tab or line break inside a cell would shift the columns.
std::string grille(const std::vector<std::vector<std::string>>& lignes) {
    std::string texte;
    for (const auto& cellules : lignes) {
        for (std::size_t c = 0; c < cellules.size(); ++c) {
            if (c > 0) texte += '\t';
            texte += cellules[c];
        }
        texte += "\r\n";
    }
    return texte;
}

// Five cells per period, in the order both price files share. Changing it here changes signal2 and
// nsignal2 together.
LignesTable lignesPrix(const std::vector<PeriodePrixCentre>& periodes) {
    LignesTable lignes;
    for (const auto& p : periodes)
        lignes.push_back({p.section, p.annee, p.premierJour, p.dernierJour, p.prix});
    return lignes;
}

// The empty first cell holds field 1, so the scheme lands in field 2 and the address in fields 5
// to 8. The account is left out because only newadr carries it; its writer appends it.
std::vector<std::string> champsCaisse(const CaisseCentre& c) {
    return {"", c.regime, c.caisse, c.nom, c.adresse[0], c.adresse[1], c.adresse[2], c.adresse[3]};
}

} // namespace

// Only composes the path; the folder is created at the time of writing.
std::filesystem::path dossierTables(const Centre& centre, std::size_t indexCible) {
    return centre.racineDonnees(indexCible) / "tables";
}

// The three cells set here must agree with the fixed width of 3 given to the encoder.
void ecrireCodes(const Centre& centre, std::size_t indexCible,
                 const std::vector<CodeCentre>& codes) {
    LignesTable lignes;
    for (const auto& c : codes) lignes.push_back({c.type, c.numero, c.valeur});
    ecrire(centre, indexCible, "code.qbt",
           ecrireTableLongueurs(lignes, FormeTable::fixe(3), NotationTable::FichierReponses));
}

void ecrireFicheSignaletique(const Centre& centre, std::size_t indexCible,
                             const std::vector<LigneFiche>& lignes) {
    std::size_t sections = 0;
    // The widest row is needed before any row is built, as every row is brought to that width.
    for (const auto& l : lignes) sections = std::max(sections, l.sections.size());
    LignesTable table;
    for (const auto& l : lignes) {
        std::vector<std::string> cellules = {l.libelle};
        cellules.insert(cellules.end(), l.sections.begin(), l.sections.end());
        // One cell more than the sections, for the label. With two sections, a row holding one
        // value becomes label, value, empty.
        cellules.resize(sections + 1);
        table.push_back(std::move(cellules));
    }
    // The encoder is given the number of sections without the label: rows of 3 cells go with a
    // count of 2. The prices follow the same rule, 5 cells with a count of 4.
    ecrire(centre, indexCible, "signal1.qbt",
           ecrireTableLongueurs(table, FormeTable::colonnesPlusUne(),
                                NotationTable::FichierReponses, int(sections)));
}

void ecrirePrixAnciens(const Centre& centre, std::size_t indexCible,
                       const std::vector<PeriodePrixCentre>& periodes,
                       const std::string& extension) {
    ecrire(centre, indexCible, "signal2." + extension,
           ecrireTableLongueurs(lignesPrix(periodes), FormeTable::colonnesPlusUne(),
                                NotationTable::FichierReponses, 4));
}

void ecrirePrixGrille(const Centre& centre, std::size_t indexCible,
                      const std::vector<PeriodePrixCentre>& periodes,
                      const std::string& extension) {
    // The heading has as many cells as a period, so it comes out as four tabs and CR LF.
    LignesTable lignes = {{"", "", "", "", ""}};
    // The rows belong to a temporary that lives until the loop ends, so they can be moved out
    // instead of copied.
    for (auto& l : lignesPrix(periodes)) lignes.push_back(std::move(l));
    ecrire(centre, indexCible, "nsignal2." + extension, grille(lignes));
}

void ecrireNouvellesAdresses(const Centre& centre, std::size_t indexCible,
                             const std::vector<CaisseCentre>& caisses,
                             const std::string& extension) {
    LignesTable lignes = {{"", "GR", "Caisse", "Nom", "Adresse 1", "Adresse 2", "Adresse 3",
                           "Adresse 4", "", "Compte"}};
    for (const auto& c : caisses) {
        auto champs = champsCaisse(c);
        // Eight cells come from the shared builder; this empty ninth puts the account in the
        // tenth, under its "Compte" heading.
        champs.push_back("");
        champs.push_back(c.compte);
        lignes.push_back(std::move(champs));
    }
    ecrire(centre, indexCible, "newadr." + extension, grille(lignes));
}

// Uses the shared eight cells unchanged, so the account in the description is not written.
void ecrireAdresses(const Centre& centre, std::size_t indexCible,
                    const std::vector<CaisseCentre>& caisses) {
    LignesTable lignes;
    for (const auto& c : caisses) lignes.push_back(champsCaisse(c));
    ecrire(centre, indexCible, "adresses.qbt",
           ecrireTableLongueurs(lignes, FormeTable::fixe(8), NotationTable::FichierReponses));
}

void ecrireTableBrute(const Centre& centre, std::size_t indexCible, const std::string& nom,
                      const std::string& octets) {
    ecrire(centre, indexCible, nom, octets);
}

// The price files and newadr take their default extension. adresses.qbt is not part of the set and
// needs its own call. An exception stops the sequence, and the files already written stay.
void ecrireTablesCentre(const Centre& centre, std::size_t indexCible,
                        const TablesCentreDescription& tables) {
    ecrireCodes(centre, indexCible, tables.codes);
    ecrireFicheSignaletique(centre, indexCible, tables.fiche);
    ecrirePrixAnciens(centre, indexCible, tables.prix);
    ecrirePrixGrille(centre, indexCible, tables.prix);
    ecrireNouvellesAdresses(centre, indexCible, tables.caisses);
}

TablesCentreDescription tablesDeDemonstration() {
    TablesCentreDescription t;
    t.codes = {
        {"ANN1", "1", "CMPP centre"},
        {"ANN1", "2", "CMPP annexe"},
        {"BAN1", "1", "Banque du centre"_w},
        {"TPA1", "1", "Régime général"_w},
        {"TPA1", "2", "Régime agricole"_w},
        {"TPA1", "3", "Régimes spéciaux"_w},
        {"TYP1", "0", "Consultation"},
        {"TYP1", "1", "Séance"_w},
        {"TYP1", "2", "Bilan"},
    };
    // Values are matched to sections by position: the first of each pair belongs to section 1, the
    // second to section 2, the same numbers the prices use.
    t.fiche = {
        {"Nom", {"Centre de démonstration"_w, "Centre de démonstration, annexe"_w}},
        {"No FINESS", {"990000018", "990000026"}},
        {"Adresse 1", {"12 rue des Lilas", "3 place du Marché"_w}},
        {"Adresse 2", {"", ""}},
        {"Adresse 3", {"99000 Villedemo", "99000 Villedemo"}},
        {"Téléphone"_w, {"01 00 00 00 00", "01 00 00 00 01"}},
        {"RIB", {"99999 00001 00000000001 99", "99999 00001 00000000001 99"}},
        {"Mode de traitement", {"03", "03"}},
        {"Discipline", {"411", "411"}},
        {"Code acte", {"CMP", "CMP"}},
        {"Forfait", {"0", "0"}},
        {"Divers", {"", ""}},
        {"Montant forfait", {"", ""}},
    };
    // Two sections over three years give six periods, each from 1 January to 31 December. The loop
    // variable is a std::string so that the comparison with "1" looks at the text and not at
    // pointers.
    for (std::string section : {"1", "2"})
        for (std::string annee : {"2024", "2025", "2026"})
            t.prix.push_back(
                {section, annee, "0101", "3112", section == "1" ? "215.40" : "198.70"});
    t.caisses = {
        {"01",
         "991",
         "CPAM de Villedemo",
         {"1 avenue de la Santé"_w, "", "99000 Villedemo", ""},
         "411991"},
        {"02",
         "992",
         "MSA de Villedemo",
         {"5 chemin des Champs", "", "99000 Villedemo", ""},
         "411992"},
        {"03",
         "993",
         "Caisse des régimes spéciaux"_w,
         {"7 quai du Port", "", "99000 Villedemo", ""},
         "411993"},
    };
    return t;
}

} // namespace pyl::test
