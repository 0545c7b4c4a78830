// The user's acts on the controls, one path for every Ui: the Qt renderer calls these from its
// widgets' signals, the scripted Ui from a test. Each runs the handlers in the old platform's
// order, then tells the form's Ui (afterHandler) so a renderer brings its widgets in step.
//
// An act is refused (returns false, runs nothing) on a control that the user cannot reach: not
// shown or not enabled (itself or a container), or on a form that is not shown or that a modal
// form covers. A click (and any mouse press) on a control marked refusedWhileBusy is refused
// while the Ui is busy. Keys and typing are never refused for business; they go to the control,
// after the form's handlers when the form has key preview.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/ui/control.h"

namespace pyl {

class ListControl;
class Timer;
class DatePicker;
class GridControl;

// Left-button click: focus, mouse down, then the control's own effect and the click (an option
// button turns on and clicks only when it was off; a check box toggles).
bool cliquer(Control& control, double x = 0, double y = 0);
// A press of any button, mouse down only (the right button on a button, for example).
bool appuyerSouris(Control& control, int button, int shift = 0, double x = 0, double y = 0);
// A click followed by the double-click.
bool doubleCliquer(Control& control);
bool survoler(Control& control, double x = 0, double y = 0);

// Each byte is one key press (Windows-1252 code, 13 for Enter, 8 for Backspace), that the
// handlers may change or cancel; a text box or an editable combo then takes what is left.
bool taper(Control& control, std::string_view texte);
// Key down, then for Enter, Backspace and Escape the key press; Delete removes in a text box.
bool appuyerTouche(Control& control, int keyCode, int shift = 0);

// Moves the focus: lost focus on the control that had it, got focus on this one.
bool donnerFocus(Control& control);

// The user picks item index of a list (selects it, mouse down, click).
bool choisir(ListControl& list, int index);
bool doubleCliquerElement(ListControl& list, int index);

// A press on a cell of a grid: a scrollable cell becomes current first (leave cell, enter
// cell), then mouse down (mouseRow and mouseCol give the cell) and, for the left button, the
// click; a fixed cell stays where it is. The handlers thus read the clicked cell as current.
bool cliquerCellule(GridControl& grid, int row, int col, int button = LeftButton);
bool doubleCliquerCellule(GridControl& grid, int row, int col);
// The cursor moves to a cell without the mouse (the keyboard of a renderer).
bool allerCellule(GridControl& grid, int row, int col);

bool choisirDate(DatePicker& picker, std::chrono::year_month_day date);

// One tick of a running timer.
bool declencher(Timer& timer);

} // namespace pyl
