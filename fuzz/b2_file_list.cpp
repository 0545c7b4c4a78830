// The list of a cycle's B2 files FAC<cycle>-F: its 64-byte entries read from drive D.
#include "records/b2_file_list.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

namespace {

bool borde(const std::string& champ) {
    return !champ.empty() && (champ.front() == ' ' || champ.back() == ' ');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto contenu = pyl::fuzz::texte(data, size);
    pyl::fuzz::ecrire("VBDEMQBT/factures/FAC501-F.CMP", contenu);
    pyl::ListeFichiersB2 liste;
    try {
        liste = pyl::lireListeFichiersB2("D:\\VBDEMQBT\\factures\\FAC501-F.CMP");
    } catch (const pyl::FileError&) {
        __builtin_trap(); // the file is there and readable
    }
    if (liste.vide != contenu.empty()) __builtin_trap();
    // Every whole entry, no more; the bytes after the last one are not an entry.
    if (liste.entrees.size() != size / pyl::kLongueurEntreeFichierB2) __builtin_trap();
    if (liste.entrees != pyl::entreesFichiersB2(contenu)) __builtin_trap();
    for (const auto& e : liste.entrees)
        if (e.destination.size() > 5 || e.fichier.size() > 30 || e.rang.size() > 2 ||
            borde(e.destination) || borde(e.fichier) || borde(e.rang))
            __builtin_trap();
    return 0;
}
