/*
 * Builds the texts of the shell's error boxes by plain concatenation; nothing is shown and no
 * state is kept, so the caller displays the result. The box messages close with the two lines of
 * lignesProcedure, and both grave-error forms share one opening. descriptionErreur turns a number
 * into wording that a caller can pass to the longer form.
 */
#include "shell/messages.h"

#include "platform/grid/grid_archive.h"
#include "platform/print/printer.h"
#include "platform/text/numbered_error.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

std::string lignesProcedure(std::string_view procedure) {
    return "- Programme : " + std::string(kNomProgramme) +
           ".exe\r\n- Procedure : " + std::string(procedure);
}

std::string messageAbsent(std::string_view chemin, std::string_view procedure) {
    // The _w suffix stands on literals with accented letters; plain ASCII needs none, its bytes
    // being the same in Windows-1252.
    return "Fichier ou répertoire "_w + std::string(chemin) + " absent.\r\n" +
           lignesProcedure(procedure);
}

namespace {

std::string debutErreurGrave(int numero) {
    return "Veuillez noter : \r\n\r\nErreur grave n° : "_w + nombreTexte(numero) + "\r\n";
}

} // namespace

std::string messageErreurGrave(int numero, std::string_view procedure) {
    return debutErreurGrave(numero) + lignesProcedure(procedure);
}

std::string messageErreurGrave(int numero, std::string_view description,
                               std::string_view procedure) {
    // The description gets its own line end, so an empty one would leave a blank line before the
    // procedure lines.
    return debutErreurGrave(numero) + std::string(description) + "\r\n" +
           lignesProcedure(procedure);
}

std::string messageDossierReserve(std::string_view chemin, std::string_view procedure) {
    return "Dossier réservé "_w + std::string(chemin) + " \r\n" + lignesProcedure(procedure);
}

std::string descriptionErreur(int numero) {
    switch (numero) {
    case ErreurAppel:
        return "Argument ou appel de procédure incorrect"_w;
    case ErreurMemoire:
        return "Mémoire insuffisante"_w;
    case ErreurIndice:
        return "L'indice n'appartient pas à la sélection"_w;
    case ErreurDelaiImprimante:
    case ErreurPapier:
    case ErreurPeripherique:
    case ErreurObjetImprimante:
    case ErreurImprimante:
        return texteErreurImprimante(numero);
    case 52:
        return "Nom ou numéro de fichier incorrect"_w;
    case 53:
        return "Fichier introuvable";
    case 61:
        return "Disque plein";
    case 62:
        return "Entrée au-delà de la fin du fichier"_w;
    case 70:
        return "Permission refusée"_w;
    case 75:
        return "Erreur d'accès au chemin ou au fichier"_w;
    case 76:
        return "Chemin d'accès introuvable"_w;
    case ErreurArchiveIllisible:
        return "Format de fichier non valide";
    case 481:
        return "Image incorrecte";
    default:
        // An unlisted number still gives a text, so no caller meets an empty description from this
        // branch.
        return "Erreur" + nombreTexte(numero);
    }
}

} // namespace pyl
