// The one error type of file work. It carries the Windows error number that the procedures'
// error handlers dispatch on, and the path concerned (as the data speaks it, or the host path
// when there is no other), so that every message can name the file.
#pragma once

#include <stdexcept>
#include <string>

namespace pyl {

enum NumeroErreur : int {
    ErreurNomIncorrect = 52,     // bad file name or number
    ErreurFichierAbsent = 53,    // file not found
    ErreurFinDeFichier = 62,     // input past end of file
    ErreurVerrou = 70,           // permission denied: locked by another workstation
    ErreurAcces = 75,            // path or file access error
    ErreurCheminAbsent = 76,     // path not found
};

class FileError : public std::runtime_error {
  public:
    FileError(int numero, std::string chemin, const std::string& detail = {})
        : std::runtime_error("erreur " + std::to_string(numero) + " : " + chemin +
                             (detail.empty() ? "" : " (" + detail + ")")),
          numero_(numero), chemin_(std::move(chemin)) {}
    int numero() const { return numero_; }
    const std::string& chemin() const { return chemin_; }

  private:
    int numero_;
    std::string chemin_;
};

} // namespace pyl
