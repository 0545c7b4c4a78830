// The billing lock's content as another holder left it: read back as it stands, and the
// holder's workstation and time that the refusal names.
#include "records/billing_lock.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"
#include "platform/files/operation_lock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto contenu = pyl::fuzz::texte(data, size);
    pyl::fuzz::ecrire("VBDEMQBT/verroufac.CMP", "");
    // The other holder: an open-file-description lock refuses this process's own second one.
    pyl::VerrouOperation autre("D:\\VBDEMQBT\\verroufac.CMP");
    autre.ecrireContenu(contenu);
    if (pyl::lireContenuVerrou("D:\\VBDEMQBT\\verroufac.CMP") != contenu) __builtin_trap();

    pyl::VerrouFacturation refuse("D:\\VBDEMQBT", "CMP", "POSTE03");
    if (refuse.tenu() || !refuse.occupation()) __builtin_trap();
    const auto& o = *refuse.occupation();
    // Two lines at most, each whole in the message.
    for (const std::string* ligne : {&o.poste, &o.depuis})
        if (ligne->find('\n') != std::string::npos || o.message().find(*ligne) == std::string::npos)
            __builtin_trap();
    if (pyl::lireContenuVerrou("D:\\VBDEMQBT\\verroufac.CMP") != contenu)
        __builtin_trap(); // a refused lock changes nothing
    return 0;
}
