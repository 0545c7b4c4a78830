/*
 * Prints a grid as a document of its own. The columns are placed once for the whole run, then
 * visible rows are gathered until the next would pass the bottom margin, and each such page is
 * drawn cell by cell under the repeated title rows. Row positions are worked out afresh for each
 * page, and a merged block uses both position tables to find the part of it that shows. The
 * printer's settings are noted before the first change and put back after the document has ended
 * or been abandoned.
 */
#include "platform/print/grid_printing.h"

#include <algorithm>
#include <vector>

namespace pyl {

namespace {

// The settings put back after a grid. noter fills them by position, so the field order must match
// its list.
struct Reglages {
    PrinterFont police;
    Orientation orientation;
    Colour couleur;
    int epaisseur;
    std::string document;
    int x, y;
};

Reglages noter(const Printer& p) {
    return {p.font(),         p.orientation(), p.foreColour(), p.drawWidth(),
            p.documentName(), p.currentX(),    p.currentY()};
}

// Call it after endDoc or killDoc, which move the position to 0, 0 and would undo the last two
// steps. The font, orientation and draw width setters check the device and can throw part-way.
void rendre(Printer& p, const Reglages& r) {
    p.setFont(r.police);
    p.setOrientation(r.orientation);
    p.setForeColour(r.couleur);
    p.setDrawWidth(r.epaisseur);
    p.setDocumentName(r.document);
    p.setCurrentX(r.x);
    p.setCurrentY(r.y);
}

// True for an empty text too; a text holding a line break is not blank.
bool blanc(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

class ImpressionGrille {
  public:
    // Keeps references, so printer, grid and settings must outlive the object. The tables take the
    // grid's size here, and the columns take the page width, so the orientation must already be
    // set.
    ImpressionGrille(Printer& p, const Grid& g, const GridPrintSettings& s)
        : p_(p), g_(g), s_(s), colX_(std::size_t(g.cols()), -1), colL_(std::size_t(g.cols()), 0),
          rowY_(std::size_t(g.rows()), -1),
          bloc_(std::size_t(g.rows()) * std::size_t(g.cols()), -1) {
        placerColonnes();
        const auto& blocs = g_.mergedRanges();
        for (std::size_t b = 0; b < blocs.size(); ++b)
            for (int r = blocs[b].row1; r <= blocs[b].row2; ++r)
                for (int c = blocs[b].col1; c <= blocs[b].col2; ++c) bloc_[index(r, c)] = int(b);
    }

    void imprimer() {
        std::vector<int> titres, page;
        for (int r = 0; r < g_.rows(); ++r) {
            if (g_.rowHidden(r)) continue;
            if (r < g_.fixedRows()) titres.push_back(r);
        }
        int hauteurTitres = 0;
        for (int r : titres) hauteurTitres += g_.rowHeight(r);
        int bas = p_.pageHeight() - s_.marginTopBottom;
        int y = s_.marginTopBottom + hauteurTitres;
        bool premiere = true;
        for (int r = std::max(0, g_.fixedRows()); r < g_.rows(); ++r) {
            if (g_.rowHidden(r)) continue;
            // With no margins, a page of 1000, titles of 200 and rows of 300, two rows bring y to
            // 800; the third would reach 1100, so the page is printed and y returns to 200. A row
            // ending exactly at the bottom margin still fits.
            if (y + g_.rowHeight(r) > bas && !page.empty()) {
                imprimerPage(titres, page, premiere);
                premiere = false;
                page.clear();
                y = s_.marginTopBottom + hauteurTitres;
            }
            page.push_back(r);
            y += g_.rowHeight(r);
        }
        // Prints the rows left over. A grid with title rows alone still gets one page; with no
        // visible row nothing is drawn, so no document starts.
        if (!page.empty() || (premiere && !titres.empty())) imprimerPage(titres, page, premiere);
    }

  private:
    // Row by row: with 4 columns, cell (2, 1) is entry 9.
    std::size_t index(int r, int c) const {
        return std::size_t(r) * std::size_t(g_.cols()) + std::size_t(c);
    }

    void placerColonnes() {
        int droite = p_.pageWidth() - s_.marginLeftRight;
        int x = s_.marginLeftRight;
        for (int c = 0; c < g_.cols(); ++c) {
            int l = g_.columnWidth(c);
            if (l == 0) continue;
            // Columns from here on keep -1. With the right edge at 9500, a column of 1000 placed
            // at 9000 is cut to 500, and the next would start at 10000, so the loop stops.
            if (x >= droite) break;
            colX_[std::size_t(c)] = x;
            colL_[std::size_t(c)] = std::min(l, droite - x);
            x += l;
        }
    }

    void imprimerPage(const std::vector<int>& titres, const std::vector<int>& page, bool premiere) {
        if (!premiere) p_.newPage();
        // Clears the previous page's positions; otherwise a merged block running over two pages
        // would count rows that are not on this one.
        std::fill(rowY_.begin(), rowY_.end(), -1);
        std::vector<int> rangs = titres;
        rangs.insert(rangs.end(), page.begin(), page.end());
        int y = s_.marginTopBottom;
        // All rows are placed before any cell is drawn, because a merged block needs the bottom of
        // its later rows.
        for (int r : rangs) {
            rowY_[std::size_t(r)] = y;
            y += g_.rowHeight(r);
        }
        for (int r : rangs)
            for (int c = 0; c < g_.cols(); ++c)
                if (colX_[std::size_t(c)] >= 0) cellule(r, c);
    }

    // A merged block is drawn once, from its first cell shown on this page.
    void cellule(int r, int c) {
        CellRange zone{r, c};
        if (int b = bloc_[index(r, c)]; b >= 0) zone = g_.mergedRanges()[std::size_t(b)];
        // Finds the first shown row and column of the block and the far edges of the last shown
        // ones. A block over rows 3 to 6 with only 5 and 6 on this page is drawn from row 5.
        int r0 = -1, c0 = -1, x2 = 0, y2 = 0;
        for (int i = zone.row1; i <= zone.row2; ++i) {
            if (rowY_[std::size_t(i)] < 0) continue;
            if (r0 < 0) r0 = i;
            y2 = rowY_[std::size_t(i)] + g_.rowHeight(i);
        }
        for (int j = zone.col1; j <= zone.col2; ++j) {
            if (colX_[std::size_t(j)] < 0) continue;
            if (c0 < 0) c0 = j;
            x2 = colX_[std::size_t(j)] + colL_[std::size_t(j)];
        }
        if (r0 != r || c0 != c) return;
        dessiner(r, c, colX_[std::size_t(c)], rowY_[std::size_t(r)], x2, y2);
    }

    void dessiner(int r, int c, int x1, int y1, int x2, int y2) {
        Colour fond = g_.cellBackColour(r, c);
        // The box comes first, as its fill would cover the text, and before the blank test, so
        // empty cells are outlined too.
        p_.box(x1, y1, x2, y2, kGridLineColour,
               fond == kWhite ? std::nullopt : std::optional<Colour>(fond));
        const std::string& texte = g_.textMatrix(r, c);
        if (blanc(texte)) return;
        CellFont police = g_.cellFont(r, c);
        // Must precede the measuring below, which uses the printer's current font. Italic and
        // underline stay off.
        p_.setFont({.name = police.name, .size = police.size, .bold = police.bold});
        p_.setForeColour(g_.cellForeColour(r, c));

        int alignement = int(g_.cellAlignment(r, c));
        // Relies on the numbering of the alignments: 7 gives horizontal 2 (right) and vertical 1
        // (middle). Numbers other than 1 and 2 leave the text at the left or top.
        int horizontal = alignement / 3, vertical = alignement % 3;
        auto morceaux = lignesImprimees(texte);
        int hauteurLigne = p_.textHeight("");
        int total = hauteurLigne * int(morceaux.size());
        int haut = y1;
        // A text as tall as its cell or taller starts at the top. In a cell from 1000 to 1900, a
        // text of 400 starts at 1250 in the middle or 1500 at the bottom.
        if (total < y2 - y1) {
            if (vertical == 1) haut = y1 + (y2 - y1 - total) / 2;
            if (vertical == 2) haut = y2 - total;
        }
        int place = x2 - x1 - 2 * kGridCellPadding;
        for (std::size_t i = 0; i < morceaux.size(); ++i) {
            int y = haut + int(i) * hauteurLigne;
            // The first line is drawn even in a cell too low for it; later ones stop at the cell's
            // bottom.
            if (i > 0 && y + hauteurLigne > y2) break;
            std::string_view ligne = morceaux[i];
            if (blanc(ligne)) continue;
            bool coupee = false;
            // Drops characters from the end until the line fits. In a very narrow cell place can
            // be negative, and a line cut down to nothing is skipped.
            while (!ligne.empty() && p_.textWidth(ligne) > place) {
                ligne.remove_suffix(1);
                coupee = true;
            }
            if (ligne.empty()) continue;
            int l = p_.textWidth(ligne);
            int x = x1 + kGridCellPadding;
            if (!coupee && horizontal == 1) x = x1 + (x2 - x1 - l) / 2;
            if (!coupee && horizontal == 2) x = x2 - kGridCellPadding - l;
            p_.setCurrentX(x);
            p_.setCurrentY(y);
            p_.print(ligne);
        }
    }

    Printer& p_;
    const Grid& g_;
    const GridPrintSettings& s_;
    std::vector<int> colX_, colL_; // -1: not printed
    std::vector<int> rowY_;        // -1: not on the page being drawn
    std::vector<int> bloc_;        // merged block of each cell, -1 for none
};

} // namespace

bool printGrid(Printer& printer, const Grid& grid, const GridPrintSettings& settings) {
    // Done before the dialog, so the earlier document is ended even when the person then cancels.
    if (printer.documentInProgress()) printer.endDoc();
    if (settings.showDialog && !printer.printDialog()) return false;
    Reglages avant = noter(printer);
    try {
        printer.setDocumentName(settings.documentName);
        // Set before the grid's layout is built, since page width and height follow the
        // orientation.
        if (settings.orientation) printer.setOrientation(*settings.orientation);
        ImpressionGrille(printer, grid, settings).imprimer();
        printer.endDoc();
    } catch (const PrinterError&) {
        // Abandons the document before the settings return, because killDoc also resets the
        // position.
        printer.killDoc();
        try {
            rendre(printer, avant);
        } catch (const PrinterError&) {
            // The fault being reported is the first one; the settings come back on a retry.
        }
        throw;
    }
    rendre(printer, avant);
    return true;
}

} // namespace pyl
