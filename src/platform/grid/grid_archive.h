// Grid archives (ArchiveGrille): a ZIP file holding one tab-text member, as the second patient
// store keeps its records. The member is read in memory, never through a scratch file; an
// archive with several members gives its first. Writing makes a one-member archive and replaces
// the file atomically. Paths are Windows paths (platform/files). Errors are FileError with the
// archive's path: 53 missing, 76 folder missing, 70 locked, 75 access, ErreurArchiveIllisible
// when the file is no ZIP or holds no member, or a member larger than kTailleMembreMaximale
// (by its declared size or by what it gives when read) or other than its declared size.
#pragma once

#include "platform/grid/grid.h"
#include "platform/grid/grid_text_file.h"

#include <string>
#include <string_view>

namespace pyl {

// The old platform's number for a file in an unexpected format.
inline constexpr int ErreurArchiveIllisible = 321;

// Far above any real dossier's member; a small archive may declare gigabytes.
inline constexpr std::size_t kTailleMembreMaximale = std::size_t(16) << 20;

// The bytes of the archive's member.
std::string readArchiveMember(std::string_view chemin);
// The same, for a reader that takes an archive of several members as damaged: it could not tell
// which one the writer meant (ErreurArchiveIllisible).
std::string readSoleArchiveMember(std::string_view chemin);

// The member loaded as tab text (loadTabText's rules).
void loadGridArchive(Grid& grid, std::string_view chemin);

// The grid as tab text in a one-member archive; the member is named after the archive's last
// path component with ".txt" when memberName is empty.
void saveGridArchive(const Grid& grid, std::string_view chemin, std::string_view memberName = {},
                     FixedRowsInFile fixed = FixedRowsInFile::Written);

} // namespace pyl
