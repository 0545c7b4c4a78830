// A player of Windows metafiles (.wmf) for the printer: the records a printed form is made of
// (lines, rectangles, polylines, polygon outlines, text; pens, brushes and fonts as objects;
// the window origin and extent) read from the standard record format and drawn through the
// Printer interface, so every printer draws a form picture the same way and the recording
// printer records its lines, boxes and texts.
// Size and units: a placeable metafile (key 9AC6CDD7) has its bounds and units per inch, so
// its natural size is (right - left) x (bottom - top) x 1440 / units per inch twips; the
// window extent, when set, is mapped onto those bounds. Without the placeable header a logical
// unit is one twip and the size is the window extent.
// Drawing: polygons are outlined, not filled; the text background mode, clipping, arcs,
// ellipses and bitmaps are passed over, as are records not named above. A pen of width 0 or 1
// draws 1 dot; wider pens are dots of a 600-dot-an-inch printer. Text is placed by its top left
// corner unless the alignment says baseline, bottom, centre or right.
// Errors: a file that is not a metafile, or whose records run past its end, is FileError 481
// (invalid picture) naming the path; a missing file FileError 53.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/printer.h"

namespace pyl {

inline constexpr int kErreurImageIncorrecte = 481;

struct MetafileShape {
    enum class Kind { Line, Box, Text };
    Kind kind = Kind::Line;
    // Twips from the picture's top left corner. Text: the point the alignment names.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::optional<Colour> outline; // lines and boxes; none: a null pen
    std::optional<Colour> fill;    // boxes; none: a null brush
    int drawWidth = 1;
    std::string text; // Windows-1252, as stored
    PrinterFont font; // size in points
    Colour textColour = kBlack;
    int align = 0; // the metafile's TA_* flags
};

struct Metafile {
    double width = 0; // twips
    double height = 0;
    std::vector<MetafileShape> shapes;
};

Metafile readMetafile(std::string_view bytes, const std::string& path = {});
// A host file, read whole.
Metafile loadMetafile(const std::filesystem::path& file);

// Draws the picture at its natural size with its top left corner at (x, y). The printer's
// font, colours, draw width and current position are as before afterwards.
void playMetafile(Printer& printer, const Metafile& picture, int x, int y);

} // namespace pyl
