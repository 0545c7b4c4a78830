// The base of the program's own errors: the Windows error number that the handlers dispatch on,
// the path concerned (empty when there is none) and a detail for the trace; what() is each
// derived error's own text. The file, printer, patient-file and attendance-file errors derive
// from it, so a handler that knows none of them still reads the number and the path. Here too
// the numbers that belong to no one layer.
#pragma once

#include <stdexcept>
#include <string>

namespace pyl {

enum NumeroErreurGenerale : int {
    ErreurAppel = 5,   // invalid procedure call (a negative length)
    ErreurMemoire = 7, // out of memory
    ErreurIndice = 9,  // subscript out of range: an index past the bound of its table
};

class ErreurNumerotee : public std::runtime_error {
  public:
    int numero() const { return numero_; }
    const std::string& chemin() const { return chemin_; }
    const std::string& detail() const { return detail_; }

  protected:
    // Taken by reference: the derived errors build `texte` from the same path in one call.
    ErreurNumerotee(const std::string& texte, int numero, const std::string& chemin,
                    const std::string& detail)
        : std::runtime_error(texte), numero_(numero), chemin_(chemin), detail_(detail) {}

  private:
    int numero_;
    std::string chemin_;
    std::string detail_;
};

} // namespace pyl
