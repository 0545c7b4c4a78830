// Tab-text grid files, loaded into a grid with a title row as the program loads them.
#include "platform/grid/grid_text_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pyl::Grid grille;
    grille.setFixedRows(1);
    pyl::loadTabText(grille, pyl::fuzz::texte(data, size));
    if (grille.rows() > 0 && grille.cols() > 0)
        grille.textMatrix(grille.rows() - 1, grille.cols() - 1);
    return 0;
}
