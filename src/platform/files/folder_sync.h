// Flushing a folder's entries to disk, so that files created, renamed or removed in it stay so
// across a power cut (a file's own flush does not cover its name). A file system that cannot
// flush folders changes nothing. Errors: 76 for a missing folder, 75 else.
#pragma once

#include <string_view>

namespace pyl {

void synchroniserDossier(std::string_view dossier);

} // namespace pyl
