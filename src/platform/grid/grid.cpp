/*
 * Holds a grid as rows with lazily filled cells plus per-column settings, and works out what a
 * cell shows by falling back from its own format to column or grid defaults. Reads go through
 * cell(), which never lengthens a row, and cell writes through cellForChange(), which does.
 * Indices are checked before the first write, so a bad one throws with the grid as it was. Changes
 * of size pass through followSize(), which brings the fixed counts, current cell, selection and
 * scroll position back in range. Mutators end with changed(); the merged blocks are cached against
 * that count, so a mutator without it would leave mergedRanges() stale.
 */
#include "platform/grid/grid.h"

#include "platform/text/windows1252.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace pyl {

namespace {

// What the old control took for a number when aligning in General: blanks around, an optional
// sign, digits with at most one decimal separator (point or comma).
bool litCommeNombre(std::string_view texte) {
    texte = sansBlancs(texte);
    // One sign at most is taken off, so "--5" fails in the loop on its second sign.
    if (!texte.empty() && (texte.front() == '-' || texte.front() == '+')) texte.remove_prefix(1);
    bool chiffre = false, separateur = false;
    for (char c : texte) {
        if (c >= '0' && c <= '9') {
            chiffre = true;
        } else if ((c == '.' || c == ',') && !separateur) {
            // A second separator ends the test: "1,234.5" is text, "1234,5" a number.
            separateur = true;
        } else {
            return false;
        }
    }
    // At least one digit is required: "-", "," and a blank text give false, while "5," and ",5"
    // give true.
    return chiffre;
}

// Ranges may arrive with their corners in any order: {5, 2, 1, 4} becomes {1, 2, 5, 4}, which the
// ascending loops rely on.
CellRange ordonne(const CellRange& r) {
    return {std::min(r.row1, r.row2), std::min(r.col1, r.col2), std::max(r.row1, r.row2),
            std::max(r.col1, r.col2)};
}

} // namespace

Grid::Grid(int rows, int cols) {
    setCols(cols);
    setRows(rows);
    // setCols() and setRows() each count as a change; a new grid starts again from 0. mergedAt_
    // still holds its all-ones start value, so the first mergedRanges() call computes.
    changes_ = 0;
}

// With no rows every index throws, -1 included, so text() and setText() throw while there is no
// current cell.
void Grid::checkRow(int row) const {
    if (row < 0 || row >= rows())
        throw std::out_of_range("grid row " + std::to_string(row) + " outside 0.." +
                                std::to_string(rows() - 1));
}

void Grid::checkCol(int col) const {
    if (col < 0 || col >= cols())
        throw std::out_of_range("grid column " + std::to_string(col) + " outside 0.." +
                                std::to_string(cols() - 1));
}

void Grid::checkRange(const CellRange& cells) const {
    checkRow(cells.row1);
    checkRow(cells.row2);
    checkCol(cells.col1);
    checkCol(cells.col2);
}

const Grid::Cell& Grid::cell(int row, int col) const {
    // One shared empty cell stands for those a row does not store, so the returned reference is
    // valid in both cases and reading allocates nothing in the row.
    static const Cell vide;
    checkRow(row);
    checkCol(col);
    const auto& cellules = rows_[std::size_t(row)].cells;
    return std::size_t(col) < cellules.size() ? cellules[std::size_t(col)] : vide;
}

// A row holds its cells up to the last one ever set; the others read as empty.
Grid::Cell& Grid::cellForChange(int row, int col) {
    checkRow(row);
    checkCol(col);
    auto& cellules = rows_[std::size_t(row)].cells;
    // Setting column 4 of a row that stores 2 cells makes it store 5, the new ones empty. The
    // resize may move the row's cells, so references taken from cell() earlier do not survive it.
    if (std::size_t(col) >= cellules.size()) cellules.resize(std::size_t(col) + 1);
    return cellules[std::size_t(col)];
}

// Applies one change to every cell of a range. Both corners are checked before the first cell is
// touched, and the whole range counts as a single change.
template <class F> void Grid::forCells(const CellRange& cells, F&& change) {
    checkRange(cells);
    CellRange r = ordonne(cells);
    for (int i = r.row1; i <= r.row2; ++i)
        for (int j = r.col1; j <= r.col2; ++j) change(cellForChange(i, j));
    changed();
}

// Keeps the fixed counts, current cell, selection and scroll position inside the grid.
void Grid::followSize() {
    fixedRows_ = std::min(fixedRows_, rows());
    fixedCols_ = std::min(fixedCols_, cols());
    // Works on one axis: n is its new count, premier its first index after the fixed ones. The
    // fixed counts are cut down first because they are passed in here.
    auto suivre = [](int& courant, int& fin, int n, int premier) {
        if (n == 0) {
            courant = fin = -1;
            return;
        }
        // Reached when the axis has just gained its first entries. The current index and the
        // selection end leave -1 together, so one is never -1 without the other.
        if (courant < 0) courant = fin = std::min(premier, n - 1);
        courant = std::min(courant, n - 1);
        // Shrinking from 10 rows to 4 with row 7 current and row 9 as selection end leaves both at
        // 3.
        fin = std::clamp(fin, 0, n - 1);
    };
    suivre(row_, rowSel_, rows(), fixedRows_);
    suivre(col_, colSel_, cols(), fixedCols_);
    topRow_ = std::clamp(topRow_, 0, std::max(rows() - 1, 0));
    leftCol_ = std::clamp(leftCol_, 0, std::max(cols() - 1, 0));
}

void Grid::setRows(int rows) {
    if (rows < 0) throw std::out_of_range("grid rows " + std::to_string(rows));
    rows_.resize(std::size_t(rows));
    followSize();
    changed();
}

void Grid::setCols(int cols) {
    if (cols < 0) throw std::out_of_range("grid columns " + std::to_string(cols));
    columns_.resize(std::size_t(cols));
    // Stored cells past the new width are dropped, so growing the grid again shows empty columns
    // instead of the old text. Growing needs nothing here, since missing cells read as empty.
    for (Row& r : rows_)
        if (r.cells.size() > std::size_t(cols)) r.cells.resize(std::size_t(cols));
    followSize();
    changed();
}

void Grid::setFixedRows(int n) {
    if (n < 0) throw std::out_of_range("grid fixed rows " + std::to_string(n));
    // The grid must grow before the count is stored, to keep the fixed count within the size: 3
    // fixed rows on a 1-row grid first make it 3 rows.
    if (n > rows()) setRows(n);
    fixedRows_ = n;
    changed();
}

void Grid::setFixedCols(int n) {
    if (n < 0) throw std::out_of_range("grid fixed columns " + std::to_string(n));
    if (n > cols()) setCols(n);
    fixedCols_ = n;
    changed();
}

const std::string& Grid::textMatrix(int row, int col) const {
    return cell(row, col).text;
}

void Grid::setTextMatrix(int row, int col, std::string text) {
    cellForChange(row, col).text = std::move(text);
    changed();
}

void Grid::setRow(int row) {
    checkRow(row);
    row_ = rowSel_ = row;
    changed();
}

void Grid::setCol(int col) {
    checkCol(col);
    col_ = colSel_ = col;
    changed();
}

void Grid::setRowSel(int row) {
    checkRow(row);
    rowSel_ = row;
    changed();
}

void Grid::setColSel(int col) {
    checkCol(col);
    colSel_ = col;
    changed();
}

void Grid::select(int row1, int col1, int row2, int col2) {
    // The four indices are checked together before any is stored, so a throw leaves the old
    // selection whole. The end may lie above or left of the current cell.
    checkRange({row1, col1, row2, col2});
    row_ = row1;
    col_ = col1;
    rowSel_ = row2;
    colSel_ = col2;
    changed();
}

void Grid::setTopRow(int row) {
    checkRow(row);
    topRow_ = row;
    changed();
}

void Grid::setLeftCol(int col) {
    checkCol(col);
    leftCol_ = col;
    changed();
}

void Grid::setBackColour(Colour c) {
    backColour_ = c;
    changed();
}

void Grid::setForeColour(Colour c) {
    foreColour_ = c;
    changed();
}

void Grid::setFixedBackColour(Colour c) {
    fixedBackColour_ = c;
    changed();
}

void Grid::setFont(CellFont f) {
    font_ = std::move(f);
    changed();
}

void Grid::setFontName(std::string name) {
    font_.name = std::move(name);
    changed();
}

void Grid::setFontSize(double size) {
    font_.size = size;
    changed();
}

void Grid::setFontBold(bool bold) {
    font_.bold = bold;
    changed();
}

void Grid::setCellBackColour(const CellRange& cells, Colour c) {
    forCells(cells, [&](Cell& x) { x.format.back = c; });
}

void Grid::setCellForeColour(const CellRange& cells, Colour c) {
    forCells(cells, [&](Cell& x) { x.format.fore = c; });
}

void Grid::setCellFontName(const CellRange& cells, const std::string& name) {
    forCells(cells, [&](Cell& x) { x.format.fontName = name; });
}

void Grid::setCellFontSize(const CellRange& cells, double size) {
    forCells(cells, [&](Cell& x) { x.format.fontSize = size; });
}

void Grid::setCellFontBold(const CellRange& cells, bool bold) {
    forCells(cells, [&](Cell& x) { x.format.bold = bold; });
}

void Grid::setCellAlignment(const CellRange& cells, Alignment a) {
    forCells(cells, [&](Cell& x) { x.format.alignment = a; });
}

Colour Grid::cellBackColour(int row, int col) const {
    const Cell& x = cell(row, col);
    // A cell's own colour wins even in the fixed part; the fixed colour is only a default.
    if (x.format.back) return *x.format.back;
    return (row < fixedRows_ || col < fixedCols_) ? fixedBackColour_ : backColour_;
}

Colour Grid::cellForeColour(int row, int col) const {
    return cell(row, col).format.fore.value_or(foreColour_);
}

CellFont Grid::cellFont(int row, int col) const {
    const CellFormat& f = cell(row, col).format;
    return {f.fontName.value_or(font_.name), f.fontSize.value_or(font_.size),
            f.bold.value_or(font_.bold)};
}

Alignment Grid::cellAlignment(int row, int col) const {
    const Cell& x = cell(row, col);
    // A cell explicitly set to General overrides its column's alignment, and is then resolved from
    // its text: "12,5" goes right, "12 kg" left.
    Alignment a = x.format.alignment.value_or(columns_[std::size_t(col)].alignment);
    if (a != Alignment::General) return a;
    return litCommeNombre(x.text) ? Alignment::RightCenter : Alignment::LeftCenter;
}

int Grid::columnWidth(int col) const {
    checkCol(col);
    int w = columns_[std::size_t(col)].width;
    return w < 0 ? kDefaultColumnWidth : w;
}

void Grid::setColumnWidth(int col, int twips) {
    checkCol(col);
    // Every negative width is stored as -1, the mark for the default, so -7 reads back as 960. 0
    // is kept as it is, since it means hidden.
    columns_[std::size_t(col)].width = twips < 0 ? -1 : twips;
    changed();
}

Alignment Grid::columnAlignment(int col) const {
    checkCol(col);
    return columns_[std::size_t(col)].alignment;
}

void Grid::setColumnAlignment(int col, Alignment a) {
    checkCol(col);
    columns_[std::size_t(col)].alignment = a;
    changed();
}

int Grid::rowHeight(int row) const {
    checkRow(row);
    int h = rows_[std::size_t(row)].height;
    return h < 0 ? kDefaultRowHeight : h;
}

void Grid::setRowHeight(int row, int twips) {
    checkRow(row);
    rows_[std::size_t(row)].height = twips < 0 ? -1 : twips;
    changed();
}

void Grid::autoSizeColumns(int firstCol, int lastCol,
                           const std::function<int(std::string_view, const CellFont&)>& textWidth,
                           int padding) {
    checkCol(firstCol);
    checkCol(lastCol);
    for (int c = std::min(firstCol, lastCol); c <= std::max(firstCol, lastCol); ++c) {
        // Starting from 0 makes a column of a grid without rows as wide as the padding alone. With
        // a widest text of 700 twips and the default padding of 120, the column gets 820.
        int plusLarge = 0;
        for (int r = 0; r < rows(); ++r)
            plusLarge = std::max(plusLarge, textWidth(textMatrix(r, c), cellFont(r, c)));
        columns_[std::size_t(c)].width = plusLarge + padding;
    }
    changed();
}

void Grid::setMergeCells(MergeMode m) {
    mergeMode_ = m;
    changed();
}

bool Grid::mergeRow(int row) const {
    checkRow(row);
    return rows_[std::size_t(row)].merge;
}

void Grid::setMergeRow(int row, bool merge) {
    checkRow(row);
    rows_[std::size_t(row)].merge = merge;
    changed();
}

bool Grid::mergeCol(int col) const {
    checkCol(col);
    return columns_[std::size_t(col)].merge;
}

void Grid::setMergeCol(int col, bool merge) {
    checkCol(col);
    columns_[std::size_t(col)].merge = merge;
    changed();
}

std::vector<CellRange> Grid::computeMergedRanges() const {
    std::vector<CellRange> blocs;
    if (mergeMode_ == MergeMode::Never) return blocs;
    // One flag for each cell, row by row, set when the row pass has put the cell in a block. char
    // is used because marque() returns a reference to the element, which std::vector<bool> could
    // not give as char&.
    std::vector<char> dansUneLigne(std::size_t(rows()) * std::size_t(cols()), 0);
    auto marque = [&](int r, int c) -> char& {
        return dansUneLigne[std::size_t(r) * std::size_t(cols()) + std::size_t(c)];
    };
    // Runs of equal text within [debut, fin), which never straddles the fixed boundary.
    auto suites = [](int debut, int fin, auto egal, auto ajoute) {
        // Each index is compared with the first of its run. For texts A A B B B over 0..4, ajoute
        // receives (0, 1) and then (2, 4); a run of one is skipped.
        for (int i = debut; i < fin;) {
            int j = i + 1;
            while (j < fin && egal(i, j)) ++j;
            if (j - i > 1) ajoute(i, j - 1);
            i = j;
        }
    };
    for (int r = 0; r < rows(); ++r) {
        if (!rows_[std::size_t(r)].merge) continue;
        // Empty texts are equal too, so neighbouring empty cells of a flagged row merge.
        auto egal = [&](int a, int b) { return cell(r, a).text == cell(r, b).text; };
        auto ajoute = [&](int a, int b) {
            blocs.emplace_back(r, a, r, b);
            for (int c = a; c <= b; ++c) marque(r, c) = 1;
        };
        // The fixed and scrollable parts are scanned separately: with one fixed column, equal
        // texts in columns 0 and 1 stay apart.
        suites(0, fixedCols_, egal, ajoute);
        suites(fixedCols_, cols(), egal, ajoute);
    }
    for (int c = 0; c < cols(); ++c) {
        if (!columns_[std::size_t(c)].merge) continue;
        auto egal = [&](int a, int b) {
            // A cell already taken by a row block breaks the column run, which keeps blocks from
            // overlapping. This is why the row pass must come first.
            return !marque(a, c) && !marque(b, c) && cell(a, c).text == cell(b, c).text;
        };
        auto ajoute = [&](int a, int b) { blocs.emplace_back(a, c, b, c); };
        suites(0, fixedRows_, egal, ajoute);
        suites(fixedRows_, rows(), egal, ajoute);
    }
    return blocs;
}

const std::vector<CellRange>& Grid::mergedRanges() const {
    // Recomputes when anything has changed since the last call, even a colour. The returned
    // reference shows new contents after the next recomputation, so callers should not keep it
    // across changes.
    if (mergedAt_ != changes_) {
        merged_ = computeMergedRanges();
        mergedAt_ = changes_;
    }
    return merged_;
}

CellRange Grid::mergedRange(int row, int col) const {
    checkRow(row);
    checkCol(col);
    // Blocks do not overlap, so the first one that contains the cell is the right one.
    for (const CellRange& bloc : mergedRanges())
        if (bloc.contains(row, col)) return bloc;
    return {row, col};
}

void Grid::sortRows(int firstRow, int lastRow, int firstKeyCol, int lastKeyCol, SortOrder order) {
    checkRange({firstRow, firstKeyCol, lastRow, lastKeyCol});
    CellRange r = ordonne({firstRow, firstKeyCol, lastRow, lastKeyCol});
    std::size_t n = std::size_t(r.row2 - r.row1 + 1);
    // Keys are built once per row, before sorting, so upper-casing is not repeated at each
    // comparison. They compare as text, column by column: "10" comes before "9".
    std::vector<std::vector<std::string>> cles(n);
    for (std::size_t i = 0; i < n; ++i)
        for (int c = r.col1; c <= r.col2; ++c)
            cles[i].push_back(majuscules(textMatrix(r.row1 + int(i), c)));
    std::vector<std::size_t> ordre(n);
    std::iota(ordre.begin(), ordre.end(), 0);
    bool descendant = order == SortOrder::DescendingNoCase;
    std::stable_sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
        // Descending swaps the operands instead of reversing the result, so rows with equal keys
        // keep their order in both directions.
        return descendant ? cles[b] < cles[a] : cles[a] < cles[b];
    });
    std::vector<Row> tries;
    // Room is reserved before any row is moved out, so the push_back calls below need no
    // reallocation while rows_ is partly emptied.
    tries.reserve(n);
    for (std::size_t i : ordre) tries.push_back(std::move(rows_[std::size_t(r.row1) + i]));
    // The rows return to the same index range. The current cell and selection keep their numbers
    // and do not follow the rows that moved.
    std::move(tries.begin(), tries.end(), rows_.begin() + r.row1);
    changed();
}

void Grid::sortSelection(SortOrder order) {
    // A grid without rows or without columns has no current cell, and sorting it does nothing
    // instead of throwing.
    if (row_ < 0 || col_ < 0) return;
    sortRows(row_, rowSel_, col_, colSel_, order);
}

void Grid::addItem(std::string_view text, int index) {
    if (index == -1) index = rows();
    if (index < 0 || index > rows())
        throw std::out_of_range("grid row " + std::to_string(index) + " outside 0.." +
                                std::to_string(rows()));
    Row ligne;
    // Stops at the column count, so "a\tb\tc" in a 2-column grid keeps a and b. With 3 columns,
    // "a\tb" stores two cells and the third reads as empty.
    for (std::size_t debut = 0; ligne.cells.size() < columns_.size();) {
        std::size_t tab = text.find('\t', debut);
        // For the last field tab is npos; the huge length that results is cut by substr to the end
        // of the text. An empty text gives one empty cell.
        ligne.cells.push_back({std::string(text.substr(debut, tab - debut)), {}});
        if (tab == std::string_view::npos) break;
        debut = tab + 1;
    }
    rows_.insert(rows_.begin() + index, std::move(ligne));
    // The first row added to an empty grid makes row 0 current. Otherwise the current index stays,
    // so inserting above it makes it designate the row that was before it.
    followSize();
    changed();
}

void Grid::removeItem(int row) {
    checkRow(row);
    // The fixed count is positional: removing a fixed row lets the next row take its place among
    // the fixed ones, as long as enough rows remain.
    rows_.erase(rows_.begin() + row);
    followSize();
    changed();
}

void Grid::clear() {
    // Dropping the stored cells is enough, because cell() reads missing ones as empty with no
    // format of their own.
    for (Row& r : rows_) r.cells.clear();
    changed();
}

} // namespace pyl
