// A grid printed whole through the printer, as the old grid control printed itself: its own
// document (a document in progress on the printer is ended first), cells placed at their design
// widths and heights in plain twips from the margins, hidden rows and columns left out, merged
// blocks drawn as one cell, each cell a box outlined light grey and filled with its back colour
// when not white, its text in its font and fore colour, aligned as the grid says, 60 twips in
// from the sides. The fixed (title) rows head every page; a row that would pass the bottom margin
// starts a new page, unless it is the page's first row below the titles. A column that passes the
// right margin is cut there, and a text wider than its cell is cut to what fits: nothing is drawn
// past the margins' edge of the paper. The printer's settings are given back afterwards.
#pragma once

#include "platform/grid/grid.h"
#include "platform/print/printer.h"

#include <optional>
#include <string>

namespace pyl {

struct GridPrintSettings {
    std::string documentName;
    std::optional<Orientation> orientation; // the printer's own when not given
    int marginLeftRight = 0;                // twips
    int marginTopBottom = 0;                // twips
    bool showDialog = false;                // ask first; a cancelled dialog prints nothing
};

inline constexpr Colour kGridLineColour = 0xC0C0C0;
inline constexpr int kGridCellPadding = 60; // twips

// False when the dialog was cancelled.
bool printGrid(Printer& printer, const Grid& grid, const GridPrintSettings& settings);

} // namespace pyl
