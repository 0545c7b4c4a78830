/*
 * Converts a grid to tab text and back in memory; saving and loading a file wrap these two
 * conversions in an atomic replace and a whole-file read.
 */
#include "platform/grid/grid_text_file.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_system.h"

#include <algorithm>

namespace pyl {

std::string gridToTabText(const Grid& grid, FixedRowsInFile fixed) {
    std::string r;
    int premiere = fixed == FixedRowsInFile::Written ? 0 : grid.fixedRows();
    for (int i = premiere; i < grid.rows(); ++i) {
        for (int j = 0; j < grid.cols(); ++j) {
            if (j > 0) r += '\t';
            r += grid.textMatrix(i, j);
        }
        r += "\r\n";
    }
    return r;
}

void loadTabText(Grid& grid, std::string_view text) {
    auto lues = decouperLignes(text);
    // Noted before the rows are emptied and put back at the end, capped at the new row count: 2
    // fixed rows and a one-line text give 1.
    int fixes = grid.fixedRows();
    grid.setRows(0);
    if (lues.empty()) return;
    std::size_t colonnes = 0;
    for (const auto& ligne : lues)
        colonnes =
            std::max(colonnes, std::size_t(std::count(ligne.begin(), ligne.end(), '\t')) + 1);
    // Cells are tabs plus one, so a longest line with two tabs gives 3 columns.
    grid.setCols(int(colonnes));
    for (const auto& ligne : lues) grid.addItem(ligne);
    grid.setFixedRows(std::min(fixes, grid.rows()));
    if (grid.rows() > grid.fixedRows()) grid.setRow(grid.fixedRows());
}

void saveGridText(const Grid& grid, std::string_view chemin, FixedRowsInFile fixed) {
    remplacerFichier(chemin, gridToTabText(grid, fixed));
}

void loadGridText(Grid& grid, std::string_view chemin) {
    loadTabText(grid, lireFichier(chemin));
}

} // namespace pyl
