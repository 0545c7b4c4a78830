// The printer set-up every fixed-column document starts from: the document in progress ended,
// bold off, a Courier face chosen (a plain Courier first, then a Courier New; never a Euro
// face), the orientation and the font size of the parameter answers, and a warning when no
// Courier face gives the size asked within its tolerance. The printer keeps what was reached
// either way and the set-up ends normally.
// Faults: every printer statement is guarded. 75 is passed over; 70 warns and tries again (at
// most kEssaisVerrou tries, then it is a grave fault); a device fault (25, 27, 57, 482) warns and
// asks whether to give up: "*" closes all files and ends the program, anything else tries
// again; any other fault shows its number, text and the step marker, closes all files and ends.
#pragma once

#include <string>
#include <string_view>

namespace pyl {

class Printers;
class Programme;
class Ui;

// orientation and taille are the answers of rows 3 and 4 of the printer rows; piege is the
// step marker that the set-up moves on and shows in its grave-fault box.
void PrepareImprimante(Ui& ui, Printers& imprimantes, std::string_view orientation,
                       std::string_view taille, std::string& piege);

// The same on the running program's Ui and current printer.
void PrepareImprimante(Programme& p, std::string_view orientation, std::string_view taille);

} // namespace pyl
