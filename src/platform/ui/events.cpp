/*
 * Turns a user's act into state changes and handler calls on a control. The public functions first
 * test whether the act is allowed, then build an ApresGestionnaire whose destructor reports to the
 * Ui, and most of them move the focus before raising events. Handlers may hide or disable the
 * control, so reachability is tested again between steps. A true result means the act was started,
 * not that every event in it was raised. Controls and grids are changed in place, and nothing is
 * kept here between acts.
 */
#include "platform/ui/events.h"

#include <exception>

#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_control.h"
#include "platform/ui/ui.h"

namespace pyl {

namespace {

// A form has no Ui before its first load, so its controls refuse every act that asks this. The
// null test must stay first, since the next term calls through the pointer.
bool atteignable(const Control& c) {
    Ui* ui = c.form().ui();
    return ui && ui->acceptsInput(c.form()) && c.shownInContainers() && c.enabledInContainers();
}

bool refuseOccupe(const Control& c) {
    Ui* ui = c.form().ui();
    return ui && ui->busy() && c.refusedWhileBusy();
}

// Tells the Ui once the act's handlers have run, unless they ended by an exception.
class ApresGestionnaire {
  public:
    // The Ui is read here, before the handlers, so the report goes to the one that was in place
    // when the act began.
    explicit ApresGestionnaire(Control& c) : ui_(c.form().ui()) {}
    ~ApresGestionnaire() {
        // Comparing with the count taken at construction, rather than with zero, lets an act
        // started while another exception is already unwinding still report its normal end.
        if (ui_ && std::uncaught_exceptions() == exceptions_) ui_->afterHandler();
    }

  private:
    Ui* ui_;
    int exceptions_ = std::uncaught_exceptions();
};

// Kinds not listed take the focus, so a new kind that must not needs its own case here.
bool prendFocus(ControlKind k) {
    switch (k) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::Image:
    case ControlKind::Line:
    case ControlKind::Shape:
    case ControlKind::Timer:
    case ControlKind::ProgressBar:
        return false;
    default:
        return true;
    }
}

void deplacerFocus(Control& c) {
    Form& f = c.form();
    Control* avant = f.activeControl();
    if (avant == &c) return;
    // Runs before setFocus, so the handler still finds the old control as the form's active one.
    // Focusing the control that is already active raises neither event.
    if (avant) avant->raiseLostFocus();
    c.setFocus();
    c.raiseGotFocus();
}

void focusSiPossible(Control& c) {
    if (prendFocus(c.kind())) deplacerFocus(c);
}

void effetClic(Control& c) {
    switch (c.kind()) {
    case ControlKind::OptionButton: {
        auto& o = static_cast<OptionButton&>(c);
        // An option that is already on raises no click at all.
        if (o.value()) return;
        o.setValue(true);
        break;
    }
    case ControlKind::CheckBox: {
        auto& b = static_cast<CheckBox&>(c);
        // Any value other than Checked becomes Checked. The value is set before raiseClick, so the
        // click handler reads the new state.
        b.setValue(b.value() == CheckValue::Checked ? CheckValue::Unchecked : CheckValue::Checked);
        break;
    }
    default:
        break;
    }
    c.raiseClick();
}

// Edits at the end of the text only, with no caret or selection. Codes below 32 other than KeyBack
// leave it unchanged, so Enter does nothing in a combo.
void editer(std::string& texte, int code) {
    if (code == KeyBack) {
        if (!texte.empty()) texte.pop_back();
    } else if (code >= 32) {
        texte.push_back(char(code));
    }
}

// What a text box does with a key press left to it.
void appliquer(TextBox& t, int code) {
    if (t.locked()) return;
    std::string avant = t.text();
    if (code == KeyBack) {
        // With no selection, Backspace selects the character before the caret and then deletes it
        // as a selection: caret at 5 gives start 4, length 1. At position 0 nothing is selected
        // and the text stays as it is.
        if (t.selLength() == 0 && t.selStart() > 0) {
            t.setSelStart(t.selStart() - 1);
            t.setSelLength(1);
        }
        t.setSelText("");
    } else if (code == KeyReturn) {
        if (t.multiLine()) t.setSelText("\r\n");
    } else if (code >= 32 && code <= 255) {
        // The selection is about to be replaced, so its length is taken off first. With a limit of
        // 10 and 10 characters, 3 selected gives 10 - 3 + 1 = 8 and the key is accepted; none
        // selected gives 11 and it is dropped. A limit of 0 means no limit.
        bool plein = t.maxLength() > 0 && int(t.text().size()) - t.selLength() + 1 > t.maxLength();
        if (!plein) t.setSelText(std::string(1, char(code)));
    }
    // Comparing the text keeps keys that had no effect from raising a change.
    if (t.text() != avant) t.raiseChange();
}

void appliquer(Control& c, int code) {
    if (c.kind() == ControlKind::TextBox) {
        appliquer(static_cast<TextBox&>(c), code);
    } else if (c.kind() == ControlKind::ComboBox &&
               static_cast<ComboBox&>(c).style() != ComboStyle::DropdownList) {
        std::string t = c.text();
        editer(t, code);
        if (t != c.text()) {
            c.setText(t);
            c.raiseChange();
        }
    }
}

// The same code variable passes through the form's handler, the control's and then the edit. A
// handler that turns 97 into 65 makes "A" go in instead of "a", and one that sets 0 stops
// everything after it.
void presserTouche(Control& c, int code) {
    Form& f = c.form();
    if (f.keyPreview() && f.onKeyPress) f.onKeyPress(code);
    if (code == 0) return;
    c.raiseKeyPress(code);
    if (code == 0) return;
    appliquer(c, code);
}

} // namespace

bool cliquer(Control& control, double x, double y) {
    if (!atteignable(control) || refuseOccupe(control)) return false;
    ApresGestionnaire apres(control);
    focusSiPossible(control);
    control.raiseMouseDown(LeftButton, 0, x, y);
    // The mouse-down handler may have hidden or disabled the control, in which case the click is
    // dropped but the act still counts as done.
    if (atteignable(control)) effetClic(control);
    return true;
}

bool appuyerSouris(Control& control, int button, int shift, double x, double y) {
    if (!atteignable(control) || refuseOccupe(control)) return false;
    ApresGestionnaire apres(control);
    focusSiPossible(control);
    control.raiseMouseDown(button, shift, x, y);
    return true;
}

// The control's effect is applied once, so a check box toggles once. An option button that is
// already on skips its click but still gets the double-click.
bool doubleCliquer(Control& control) {
    if (!atteignable(control) || refuseOccupe(control)) return false;
    ApresGestionnaire apres(control);
    focusSiPossible(control);
    control.raiseMouseDown(LeftButton, 0, 0, 0);
    if (atteignable(control)) effetClic(control);
    if (atteignable(control)) control.raiseDblClick();
    return true;
}

bool survoler(Control& control, double x, double y) {
    if (!atteignable(control)) return false;
    ApresGestionnaire apres(control);
    control.raiseMouseMove(0, 0, x, y);
    return true;
}

bool taper(Control& control, std::string_view texte) {
    if (!atteignable(control)) return false;
    ApresGestionnaire apres(control);
    focusSiPossible(control);
    for (char octet : texte) {
        // Tested before each byte, because a handler for one key may close the form or disable the
        // control; the remaining text is then dropped.
        if (!atteignable(control)) break;
        // Where char is signed, a byte such as 233 would arrive as -23 and be ignored as a control
        // code; the cast keeps it in 0 to 255.
        presserTouche(control, static_cast<unsigned char>(octet));
    }
    return true;
}

bool appuyerTouche(Control& control, int keyCode, int shift) {
    if (!atteignable(control)) return false;
    ApresGestionnaire apres(control);
    focusSiPossible(control);
    Form& f = control.form();
    if (f.keyPreview() && f.onKeyDown) f.onKeyDown(keyCode, shift);
    // The form's handler cancelled the key: the control sees nothing, yet the act was carried out,
    // hence true.
    if (keyCode == 0) return true;
    control.raiseKeyDown(keyCode, shift);
    if (keyCode == KeyReturn || keyCode == KeyBack || keyCode == KeyEscape) {
        presserTouche(control, keyCode);
    } else if (keyCode == KeyDelete && control.kind() == ControlKind::TextBox) {
        auto& t = static_cast<TextBox&>(control);
        if (t.locked()) return true;
        std::string avant = t.text();
        // With no selection, Delete takes the character after the caret, so the start does not
        // move as it does for Backspace.
        if (t.selLength() == 0) t.setSelLength(1);
        t.setSelText("");
        if (t.text() != avant) t.raiseChange();
    }
    return true;
}

bool donnerFocus(Control& control) {
    if (!atteignable(control) || !prendFocus(control.kind())) return false;
    ApresGestionnaire apres(control);
    deplacerFocus(control);
    return true;
}

bool choisir(ListControl& list, int index) {
    if (!atteignable(list) || refuseOccupe(list)) return false;
    if (index < 0 || index >= list.listCount()) return false;
    ApresGestionnaire apres(list);
    focusSiPossible(list);
    if (list.kind() == ControlKind::ListBox &&
        static_cast<ListBox&>(list).multiSelect() != MultiSelect::None) {
        auto& l = static_cast<ListBox&>(list);
        // In a multi-select list a pick toggles the item, so picking it twice deselects it.
        // Selection and list index are both set before the events, for the handlers to read.
        l.setSelected(index, !l.selected(index));
    }
    list.setListIndex(index);
    list.raiseMouseDown(LeftButton, 0, 0, 0);
    if (atteignable(list)) list.raiseClick();
    return true;
}

bool doubleCliquerElement(ListControl& list, int index) {
    if (!choisir(list, index)) return false;
    // The guard inside choisir has already ended, so the Ui is told once after the click and again
    // after the double-click.
    ApresGestionnaire apres(list);
    if (atteignable(list)) list.raiseDblClick();
    return true;
}

namespace {

// The leave handler runs while the grid still has the old row and column, the enter handler once
// it has the new ones. Going to the current cell raises neither.
void changerCellule(GridControl& g, int row, int col) {
    Grid& m = g.grid();
    if (row == m.row() && col == m.col()) return;
    if (g.onLeaveCell) g.onLeaveCell();
    m.select(row, col, row, col);
    if (g.onEnterCell) g.onEnterCell();
}

bool dansLaGrille(const GridControl& g, int row, int col) {
    return row >= 0 && col >= 0 && row < g.grid().rows() && col < g.grid().cols();
}

} // namespace

bool cliquerCellule(GridControl& grid, int row, int col, int button) {
    if (!atteignable(grid) || refuseOccupe(grid) || !dansLaGrille(grid, row, col)) return false;
    ApresGestionnaire apres(grid);
    focusSiPossible(grid);
    // Fixed rows and columns come first: with one of each, cell (0, 3) is a header and (1, 1) can
    // become current. Other buttons leave the current cell alone.
    bool mobile = row >= grid.grid().fixedRows() && col >= grid.grid().fixedCols();
    if (button == LeftButton && mobile) changerCellule(grid, row, col);
    // Must come before the mouse down, whose handler reads this cell.
    grid.setMouseCell(row, col);
    grid.raiseMouseDown(button, 0, 0, 0);
    if (button == LeftButton && atteignable(grid)) grid.raiseClick();
    return true;
}

bool doubleCliquerCellule(GridControl& grid, int row, int col) {
    if (!cliquerCellule(grid, row, col)) return false;
    ApresGestionnaire apres(grid);
    if (atteignable(grid)) grid.raiseDblClick();
    return true;
}

bool allerCellule(GridControl& grid, int row, int col) {
    if (!atteignable(grid) || !dansLaGrille(grid, row, col)) return false;
    ApresGestionnaire apres(grid);
    changerCellule(grid, row, col);
    return true;
}

bool choisirDate(DatePicker& picker, std::chrono::year_month_day date) {
    if (!atteignable(picker)) return false;
    ApresGestionnaire apres(picker);
    focusSiPossible(picker);
    picker.setValue(date);
    // Raised even when the date picked is the one already set.
    picker.raiseChange();
    return true;
}

// A timer is not reached by the user, so being visible or enabled in its containers is not asked;
// running with a handler set is enough.
bool declencher(Timer& timer) {
    if (!timer.running() || !timer.onTimer) return false;
    ApresGestionnaire apres(timer);
    timer.onTimer();
    return true;
}

} // namespace pyl
