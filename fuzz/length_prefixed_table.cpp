// Length-prefixed tables under each of their forms; the first byte picks the form.
#include "records/length_prefixed_table.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const pyl::FormeTable formes[] = {pyl::FormeTable::fixe(1), pyl::FormeTable::fixe(16),
                                      pyl::FormeTable::colonnes(),
                                      pyl::FormeTable::colonnesPlusUne()};
    const auto& forme = formes[data[0] % 4];
    auto contenu = pyl::fuzz::texte(data + 1, size - 1);
    pyl::premierCompteTable(contenu);
    try {
        auto table = pyl::lireTableLongueurs(contenu, forme, "D:\\fuzz\\table.qbt");
        // What was read writes back when every cell fits the format.
        if (forme.cellules != pyl::FormeTable::Cellules::SecondComptePlusUn) {
            try {
                pyl::ecrireTableLongueurs(table.lignes, forme, pyl::NotationTable::FichierReponses,
                                          table.secondCompte);
            } catch (const std::length_error&) {
            }
        }
    } catch (const pyl::FileError&) {
    }
    return 0;
}
