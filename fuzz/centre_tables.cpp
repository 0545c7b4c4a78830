// The centre's tables: the input is cut at its bytes 0xFF into the files of the folder tables, in
// this order: code.qbt, signal1.qbt, signal2.QBT, nsignal2.QBT, newadr.QBT, adresses.qbt. A part
// left out is a missing file (nsignal2 missing: the old price table is converted).
#include "records/centre_tables.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const pyl::ContexteConnexion connexion{.CheminDonnees = "D:\\VBWPKQBT",
                                                  .ExtensionCible = "CMP",
                                                  .ExtensionTables = "QBT",
                                                  .TypeCible = "H"};
    static constexpr std::array<const char*, 6> fichiers = {
        "code.qbt", "signal1.qbt", "signal2.QBT", "nsignal2.QBT", "newadr.QBT", "adresses.qbt"};
    std::string_view reste = pyl::fuzz::texte(data, size);
    bool encore = true;
    for (const char* nom : fichiers) {
        std::filesystem::path chemin = std::filesystem::path("VBWPKQBT/tables") / nom;
        if (!encore) {
            pyl::fuzz::retirer(chemin);
            continue;
        }
        encore = reste.find('\xFF') != std::string_view::npos;
        auto [partie, suite] = pyl::fuzz::couper(reste, '\xFF');
        pyl::fuzz::ecrire(chemin, partie);
        reste = suite;
    }
    try {
        auto chargement = pyl::lireTablesCentre(connexion);
        for (int section : {0, 1, 2, 30, 31})
            pyl::prixSectionDate(chargement.tables, section, {2024, 3, 15});
    } catch (const pyl::FileError&) {
    }
    return 0;
}
