// The click on a row of the cycle's B2 files (form1.grille6, listed from FAC<cycle>-F by the
// validate button): by the column clicked, "Vidage" prints the file's dump record by record,
// each record cut with its layout (a device line, "S" at 39 of a type 3, on its own fixed cut),
// "Bordereau" prints its recapitulative bordereau, any other column does nothing. The file is
// the outside folders' prefix (R32) then the path of the row; it is only read: a missing or
// empty file says so and creates nothing.
// Errors: a file another workstation holds (70) is reported and read again; a printer fault (25,
// 27, 57, 482) shows "Imprimante !!!!" and asks whether to quit ("*" ends the program), else the
// statement is tried again; any other error is the box naming the path, every file closed and
// the end of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pyl {

class Programme;

inline constexpr std::string_view kProcedureGrille6 = "Form1.Grille6_MouseDown";

// The recapitulative bordereau of one B2 file (its full path); absent until it is built.
using BordereauB2 = std::function<void(Programme&, const std::string& chemin)>;

void grille6_MouseDown(Programme& p, const BordereauB2& bordrecap = {});

} // namespace pyl
