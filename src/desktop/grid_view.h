// A grid control shown as an item view over its grid model. Every row and column is a row and
// column of the view, the fixed ones included (drawn in the fixed colour, scrolling with the
// rest), so view indexes are the model's. Merged blocks are the view's spans; widths and heights
// come from twips by the screen's twips per pixel, 0 hiding the column or row. The view never
// changes the model itself: presses and keys go to the dispatch, and suivre() then shows the
// current cell and selection the handlers left.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>
#include <functional>

#include "platform/ui/grid_control.h"

namespace pyl {

class GridItemModel : public QAbstractTableModel {
  public:
    explicit GridItemModel(QObject* parent) : QAbstractTableModel(parent) {}

    // Null once the control is gone: the model then shows nothing.
    void attacher(const GridControl* grille);
    // Tells the view what changed since the last call: everything, or only cell contents.
    void suivre();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    const GridControl* grille_ = nullptr;
    int lignes_ = 0, colonnes_ = 0;
};

class GridView : public QTableView {
  public:
    // Presses on a cell (row, col, button), double-clicks and keys, for the dispatch.
    std::function<void(int row, int col, int button)> surPression;
    std::function<void(int row, int col)> surDoubleClic;
    std::function<void(QKeyEvent* event)> surTouche;

    explicit GridView(QWidget* parent);
    GridItemModel& modele() { return *modele_; }

    // Brings the view in step with the grid: sizes, spans, current cell, selection, scrolling.
    void suivre(const GridControl& grille, double twipsParPixelX, double twipsParPixelY);
    void detacher();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    GridItemModel* modele_;
    int ligneVue_ = -1, colonneVue_ = -1, hautVu_ = -1;
};

} // namespace pyl
