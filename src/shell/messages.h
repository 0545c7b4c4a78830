// The texts the shell's error handlers show, built in one place so that every handler words its
// box alike, and the refusal of a value that is not a plain name (records/login_context.h).
// Texts are Windows-1252.
#pragma once

#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::string_view kNomProgramme = "pyl";

// "- Programme : pyl.exe" CR LF "- Procedure : <procedure>".
std::string lignesProcedure(std::string_view procedure);
// "Fichier ou répertoire <chemin> absent." and the procedure lines.
std::string messageAbsent(std::string_view chemin, std::string_view procedure);
// "Veuillez noter : ", a blank line, "Erreur grave n° : <numéro>" and the procedure lines; with
// a description, it stands on its own line before the procedure lines.
std::string messageErreurGrave(int numero, std::string_view procedure);
std::string messageErreurGrave(int numero, std::string_view description,
                               std::string_view procedure);
// "Dossier réservé <chemin> " and the procedure lines: a file another workstation holds.
std::string messageDossierReserve(std::string_view chemin, std::string_view procedure);
// The description of an error number, as the boxes that show one word it (a printer fault's as
// the printer words it).
std::string descriptionErreur(int numero);

} // namespace pyl
