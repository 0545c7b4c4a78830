// Monthly attendance files AD<yyyy><mm>: the slots of a month read from drive D, every day's code.
#include "records/attendance_file.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pyl::fuzz::ecrire("VBDEMQBT/base202/AD202403.CMP", pyl::fuzz::texte(data, size));
    pyl::AvertissementVerrou avertir = [](const pyl::FileError&) {};
    try {
        for (const auto& fiche :
             pyl::lireMoisPresence("D:\\VBDEMQBT\\base202\\AD202403.CMP", avertir)) {
            fiche.numeroDossier();
            fiche.section(3);
            for (int jour = 1; jour <= pyl::kJoursFichePresence; ++jour)
                pyl::traitementCode(fiche.code(jour));
        }
    } catch (const pyl::FichierPresenceEndommage&) {
    }
    return 0;
}
