// The grid model the forms drive in place of the old grid control: rows and columns (0-based,
// fixed rows and columns first), the text matrix, current cell and selection, per-cell colours
// (&H00bbggrr), font and alignment, column widths and row heights in twips (0 hides), merging of
// equal neighbouring cells, a stable case-insensitive sort, adding and removing rows.
// Cell text is Windows-1252 bytes as stored. A row or column index outside the grid throws
// std::out_of_range (the old control's "subscript out of range"); nothing is clamped silently
// except the current cell and scroll position, which follow the grid when it shrinks.
// Every change raises changeCount(), so a renderer or printer can tell when to look again.
#pragma once

#include "platform/text/colour.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

// A Windows colour value, blue-green-red: &H00bbggrr.

// The old control's alignment numbers, so a form can say "alignment 3" as its design did.
// General: text to the left, numbers to the right, both centred vertically.
enum class Alignment {
    LeftTop = 0,
    LeftCenter = 1,
    LeftBottom = 2,
    CenterTop = 3,
    CenterCenter = 4,
    CenterBottom = 5,
    RightTop = 6,
    RightCenter = 7,
    RightBottom = 8,
    General = 9,
};

// Never: no cell merges. Free: in a row (column) whose merge flag is set, neighbouring cells of
// equal text merge across the row (down the column); fixed and scrollable cells never merge
// together, and a cell already merged across its row is not merged down its column.
enum class MergeMode { Never, Free };

// Keys compare byte by byte after Windows upper-casing (é as É); equal keys keep their order.
enum class SortOrder { AscendingNoCase, DescendingNoCase };

struct CellFont {
    std::string name;
    double size = 8;
    bool bold = false;
    bool operator==(const CellFont&) const = default;
};

// Rows row1..row2 and columns col1..col2, both ends included.
struct CellRange {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    CellRange() = default;
    CellRange(int row, int col) : row1(row), col1(col), row2(row), col2(col) {}
    CellRange(int r1, int c1, int r2, int c2) : row1(r1), col1(c1), row2(r2), col2(c2) {}
    bool operator==(const CellRange&) const = default;
    bool contains(int row, int col) const {
        return row >= row1 && row <= row2 && col >= col1 && col <= col2;
    }
};

class Grid {
  public:
    static constexpr int kDefaultColumnWidth = 960; // twips
    static constexpr int kDefaultRowHeight = 240;   // twips

    // A new grid has no fixed rows or columns; forms set what their design had.
    Grid() = default;
    Grid(int rows, int cols);

    // Dimensions. Growing adds empty rows (columns) at the end, shrinking drops the last ones;
    // the other cells keep their text and formats. Fixed counts above the size grow the grid.
    int rows() const { return static_cast<int>(rows_.size()); }
    int cols() const { return static_cast<int>(columns_.size()); }
    void setRows(int rows);
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    int fixedCols() const { return fixedCols_; }
    void setFixedRows(int n);
    void setFixedCols(int n);

    // The text matrix.
    const std::string& textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, std::string text);
    // The current cell's text.
    const std::string& text() const { return textMatrix(row_, col_); }
    void setText(std::string text) { setTextMatrix(row_, col_, std::move(text)); }

    // Current cell and selection. Setting the row (column) also sets the selection's row
    // (column) end to it, as the old control did. -1 only while the grid has no rows (columns).
    int row() const { return row_; }
    int col() const { return col_; }
    int rowSel() const { return rowSel_; }
    int colSel() const { return colSel_; }
    void setRow(int row);
    void setCol(int col);
    void setRowSel(int row);
    void setColSel(int col);
    void select(int row1, int col1, int row2, int col2); // current cell row1, col1
    // The first scrollable row and column shown.
    int topRow() const { return topRow_; }
    int leftCol() const { return leftCol_; }
    void setTopRow(int row);
    void setLeftCol(int col);

    // Whole-grid look: cells without a colour or font of their own take these. Fixed cells
    // take fixedBackColour.
    Colour backColour() const { return backColour_; }
    Colour foreColour() const { return foreColour_; }
    Colour fixedBackColour() const { return fixedBackColour_; }
    void setBackColour(Colour c);
    void setForeColour(Colour c);
    void setFixedBackColour(Colour c);
    const CellFont& font() const { return font_; }
    void setFont(CellFont f);
    void setFontName(std::string name);
    void setFontSize(double size);
    void setFontBold(bool bold);

    // Per-cell format over a range of cells (a single cell is CellRange{row, col}).
    void setCellBackColour(const CellRange& cells, Colour c);
    void setCellForeColour(const CellRange& cells, Colour c);
    void setCellFontName(const CellRange& cells, const std::string& name);
    void setCellFontSize(const CellRange& cells, double size);
    void setCellFontBold(const CellRange& cells, bool bold);
    void setCellAlignment(const CellRange& cells, Alignment a);
    // What a cell shows with: its own format, else the column's, else the grid's.
    Colour cellBackColour(int row, int col) const;
    Colour cellForeColour(int row, int col) const;
    CellFont cellFont(int row, int col) const;
    // General resolved: a cell whose text reads as a number is RightCenter, else LeftCenter.
    Alignment cellAlignment(int row, int col) const;

    // Columns and rows. A width (height) of 0 hides the column (row) and keeps its cells.
    // A negative value gives back the default.
    int columnWidth(int col) const;
    void setColumnWidth(int col, int twips);
    bool columnHidden(int col) const { return columnWidth(col) == 0; }
    Alignment columnAlignment(int col) const;
    void setColumnAlignment(int col, Alignment a);
    int rowHeight(int row) const;
    void setRowHeight(int row, int twips);
    bool rowHidden(int row) const { return rowHeight(row) == 0; }
    // Sets the widths of columns firstCol..lastCol to their widest cell, as measured by the
    // caller's font metrics (in twips), plus padding; hidden rows count too.
    void autoSizeColumns(int firstCol, int lastCol,
                         const std::function<int(std::string_view, const CellFont&)>& textWidth,
                         int padding = 120);

    // Merging.
    MergeMode mergeCells() const { return mergeMode_; }
    void setMergeCells(MergeMode m);
    bool mergeRow(int row) const;
    void setMergeRow(int row, bool merge);
    bool mergeCol(int col) const;
    void setMergeCol(int col, bool merge);
    // The merged blocks of more than one cell, rows first then columns, in grid order.
    const std::vector<CellRange>& mergedRanges() const;
    // The block that holds the cell: the cell alone when it is not merged.
    CellRange mergedRange(int row, int col) const;

    // Sorts rows firstRow..lastRow on the key columns firstKeyCol..lastKeyCol (the leftmost
    // first). Rows move whole: text, formats, height and merge flag.
    void sortRows(int firstRow, int lastRow, int firstKeyCol, int lastKeyCol, SortOrder order);
    // The old control's way: the rows between row and rowSel, keyed on the columns between
    // col and colSel.
    void sortSelection(SortOrder order);

    // Adds a row whose cells take the tab-separated fields of text from column 0 (fields past
    // the last column are dropped), before index, or at the end when index is -1 or rows().
    void addItem(std::string_view text, int index = -1);
    void removeItem(int row);
    // Empties the text and the per-cell formats of every cell; sizes, widths, heights, column
    // alignments and merge flags stay.
    void clear();

    std::uint64_t changeCount() const { return changes_; }

  private:
    struct CellFormat {
        std::optional<Colour> back, fore;
        std::optional<std::string> fontName;
        std::optional<double> fontSize;
        std::optional<bool> bold;
        std::optional<Alignment> alignment;
    };
    struct Cell {
        std::string text;
        CellFormat format;
    };
    struct Row {
        std::vector<Cell> cells; // may be shorter than the columns: the rest are empty
        int height = -1;
        bool merge = false;
    };
    struct Column {
        int width = -1;
        Alignment alignment = Alignment::General;
        bool merge = false;
    };

    void checkRow(int row) const;
    void checkCol(int col) const;
    void checkRange(const CellRange& cells) const;
    const Cell& cell(int row, int col) const;
    Cell& cellForChange(int row, int col);
    template <class F> void forCells(const CellRange& cells, F&& change);
    void followSize();
    void changed() { ++changes_; }
    std::vector<CellRange> computeMergedRanges() const;

    std::vector<Row> rows_;
    std::vector<Column> columns_;
    int fixedRows_ = 0, fixedCols_ = 0;
    int row_ = -1, col_ = -1, rowSel_ = -1, colSel_ = -1;
    int topRow_ = 0, leftCol_ = 0;
    Colour backColour_ = 0xFFFFFF, foreColour_ = 0x000000, fixedBackColour_ = 0xE0E0E0;
    CellFont font_{"Arial", 8, false};
    MergeMode mergeMode_ = MergeMode::Never;
    std::uint64_t changes_ = 0;
    mutable std::uint64_t mergedAt_ = ~std::uint64_t{0};
    mutable std::vector<CellRange> merged_;
};

} // namespace pyl
