/*
 * Reads and writes grids as tab-separated text inside a zip archive, going through memory on both
 * sides. Loading takes the file's bytes, opens them with libzip, extracts the first member under
 * size checks and passes its text to loadTabText(). Saving turns the grid into text, builds the
 * complete archive in a buffer and then hands the bytes to remplacerFichier(). libzip takes over a
 * source only when the call that receives it succeeds, so the failure branches release it
 * themselves. Failures detected here are thrown as FileError with the archive path as given.
 */
#include "platform/grid/grid_archive.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"

#include <memory>
#include <zip.h>

namespace pyl {

namespace {

// Discards instead of closing: the archive is opened for reading, so there is nothing to write
// back.
struct FermeArchive {
    void operator()(zip_t* a) const { zip_discard(a); }
};
struct FermeMembre {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct LibereSource {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};

[[noreturn]] void illisible(std::string_view archive, const std::string& detail) {
    throw FileError(ErreurArchiveIllisible, std::string(archive), detail);
}

std::string messageZip(zip_error_t* erreur) {
    // The text must be copied before zip_error_fini, which may free the string it points to.
    std::string m = zip_error_strerror(erreur);
    zip_error_fini(erreur);
    return m;
}

// The archive's bytes written into a memory buffer by libzip.
std::string archiveEnMemoire(std::string_view membre, const std::string& nom,
                             std::string_view archive) {
    zip_error_t erreur;
    zip_error_init(&erreur);
    std::unique_ptr<zip_source_t, LibereSource> tampon(
        zip_source_buffer_create(nullptr, 0, 0, &erreur));
    if (!tampon) throw FileError(ErreurAcces, std::string(archive), messageZip(&erreur));
    // The archive takes over one reference and zip_close releases it. This second one, held by
    // tampon, keeps the buffer alive so the finished bytes can be read afterwards.
    zip_source_keep(tampon.get());
    zip_t* za = zip_open_from_source(tampon.get(), ZIP_TRUNCATE, &erreur);
    if (!za) {
        zip_source_free(tampon.get()); // the keep above
        throw FileError(ErreurAcces, std::string(archive), messageZip(&erreur));
    }
    // The source borrows membre's bytes without copying them, and they are read during zip_close,
    // so membre must stay valid until then.
    zip_source_t* source = zip_source_buffer(za, membre.data(), membre.size(), 0);
    if (!source || zip_file_add(za, nom.c_str(), source, ZIP_FL_ENC_GUESS) < 0) {
        if (source) zip_source_free(source);
        // The message belongs to za and is copied before the discard frees it.
        std::string m = zip_strerror(za);
        zip_discard(za);
        throw FileError(ErreurAcces, std::string(archive), m);
    }
    // The compression and writing happen here. A failed close leaves za allocated, hence the
    // discard below.
    if (zip_close(za) != 0) {
        std::string m = zip_strerror(za);
        zip_discard(za);
        throw FileError(ErreurAcces, std::string(archive), m);
    }
    zip_stat_t etat;
    zip_stat_init(&etat);
    if (zip_source_stat(tampon.get(), &etat) != 0 || zip_source_open(tampon.get()) != 0)
        throw FileError(ErreurAcces, std::string(archive), "zip buffer");
    std::string octets(std::size_t(etat.size), '\0');
    zip_int64_t lus = zip_source_read(tampon.get(), octets.data(), octets.size());
    zip_source_close(tampon.get());
    if (lus < 0 || std::size_t(lus) != octets.size())
        throw FileError(ErreurAcces, std::string(archive), "zip buffer");
    return octets;
}

// Extracts member 0 whole. With seul, an archive of several members is refused; without it, the
// others are ignored.
std::string lireMembre(std::string_view archive, bool seul) {
    // These bytes are borrowed by the source, not copied. Declared before za, they are destroyed
    // after it, as they must be.
    std::string octets = lireFichier(archive);
    zip_error_t erreur;
    zip_error_init(&erreur);
    zip_source_t* source = zip_source_buffer_create(octets.data(), octets.size(), 0, &erreur);
    if (!source) illisible(archive, messageZip(&erreur));
    std::unique_ptr<zip_t, FermeArchive> za(zip_open_from_source(source, ZIP_RDONLY, &erreur));
    if (!za) {
        zip_source_free(source);
        illisible(archive, messageZip(&erreur));
    }
    zip_int64_t membres = zip_get_num_entries(za.get(), 0);
    if (membres < 1) illisible(archive, "no member");
    if (seul && membres > 1) illisible(archive, std::to_string(membres) + " membres");
    zip_stat_t etat;
    zip_stat_init(&etat);
    // The size must be known, since the limit and both length checks below rest on it.
    if (zip_stat_index(za.get(), 0, 0, &etat) != 0 || !(etat.valid & ZIP_STAT_SIZE))
        illisible(archive, zip_strerror(za.get()));
    // Checked before extraction, so an oversized member is refused without being decompressed.
    if (etat.size > kTailleMembreMaximale)
        illisible(archive, "membre de " + std::to_string(etat.size) + " octets");
    std::unique_ptr<zip_file_t, FermeMembre> membre(zip_fopen_index(za.get(), 0, 0));
    if (!membre) illisible(archive, zip_strerror(za.get()));
    std::string texte;
    char morceau[65536];
    for (;;) {
        // Reading goes on until 0 even once the declared size is reached: that exposes surplus
        // data, and libzip checks the CRC at the end. At most one 65536-byte piece beyond the
        // declared size is ever held.
        zip_int64_t n = zip_fread(membre.get(), morceau, sizeof morceau);
        if (n < 0) illisible(archive, zip_file_strerror(membre.get()));
        if (n == 0) break;
        texte.append(morceau, std::size_t(n));
        // The declared size is the member's own word: the data may hold more.
        if (texte.size() > etat.size)
            illisible(archive, "membre plus long que sa taille " + std::to_string(etat.size));
    }
    if (texte.size() != etat.size)
        illisible(archive, "membre plus court que sa taille " + std::to_string(etat.size));
    return texte;
}

} // namespace

std::string readArchiveMember(std::string_view archive) {
    return lireMembre(archive, false);
}

std::string readSoleArchiveMember(std::string_view archive) {
    return lireMembre(archive, true);
}

void loadGridArchive(Grid& grid, std::string_view archive) {
    // The text is extracted before loadTabText() is called, so an unreadable archive throws with
    // the grid untouched.
    loadTabText(grid, readArchiveMember(archive));
}

void saveGridArchive(const Grid& grid, std::string_view archive, std::string_view memberName,
                     FixedRowsInFile fixed) {
    std::string nom(memberName);
    if (nom.empty()) {
        // Without a member name, the archive's own file name is used, extension included:
        // "D:\data\r05.zip" gives "r05.zip.txt".
        auto fin = archive.find_last_of("\\/");
        nom = std::string(fin == std::string_view::npos ? archive : archive.substr(fin + 1));
        nom += ".txt";
    }
    std::string texte = gridToTabText(grid, fixed);
    // The archive is complete in memory before the replacement starts, so a zip failure leaves an
    // existing file as it was.
    remplacerFichier(archive, archiveEnMemoire(texte, nom, archive));
}

} // namespace pyl
