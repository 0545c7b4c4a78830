// The error type of file work (of the family of platform/text/numbered_error.h). It carries the
// Windows error number that the procedures' error handlers dispatch on, and the path concerned (as
// the data speaks it, or the host path when there is no other), so that every message can name the
// file. erreurSysteme turns a host errno into the Windows number the handlers expect.
#pragma once

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/text/numbered_error.h"

namespace pyl {

enum NumeroErreur : int {
    ErreurNomIncorrect = 52,  // bad file name or number (also: ambiguous name, closed file)
    ErreurFichierAbsent = 53, // file not found
    ErreurDisquePlein = 61,   // disk full (also: file size limit reached)
    ErreurFinDeFichier = 62,  // input past end of file
    ErreurPosition = 63,      // bad record number or position (below 1)
    ErreurVerrou = 70,        // permission denied: locked by another workstation
    ErreurAcces = 75,         // path or file access error
    ErreurCheminAbsent = 76,  // path not found
};

class FileError : public ErreurNumerotee {
  public:
    FileError(int numero, const std::string& chemin, const std::string& detail = {})
        : ErreurNumerotee("erreur " + std::to_string(numero) + " : " + chemin +
                              (detail.empty() ? "" : " (" + detail + ")"),
                          numero, chemin, detail) {}
};

// The error of a failed host call (errno), for the path as the data speaks it. Lock conflicts
// are not mapped here: the lock calls report them as ErreurVerrou themselves.
inline FileError erreurSysteme(int err, std::string chemin) {
    int numero = ErreurAcces;
    switch (err) {
    case ENOENT:
        numero = ErreurFichierAbsent;
        break;
    case ENOTDIR:
        numero = ErreurCheminAbsent;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        numero = ErreurDisquePlein;
        break;
    case ENAMETOOLONG:
    case EILSEQ:
        numero = ErreurNomIncorrect;
        break;
    default:
        break;
    }
    return FileError(numero, std::move(chemin), std::generic_category().message(err));
}

} // namespace pyl
