// Recovery of a cycle's file set at the program's start, over a folder whose journal holds the
// input: it may only finish renames of the set's own members, and leaves no temporary behind.
#include "records/cycle_file_set.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

#include <map>

namespace {

using Dossier = std::map<std::string, std::string>;

const Dossier& avant() {
    static const Dossier d = {
        {"FAC501-A.CMP", "ancien A"},
        {"FAC501-B.CMP", "ancien B"},
        {"FAC501-C.CMP", "ancien C"},
        {"~FAC501-A.CMP.jeu", "nouveau A"},
        {"~FAC501-B.CMP.jeu", "nouveau B"},
        {"~FAC501-H.CMP.jeu", "nouveau H"},
        {"FAC501-W.CMP", "pointage"},
        {"FAC502-A.CMP", "autre cycle"},
        {"~FAC501-W.CMP.Ab12Cd", "remplacement"}, // an atomic replace's, not the set's
    };
    return d;
}

Dossier lire(const std::filesystem::path& dossier) {
    Dossier d;
    for (const auto& e : std::filesystem::directory_iterator(dossier)) {
        std::ifstream in(e.path(), std::ios::binary);
        d[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto journal = pyl::fuzz::texte(data, size);
    auto dossier = pyl::fuzz::lecteurD() / "VBDEMQBT/factures";
    std::filesystem::remove_all(dossier);
    for (const auto& [nom, octets] : avant()) pyl::fuzz::ecrire("VBDEMQBT/factures/" + nom, octets);
    pyl::fuzz::ecrire("VBDEMQBT/factures/~FAC501.CMP.jeu", journal);

    try {
        pyl::recupererJeuxFichiersCycle("D:\\VBDEMQBT\\factures", "CMP");
    } catch (const pyl::FileError&) {
        __builtin_trap(); // nothing in the folder stands in its way
    }
    Dossier apres = lire(dossier);
    // Each member is the previous file or the one its temporary held; the rest is untouched.
    Dossier permis = avant();
    for (auto nom : {"~FAC501-A.CMP.jeu", "~FAC501-B.CMP.jeu", "~FAC501-H.CMP.jeu"})
        permis.erase(nom);
    bool renomme = false;
    for (const auto& [nom, octets] : apres) {
        auto p = permis.find(nom);
        std::string nouveau = "nouveau " + std::string(1, nom.size() > 7 ? nom[7] : '?');
        bool membre = nom == "FAC501-A.CMP" || nom == "FAC501-B.CMP" || nom == "FAC501-H.CMP";
        if (membre && octets == nouveau) {
            renomme = true;
            continue;
        }
        if (p == permis.end() || p->second != octets) __builtin_trap();
    }
    for (const auto& [nom, octets] : permis)
        if (!apres.count(nom)) __builtin_trap();
    // Only a journal that ends its list renames anything.
    if (renomme && journal.find("FIN") == std::string_view::npos) __builtin_trap();

    // Once recovered there is nothing left to do.
    pyl::recupererJeuxFichiersCycle("D:\\VBDEMQBT\\factures", "CMP");
    if (lire(dossier) != apres) __builtin_trap();
    return 0;
}
