// A grid on a form: a control holding the grid model (platform/grid), with the grid's own
// events. The model's changes are counted by the model itself (grid().changeCount()), not by
// the control's version: a renderer looks at both, and takes any difference as a change (an
// unload puts the design grid back, whose count may be lower).
#pragma once

#include <functional>

#include "platform/grid/grid.h"
#include "platform/ui/control.h"

namespace pyl {

namespace detail {
struct GridProps {
    Grid grid;
    int mouseRow = -1, mouseCol = -1;
};
} // namespace detail

class GridControl : public ControlWith<detail::GridProps> {
  public:
    GridControl(Form& form, std::string name, int index = -1);

    Grid& grid() { return p_.grid; }
    const Grid& grid() const { return p_.grid; }
    // The cell under the mouse at the last mouse press, as the mouse-down handler reads it.
    int mouseRow() const { return p_.mouseRow; }
    int mouseCol() const { return p_.mouseCol; }
    void setMouseCell(int row, int col);

    std::function<void()> onEnterCell;
    std::function<void()> onLeaveCell;
};

} // namespace pyl
