// Tab-text grid files (GrilleTexte): one line a row, cells separated by tabs, CR LF after every
// line, the last one included; the bytes are Windows-1252 as the cells hold them, so a file the
// suite's other programs wrote comes back byte for byte when every line has the same number of
// cells. Reading also takes LF alone and a missing last line end. A cell holding a tab, CR or LF
// is written as it stands and reads back as more cells or rows, as with the old control.
// Paths are Windows paths (platform/files); reads are shared, writes replace the file
// atomically. Errors are FileError with the path: 53 file missing, 76 folder missing, 70
// locked, 75 any other access failure.
#pragma once

#include "platform/grid/grid.h"

#include <string>
#include <string_view>

namespace pyl {

enum class FixedRowsInFile { Written, Left };

// The grid as tab text: every column of every row, the fixed rows only when Written.
std::string gridToTabText(const Grid& grid, FixedRowsInFile fixed = FixedRowsInFile::Written);

// Replaces the grid's rows with the lines of text: one row a line, filled from row 0, as many
// columns as the longest line has cells (shorter lines leave the rest empty). Cell formats and
// row heights start afresh; the fixed counts, column widths and alignments stay. Empty text
// leaves no rows and the columns as they were.
void loadTabText(Grid& grid, std::string_view text);

void saveGridText(const Grid& grid, std::string_view chemin,
                  FixedRowsInFile fixed = FixedRowsInFile::Written);
void loadGridText(Grid& grid, std::string_view chemin);

} // namespace pyl
