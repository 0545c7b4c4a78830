/*
 * Resolves a Windows folder path, opens the folder itself and flushes it with fsync.
 */
#include "platform/files/folder_sync.h"

#include "platform/files/file_error.h"
#include "platform/files/windows_path.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace pyl {

void synchroniserDossier(std::string_view dossier) {
    std::string chemin(dossier);
    auto hote = cheminsCourants().resoudre(dossier);
    if (!hote.complete()) throw FileError(ErreurCheminAbsent, chemin);
    int fd = ::open(hote.hote.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        throw err == ENOENT || err == ENOTDIR ? FileError(ErreurCheminAbsent, chemin)
                                              : erreurSysteme(err, chemin);
    }
    // errno is taken before close() can overwrite it. EINVAL and EROFS are let through below, as
    // they mean that this folder cannot be flushed.
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (err != 0 && err != EINVAL && err != EROFS) throw erreurSysteme(err, chemin);
}

} // namespace pyl
