#include "records/destination_table.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/open_file.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"
#include "records/data_paths.h"
#include "records/length_prefixed_table.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace pyl {

namespace {

constexpr int kChampEtablissement = 1;

Grid lireGrille(std::string_view contenu) {
    Grid grille;
    grille.setFixedRows(1); // the title row
    loadTabText(grille, contenu);
    return grille;
}

// Removes, from the last data row up, the rows without an establishment code.
int elaguer(Grid& grille) {
    int retirees = 0;
    for (int r = grille.rows() - 1; r >= grille.fixedRows(); --r) {
        if (grille.cols() > kChampEtablissement &&
            !grille.textMatrix(r, kChampEtablissement).empty())
            continue;
        grille.removeItem(r);
        ++retirees;
    }
    return retirees;
}

// Read again inside the lock, so rows another workstation wrote meanwhile are kept. False when
// the file cannot be rewritten now (held by another workstation, or no write access): the rows
// are then left out in memory only, and a later start removes them.
bool reecrireGrille(const std::string& chemin) {
    try {
        OpenFile fichier(chemin, Acces::LectureEcriture, Partage::Exclusif, Ouverture::Existant);
        Grid grille = lireGrille(fichier.lireTout());
        if (elaguer(grille) > 0) fichier.remplacerContenu(gridToTabText(grille));
        fichier.fermer();
        return true;
    } catch (const FileError& e) {
        if (e.numero() == ErreurVerrou || e.numero() == ErreurAcces) return false;
        throw;
    }
}

// The grid file's rows, or none when the file is missing or empty. One rewrite at most: should
// the file still hold rows to remove when read again, they are left out here only.
std::optional<Grid> lireGrilleTeletrans(const std::string& chemin) {
    for (int reecritures = 0;; ++reecritures) {
        if (!existe(chemin)) return std::nullopt;
        std::string contenu = lireFichier(chemin);
        if (contenu.empty()) return std::nullopt;
        Grid grille = lireGrille(contenu);
        if (elaguer(grille) == 0 || reecritures > 0 || !reecrireGrille(chemin)) return grille;
    }
}

TableTeletrans depuisGrille(const Grid& grille) {
    TableTeletrans table;
    int colonnes = std::min(grille.cols(), kChampsTeletrans);
    for (int r = grille.fixedRows(); r < grille.rows(); ++r) {
        auto& ligne = table.lignes.emplace_back();
        for (int c = 0; c < colonnes; ++c) ligne[std::size_t(c)] = grille.textMatrix(r, c);
    }
    return table;
}

TableTeletrans depuisNewtrans(const TableLongueurs& lue) {
    TableTeletrans table;
    for (const auto& cellules : lue.lignes) {
        auto& ligne = table.lignes.emplace_back();
        std::size_t n = std::min(cellules.size(), std::size_t(kChampsTeletrans));
        for (std::size_t c = 0; c < n; ++c) ligne[c] = majuscules(sansBlancs(cellules[c]));
    }
    return table;
}

bool normaliser(DestinataireTeletransmission& ligne) {
    ligne[3] = listeCodes(ligne[3], 2);
    if (!ligne[2].empty()) ligne[2] = listeCodes(ligne[2], 2);
    ligne[5] = listeCodes(ligne[5], 3);
    ligne[20] = listeCodes(ligne[20], 2);
    return sansBlancs(ligne[0]).empty() || ligne[4] == "1" || ligne[4] == "2";
}

} // namespace

const std::string& TableTeletrans::operator()(int ligne, int champ) const {
    if (ligne < 1 || ligne > NombreTeletrans() || champ < 0 || champ >= kChampsTeletrans)
        throw std::out_of_range("TableTeletrans hors limites");
    return lignes[std::size_t(ligne - 1)][std::size_t(champ)];
}

std::string cheminGrilleTeletrans(const ContexteConnexion& connexion) {
    return cheminTableAppli(connexion, "qertrans");
}

std::string cheminNewtrans(const ContexteConnexion& connexion) {
    return cheminTable(connexion, "NEWTRANS.qbt");
}

ChargementTeletrans lireTableTeletrans(const ContexteConnexion& connexion) {
    ChargementTeletrans resultat;
    if (auto grille = lireGrilleTeletrans(cheminGrilleTeletrans(connexion))) {
        resultat.table = depuisGrille(*grille);
    } else {
        std::string chemin = cheminNewtrans(connexion);
        std::string contenu = lireFichier(chemin, Ouverture::CreerSiAbsent);
        if (contenu.empty()) {
            resultat.refus = RefusTeletrans::TableVide;
            return resultat;
        }
        if (premierCompteTable(contenu) > kLignesTeletrans) {
            resultat.refus = RefusTeletrans::TropDeLignes;
            resultat.chemin = chemin;
            return resultat;
        }
        resultat.table =
            depuisNewtrans(lireTableLongueurs(contenu, FormeTable::colonnes(), chemin));
    }
    for (auto& ligne : resultat.table.lignes)
        if (!normaliser(ligne)) {
            resultat.refus = RefusTeletrans::NatureInvalide;
            return resultat;
        }
    return resultat;
}

std::string listeCodes(std::string_view champ, std::size_t largeur) {
    std::string liste;
    std::string nombre;
    auto finNombre = [&] {
        liste += derniers(std::string(largeur, ' ') + nombre, largeur);
        nombre.clear();
    };
    for (char c : champ) {
        auto octet = static_cast<unsigned char>(c);
        if (octet < 33) continue;
        if (c >= '0' && c <= '9')
            nombre += c;
        else
            finNombre();
    }
    finNombre(); // the end of the field ends a number as a comma does
    return liste;
}

std::vector<std::string> codesDeListe(std::string_view liste, std::size_t largeur) {
    std::vector<std::string> codes;
    if (largeur == 0) return codes;
    for (std::size_t k = 0; k < liste.size(); k += largeur)
        codes.emplace_back(liste.substr(k, largeur));
    return codes;
}

} // namespace pyl
