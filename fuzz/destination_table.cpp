// The teletransmission destination table: the first byte says which of its two files holds the
// rest of the input (even: the grid file qertrans, odd: NEWTRANS.qbt with no grid file).
#include "records/destination_table.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const pyl::ContexteConnexion connexion{
        .CheminDonnees = "D:\\VBWPKQBT", .ExtensionCible = "CMP", .ExtensionTables = "QBT"};
    auto contenu = pyl::fuzz::texte(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        pyl::fuzz::ecrire("VBWPKQBT/tables/qertrans.QBT", contenu);
        pyl::fuzz::retirer("VBWPKQBT/tables/NEWTRANS.qbt");
    } else {
        pyl::fuzz::retirer("VBWPKQBT/tables/qertrans.QBT");
        pyl::fuzz::ecrire("VBWPKQBT/tables/NEWTRANS.qbt", contenu);
    }
    try {
        auto chargement = pyl::lireTableTeletrans(connexion);
        const auto& table = chargement.table;
        for (int r = 1; r <= table.NombreTeletrans(); ++r) pyl::codesDeListe(table(r, 5), 3);
    } catch (const pyl::FileError&) {
    }
    return 0;
}
