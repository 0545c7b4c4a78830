// The run trace and the in-place text replacement. The trace is one yearly file beside the
// program, `tracelog<yyyy>`, byte-addressed, no line ends: an 8-character header naming the
// workstation that created it, then one 64-character record per run ended from the quit tile
// (program name in 12, start and end as ddmmyyyyhhmm, blanks). Times come from horloge(); the
// end record goes into the file of the year the run ends in. Workstations share the file: the
// header test and the append are done under one exclusive lock, retried briefly when another
// workstation holds it; a lock still held after that, or any other file fault, is the FileError.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pyl {

// 24 characters: the program file name left-aligned in 12 (cut to 12), then now as
// ddmmyyyyhhmm. The main window keeps it as MarqueLancement.
std::string MarqueDebutLancement(std::string_view nomProgramme);

// Appends MarqueLancement and the end of the run to `tracelog<yyyy>` in the program folder
// (host path), creating the file with "Poste<poste>  " when it is new or empty.
void EcritTraceLancement(const std::filesystem::path& dossierProgramme,
                         std::string_view numeroPoste, std::string_view marqueLancement);

// A copy of texte where each occurrence of motif is overwritten, from its first character, by
// at most as many characters of remplacement as both have; the length never changes. The
// search resumes after the characters written, so a replacement that re-creates the pattern
// cannot loop; an empty pattern or replacement changes nothing.
std::string RemplaceChaine(std::string_view texte, std::string_view motif,
                           std::string_view remplacement);

} // namespace pyl
