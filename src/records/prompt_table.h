// The parameter dialog's table of jobs: for each job code the number of dialog rows (the four
// printer rows included) and the labels of the rows from 4 on, the printer rows' labels and
// defaults, which jobs work on a cycle, and the tests that OK runs on a job's answers. A code
// absent from the table gets the 11 default rows and no test. Texts are Windows-1252.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

// ReponsesParametres: row k holds dialog row k - 1, column 1 its label, column 2 its value.
using TableReponses = std::array<std::array<std::string, 3>, 100>;

inline constexpr int kLignesImprimante = 4;

struct Questionnaire {
    int nombreLignes = 0;
    // Labels of dialog rows 4 to nombreLignes - 1.
    std::vector<std::string> libelles;
};

// The rows of a job; nombreSections empties the label of the pre-billing's section-cut row
// when the centre has one section.
Questionnaire questionnaire(std::string_view code, int nombreSections);

// Printer row r (0 to 3): its label for the job, and the default value where it is fixed
// (row 1's default is the current printer, row 2's for "file95-1" comes from "file95-4").
std::string libelleImprimante(std::string_view code, int ligne);
std::string valeurImprimanteParDefaut(std::string_view code, int ligne);

// "file95-3", "file95-4", "file95-7", "file95-8" and "file95-H" are proposed a cycle.
bool estTravailCycle(std::string_view code);

// The first failed test of a job's answers (in increasing answer number), as OK shows it.
struct ErreurSaisie {
    int reponse = 0;      // the answer k that failed: dialog row k - 1
    std::string message;  // the text of the box, its tail included
    bool marquerLibelle;  // the row's label turns yellow (pre-billing)
    int ligneCurseur = 0; // the dialog row the cursor goes to (answer column)
};

inline constexpr std::string_view kTitreSaisieIncorrecte = "Saisie incorrecte !";

std::optional<ErreurSaisie> verifierReponses(std::string_view code, const TableReponses& reponses);

// Whole text reads as a number: blanks around, an optional sign, digits with at most one
// decimal point.
bool estNumerique(std::string_view texte);

} // namespace pyl
