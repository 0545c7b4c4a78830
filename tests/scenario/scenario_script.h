// The script of a scenario: one step a line, words separated by blanks, texts in double quotes
// (\" \\ \r \n \t are the only escapes; any other backslash stands for itself, so Windows paths
// are written as they are), "#" outside quotes starts a comment. Scripts are UTF-8; every text
// is converted to Windows-1252 as the program holds it. A line that is not a step is an
// ErreurScript naming the line. The language is described in tests/README.md.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/dates.h"
#include "platform/ui/ui.h"

namespace pyl::scenario {

enum class GenreEtape {
    Start,
    Click,
    DblClick,
    Press,
    Hover,
    Type,
    Key,
    Select,
    Cell,
    AnswerMessage,
    AnswerInput,
    ExpectModal,
    Wait,
    Dump,
    DumpGrid,
    DumpPrinting,
    DumpFile,
    Clock,
    Questionnaire,
    From,
};

enum class ActionCellule { Click, DblClick, Right, Goto };

struct Etape {
    GenreEtape genre = GenreEtape::Start;
    int ligne = 0;
    std::string source; // the line as written, Windows-1252, for the transcript

    std::string fenetre;
    std::string controle;
    int indice = -1;                    // element of a control array, -1 outside arrays
    std::vector<std::string> controles; // dump: the controls to show, all when empty
    std::string texte;          // typed text, message, prompt, item, path, job code, starting point
    std::optional<int> element; // select by index
    std::optional<std::string> saisie; // answer input: the text typed, none for Cancel
    MsgBoxResult bouton = MsgBoxResult::OK;
    int code = 0, shift = 0;          // key
    int boutonSouris = 1;             // press: the mouse button (1 left, 2 right)
    int ligneGrille = 0, colonne = 0; // cell
    ActionCellule action = ActionCellule::Click;
    std::optional<long long> duree; // wait: milliseconds, none: until no timer runs
    bool programme = false;         // dump-file: a name in the program folder
    Horodatage instant;             // clock
};

class ErreurScript : public std::runtime_error {
  public:
    ErreurScript(int ligne, const std::string& message);
    int ligne() const { return ligne_; }

  private:
    int ligne_;
};

// The steps of a script's text (UTF-8), comments and blank lines skipped.
std::vector<Etape> lireScript(std::string_view texteUtf8);

} // namespace pyl::scenario
