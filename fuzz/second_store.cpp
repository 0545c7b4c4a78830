// The second-store readers over a dossier of drive D. An input whose first byte is even is a
// member, put into a one-member ZIP as the suite writes it, so that the groups and the act
// history are explored; odd, the rest are the archive's bytes themselves.
#include "records/second_store.h"
#include "fuzz_support.h"

#include <zip.h>

namespace {

void ecrireArchive(const std::filesystem::path& relatif, std::string_view membre) {
    auto fichier = pyl::fuzz::lecteurD() / relatif;
    std::filesystem::create_directories(fichier.parent_path());
    int erreur = 0;
    zip_t* za = zip_open(fichier.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &erreur);
    if (!za) std::abort();
    zip_source_t* s = zip_source_buffer(za, membre.data(), membre.size(), 0);
    if (!s || zip_file_add(za, "local", s, 0) < 0 || zip_close(za) != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pyl::ContexteConnexion connexion{.CheminDonnees = "D:\\VBDEMQBT",
                                                  .ExtensionCible = "CMP"};
    if (size == 0) return 0;
    auto reste = pyl::fuzz::texte(data + 1, size - 1);
    for (const char* nom :
         {"VBDEMQBT/ultimat0/R23/zoe00123.CMP", "VBDEMQBT/ultimat0/R23/zul00123.CMP"}) {
        if (data[0] % 2 == 0)
            ecrireArchive(nom, reste);
        else
            pyl::fuzz::ecrire(nom, reste);
    }
    // Whatever the bytes, the readers report them: no exception may come out.
    pyl::DossierBis d = pyl::LectureBis(connexion, "00123");
    if (d.issue == pyl::IssueLectureBis::ErreurStructure)
        pyl::messageErreurLectureBis(d, "description", "00123");
    pyl::Grid grid9;
    pyl::ListeActesDossier(connexion, "123", 5, grid9);
    return 0;
}
