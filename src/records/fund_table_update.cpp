/*
 * Merges one fund into a shared tab-text table and tells the caller whether it was written,
 * already there or refused for lack of room. The text goes through a Grid into plain rows of
 * cells, is searched and extended there, then goes back into a Grid to be sorted and turned into
 * text again. One exclusive open spans the reading, the decision and the replacement, so the rows
 * compared are the rows replaced. The two early returns come before the replacement and so write
 * nothing.
 */
#include "records/fund_table_update.h"
#include "records/data_paths.h"

#include "platform/files/file_error.h"
#include "platform/files/open_file.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <vector>

namespace pyl {

namespace {

// Columns count from 0 here while a fund's fields count from 1, so column 1 is champ[2] and column
// 2 is champ[3].
constexpr int kColonnesCaisses = 10;
constexpr int kColonneRegime = 1;
constexpr int kColonneCaisse = 2;

using Cellules = std::vector<std::string>;

struct Contenu {
    Cellules titre;
    std::vector<Cellules> lignes;
    bool depuisFichier = false;
};

Cellules cellules(const Grid& grille, int ligne) {
    Cellules c;
    for (int col = 0; col < grille.cols(); ++col) c.push_back(grille.textMatrix(ligne, col));
    return c;
}

// Element 0 of champ is left out, which puts field k in column k - 1, the same place as in rows
// read from the text.
Cellules cellules(const AdresseCaisse& caisse) {
    return Cellules(caisse.champ.begin() + 1, caisse.champ.end());
}

Contenu lireContenu(std::string_view texte, const TablesCentre& tables) {
    Grid grille;
    loadTabText(grille, texte);
    Contenu c;
    if (grille.rows() > 0) c.titre = cellules(grille, 0);
    for (int r = 1; r < grille.rows(); ++r) c.lignes.push_back(cellules(grille, r));
    // A text holding only a title counts as having no funds: the title is kept and the rows come
    // from memory below.
    c.depuisFichier = !c.lignes.empty();
    if (c.depuisFichier) return c;
    // Slot 0 of TableCaisses is skipped, so the vector holds size - 1 usable funds. The smaller of
    // that and the declared count keeps the loop inside the vector, and an empty vector gives -1
    // and no pass.
    int lignes = std::min(tables.NombreCaisses, int(tables.TableCaisses.size()) - 1);
    for (int k = 1; k <= lignes; ++k)
        c.lignes.push_back(cellules(tables.TableCaisses[std::size_t(k)]));
    return c;
}

// Rows may be shorter than the table is wide; a missing cell reads as empty.
std::string_view cellule(const Cellules& c, int col) {
    return std::size_t(col) < c.size() ? std::string_view(c[std::size_t(col)]) : std::string_view();
}

bool memeCaisse(const Cellules& a, const Cellules& b) {
    return valeurNumerique(cellule(a, kColonneRegime)) ==
               valeurNumerique(cellule(b, kColonneRegime)) &&
           valeurNumerique(cellule(a, kColonneCaisse)) ==
               valeurNumerique(cellule(b, kColonneCaisse));
}

// Right-aligned for the text sort; a longer value stays whole.
std::string cale(std::string_view texte, std::size_t largeur) {
    std::string_view v = sansBlancs(texte);
    return std::string(largeur > v.size() ? largeur - v.size() : 0, ' ') + std::string(v);
}

Grid grilleTriee(const Contenu& c) {
    // The grid is as wide as its widest row, so cells beyond the tenth column are written back
    // rather than lost.
    int colonnes = kColonnesCaisses;
    colonnes = std::max(colonnes, int(c.titre.size()));
    for (const auto& l : c.lignes) colonnes = std::max(colonnes, int(l.size()));
    Grid grille(int(c.lignes.size()) + 1, colonnes);
    grille.setFixedRows(1);
    for (std::size_t col = 0; col < c.titre.size(); ++col)
        grille.setTextMatrix(0, int(col), c.titre[col]);
    for (std::size_t r = 0; r < c.lignes.size(); ++r)
        for (std::size_t col = 0; col < c.lignes[r].size(); ++col)
            grille.setTextMatrix(int(r) + 1, int(col), c.lignes[r][col]);
    // Padding makes text order follow numeric order: as bare text "12" sorts before "2", but " 12"
    // sorts after "  2".
    int derniere = grille.rows() - 1;
    for (int r = 1; r <= derniere; ++r) {
        grille.setTextMatrix(r, kColonneRegime, cale(grille.textMatrix(r, kColonneRegime), 3));
        grille.setTextMatrix(r, kColonneCaisse, cale(grille.textMatrix(r, kColonneCaisse), 4));
    }
    if (derniere >= 1)
        grille.sortRows(1, derniere, kColonneRegime, kColonneCaisse, SortOrder::AscendingNoCase);
    // The padding served the sort alone and is taken off again before the text is made.
    for (int r = 1; r <= derniere; ++r)
        for (int col : {kColonneRegime, kColonneCaisse})
            grille.setTextMatrix(r, col, std::string(sansBlancs(grille.textMatrix(r, col))));
    return grille;
}

} // namespace

std::string cheminNewadr(const ContexteConnexion& connexion) {
    return cheminTableAppli(connexion, "NEWADR");
}

EnregistrementCaisse enregistreCaisseAjoutee(const ContexteConnexion& connexion,
                                             const TablesCentre& tables,
                                             const AdresseCaisse& caisse) {
    std::string chemin = cheminNewadr(connexion);
    OpenFile fichier(chemin, Acces::LectureEcriture, Partage::Exclusif, Ouverture::CreerSiAbsent);
    Contenu contenu = lireContenu(fichier.lireTout(), tables);
    Cellules nouvelle = cellules(caisse);
    bool presente = std::any_of(contenu.lignes.begin(), contenu.lignes.end(),
                                [&](const Cellules& l) { return memeCaisse(l, nouvelle); });
    // Being present stops the save only when the rows came from the file. Rows taken from memory
    // normally hold the fund already, since the caller added it there, and the file must still be
    // written from them.
    if (presente && contenu.depuisFichier) return EnregistrementCaisse::DejaPresente;
    if (!presente) {
        // The limit is tested only when a row would be added, so a full table that already holds
        // the fund is not refused.
        if (contenu.lignes.size() >= std::size_t(kMaxCaisses))
            return EnregistrementCaisse::TablePleine;
        contenu.lignes.push_back(std::move(nouvelle));
    }
    fichier.remplacerContenu(gridToTabText(grilleTriee(contenu)));
    fichier.fermer();
    return EnregistrementCaisse::Ajoutee;
}

} // namespace pyl
