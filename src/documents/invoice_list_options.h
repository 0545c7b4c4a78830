// The edition options under the invoice list of a cycle (form1.Option1, 0 to 9), the range
// panel form1.Frame8 with its "OK" and "Factures non réglées", and the red highlight of the
// list's current cell. "OK" runs the job of the panel's Tag after its parameter dialog; a tag
// that names no job only hides the panel. The unpaid-invoice filter (facnon into
// ListeFactures) holds for the one print "Factures non réglées" starts, and option 8 drops it,
// so an ordinary print is never filtered. Unmarking the whole cycle (option 6) needs the
// access code and a Yes to the confirmation that names the cycle.
// Errors: the jobs and the dialogs run under the main menu's error routine; a job not built
// in this version says so and the list stays.
#pragma once

#include <functional>
#include <string_view>

namespace pyl {

class Programme;

// The documents the options start. Empty: not built in this version.
struct TravauxListe {
    std::function<void(Programme&)> Cal5;                   // bordereaux, "file95-1"
    std::function<void(Programme&)> FacturesPapierBlanc;    // plain paper, "file95-2"
    std::function<void(Programme&)> EtatNominatif;          // "file95-6"
    std::function<void(Programme&)> AttestationDiagnostics; // "file95-O"
    std::function<void(Programme&)> cal6;                   // official form, "file95-U"
    std::function<void(Programme&)> cal11;                  // recapitulation by funds
    std::function<void(Programme&)> ExportComptable;
};

// Puts the handlers of the options, the panel and the list's cells on form1.
void brancherOptionsListe(Programme& p, TravauxListe travaux);

void Option1_MouseDown(Programme& p, const TravauxListe& travaux, int index);
void Command15_MouseDown(Programme& p, const TravauxListe& travaux);
void Command21_MouseDown(Programme& p, const TravauxListe& travaux);
void grille5_EnterCell(Programme& p);
void grille5_LeaveCell(Programme& p);

} // namespace pyl
