// Length-prefixed text tables: one or two 5-character counts, then cells each written as a
// 3-character length and that many bytes, no separators, no line end. Counts and lengths read
// leniently (blanks ignored, leading zeros allowed, reading stops at any other character, no
// digits reads 0); a table whose content ends before the cells its counts announce is
// FileError 62 carrying the caller's path. Characters after the last announced cell are ignored.
// Cells are Windows-1252 bytes as stored; callers trim or upper-case. Writers refuse a cell over
// 999 bytes or a count over 99999 (std::length_error) rather than write a file that reads back
// wrong.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

using LignesTable = std::vector<std::vector<std::string>>;

struct TableLongueurs {
    int premierCompte = 0; // the number of rows
    int secondCompte = 0;  // 0 when the table has a single count
    LignesTable lignes;    // in file order, each of the announced number of cells
};

// How a table is laid out: how many counts it starts with and how its cells per row are found.
struct FormeTable {
    enum class Cellules { Fixe, SecondCompte, SecondComptePlusUn };
    int nombreComptes = 1;
    Cellules cellules = Cellules::Fixe;
    int cellulesFixes = 1;

    // One count (the rows), then `cellules` cells per row: answer files, codes table...
    static FormeTable fixe(int cellules) { return {1, Cellules::Fixe, cellules}; }
    // Rows and columns, then that many cells per row: target table, destination table...
    static FormeTable colonnes() { return {2, Cellules::SecondCompte, 0}; }
    // Rows and columns, then a label and one cell per column: identity sheet, price periods.
    static FormeTable colonnesPlusUne() { return {2, Cellules::SecondComptePlusUn, 0}; }

    int cellulesParLigne(int secondCompte) const;
};

// The two notations of the writers; every reader accepts both.
enum class NotationTable {
    EditeurCibles,   // counts left-aligned, blank-filled to 5; lengths 3 digits zero-filled
    FichierReponses, // counts right-aligned in 5; lengths right-aligned in 3
};

// The counts a table starts with, as the reader reads them, so a caller can refuse a table
// larger than it holds, or not the one it expects, before reading it.
int premierCompteTable(std::string_view contenu);
int secondCompteTable(std::string_view contenu);

// Reads a table from its content; `chemin` names the file in a FileError.
TableLongueurs lireTableLongueurs(std::string_view contenu, const FormeTable& forme,
                                  const std::string& chemin);

// Reads a table from a host file; `chemin` names it in errors (the host path when empty).
// A missing file is FileError 53, a folder or an unreadable file 75.
TableLongueurs lireFichierTableLongueurs(const std::filesystem::path& fichier,
                                         const FormeTable& forme, const std::string& chemin = {});

// The run of characters of a table: the row count (the number of rows given), the second count
// when the form has one, then every cell of every row in order. A row whose number of cells is
// not the form's is refused (std::invalid_argument): the file would read back shifted.
std::string ecrireTableLongueurs(const LignesTable& lignes, const FormeTable& forme,
                                 NotationTable notation, int secondCompte = 0);

} // namespace pyl
