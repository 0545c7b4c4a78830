/*
 * Shows a grid control in a Qt table without copying its cells: the item model reads texts,
 * colours, fonts and alignments from the grid when Qt asks for them, and stores just the row and
 * column counts. The view takes sizes, spans, current cell and selection from the grid at each
 * suivre(). Presses, double-clicks and keys go out through the callbacks and leave the view as it
 * is, so the next suivre() makes their effect visible. attacher() has to give the model its grid
 * first, since without one it has no rows.
 */
#include "desktop/grid_view.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "desktop/qt_style.h"
#include "desktop/qt_text.h"

namespace pyl {

namespace {

Qt::Alignment alignementQt(Alignment a) {
    switch (a) {
    case Alignment::LeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case Alignment::LeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case Alignment::CenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::CenterCenter:
        return Qt::AlignCenter;
    case Alignment::CenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case Alignment::RightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case Alignment::RightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::RightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    // Any other alignment is drawn left and centred vertically.
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Rounds to the nearest pixel: 100 twips at 15 per pixel is 6.67, so 7.
int pixels(double twips, double twipsParPixel) {
    return int(std::lround(twips / twipsParPixel));
}

} // namespace

// The counts change between the two reset calls, as Qt requires of a model whose shape changes; a
// null grid leaves 0 by 0.
void GridItemModel::attacher(const GridControl* grille) {
    beginResetModel();
    grille_ = grille;
    lignes_ = grille ? grille->grid().rows() : 0;
    colonnes_ = grille ? grille->grid().cols() : 0;
    endResetModel();
}

void GridItemModel::suivre() {
    if (!grille_) return;
    const Grid& g = grille_->grid();
    // dataChanged cannot announce added or removed rows, so a new shape attaches the same grid
    // again, which resets the model.
    if (g.rows() != lignes_ || g.cols() != colonnes_) {
        attacher(grille_);
        return;
    }
    // An empty grid has no valid corner indexes to announce.
    if (lignes_ > 0 && colonnes_ > 0)
        emit dataChanged(index(0, 0), index(lignes_ - 1, colonnes_ - 1));
}

int GridItemModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : lignes_;
}

int GridItemModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colonnes_;
}

QVariant GridItemModel::data(const QModelIndex& index, int role) const {
    if (!grille_ || !index.isValid()) return {};
    const Grid& g = grille_->grid();
    int r = index.row(), c = index.column();
    // The grid may have shrunk since the counts were taken, and Qt can still ask for a cell that
    // is gone until suivre() runs.
    if (r >= g.rows() || c >= g.cols()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return versQtLignes(g.textMatrix(r, c));
    case Qt::BackgroundRole:
        return versQColor(g.cellBackColour(r, c));
    case Qt::ForegroundRole:
        return versQColor(g.cellForeColour(r, c));
    case Qt::FontRole: {
        CellFont f = g.cellFont(r, c);
        return policeEcran(f.name, f.size, f.bold);
    }
    case Qt::TextAlignmentRole:
        return int(alignementQt(g.cellAlignment(r, c)));
    default:
        return {};
    }
}

GridView::GridView(QWidget* parent) : QTableView(parent), modele_(new GridItemModel(this)) {
    setModel(modele_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Without this, the style's minimum section size would widen narrow columns and heighten low
    // rows.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    // Stops Qt from selecting on the user's acts; suivre() still selects, since it goes through
    // the selection model directly.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
}

void GridView::detacher() {
    modele_->attacher(nullptr);
}

// The model follows first, so that the header sections exist before they are sized, and the spans
// and selection come once the shape is right.
void GridView::suivre(const GridControl& grille, double tx, double ty) {
    const Grid& g = grille.grid();
    modele_->suivre();
    setFont(policeEcran(g.font().name, g.font().size, g.font().bold));
    // Only what differs: a header resizes itself at every call, and grids run to thousands of
    // rows.
    for (int c = 0; c < g.cols(); ++c) {
        if (isColumnHidden(c) != g.columnHidden(c)) setColumnHidden(c, g.columnHidden(c));
        int largeur = pixels(g.columnWidth(c), tx);
        // A hidden column reports width 0, so comparing it would set it again each time; one shown
        // again has been unhidden just above and gets its width here.
        if (!g.columnHidden(c) && columnWidth(c) != largeur) setColumnWidth(c, largeur);
    }
    for (int r = 0; r < g.rows(); ++r) {
        if (isRowHidden(r) != g.rowHidden(r)) setRowHidden(r, g.rowHidden(r));
        int hauteur = pixels(g.rowHeight(r), ty);
        if (!g.rowHidden(r) && rowHeight(r) != hauteur) setRowHeight(r, hauteur);
    }
    clearSpans();
    // setSpan() takes counts, not end positions: rows 2 to 4 make a span of 4 - 2 + 1 = 3.
    for (const CellRange& m : g.mergedRanges())
        setSpan(m.row1, m.col1, m.row2 - m.row1 + 1, m.col2 - m.col1 + 1);

    auto* s = selectionModel();
    if (g.row() >= 0 && g.col() >= 0) {
        QModelIndex courant = modele_->index(g.row(), g.col());
        // NoUpdate moves the current cell alone; the selection is replaced as a whole below.
        s->setCurrentIndex(courant, QItemSelectionModel::NoUpdate);
        // The far corner is held inside the grid: a rowSel of 12 in 10 rows becomes 9.
        int r2 = std::clamp(g.rowSel(), 0, g.rows() - 1),
            c2 = std::clamp(g.colSel(), 0, g.cols() - 1);
        QItemSelection sel(courant, modele_->index(r2, c2));
        s->select(sel, QItemSelectionModel::ClearAndSelect);
        // Scrolls when the current cell has moved, so a refresh does not undo the user's own
        // scrolling.
        if (g.row() != ligneVue_ || g.col() != colonneVue_) scrollTo(courant);
    } else {
        s->clear();
    }
    // Comes after scrollTo(), so a changed top row wins. The fixed rows scroll with the rest, so a
    // top row just below them means the very top: with 1 fixed row, 1 scrolls to 0 and 5 to 5.
    if (g.topRow() != hautVu_ && g.topRow() > g.fixedRows())
        verticalScrollBar()->setValue(g.topRow());
    else if (g.topRow() != hautVu_)
        verticalScrollBar()->setValue(0);
    ligneVue_ = g.row();
    colonneVue_ = g.col();
    hautVu_ = g.topRow();
}

// The base class is not called, as it would move Qt's current cell before the handlers decide; a
// press outside the cells is swallowed.
void GridView::mousePressEvent(QMouseEvent* event) {
    QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && surPression) surPression(i.row(), i.column(), boutonSouris(event->button()));
    event->accept();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QModelIndex i = indexAt(event->position().toPoint());
    if (i.isValid() && event->button() == Qt::LeftButton && surDoubleClic)
        surDoubleClic(i.row(), i.column());
    event->accept();
}

// Dragging would move Qt's own selection: the grid's selection is the model's.
void GridView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}
void GridView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

void GridView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        QTableView::keyPressEvent(event);
        return;
    }
    // Accepted even without a callback, so arrows and page keys never reach Qt's own navigation.
    if (surTouche) surTouche(event);
    event->accept();
}

} // namespace pyl
