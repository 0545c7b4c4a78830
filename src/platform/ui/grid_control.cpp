/*
 * Gives a grid control its window colours and records the pressed cell, stamping a change so
 * renderers notice.
 */
#include "platform/ui/grid_control.h"

namespace pyl {

GridControl::GridControl(Form& form, std::string name, int index)
    : ControlWith(form, std::move(name), index, ControlKind::Grid) {
    setBackColor(SystemWindow);
    setForeColor(SystemWindowText);
}

void GridControl::setMouseCell(int row, int col) {
    p_.mouseRow = row;
    p_.mouseCol = col;
    changed();
}

} // namespace pyl
