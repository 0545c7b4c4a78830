// Windows paths as the data speaks them, resolved on drive D (which holds a few folders and
// files); a path that resolves must stay inside the drive's folder.
#include "platform/files/windows_path.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"
#include "platform/files/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool pret = [] {
        pyl::fuzz::ecrire("vbWPKQBT/tables/SIGNAL2.QBT", "s");
        pyl::fuzz::ecrire("vbWPKQBT/Base202/AD202001.CMP", "a");
        pyl::fuzz::ecrire("amb/Fiche.txt", "1");
        pyl::fuzz::ecrire("amb/FICHE.TXT", "2");
        return true;
    }();
    (void)pret;
    std::string chemin = "D:" + std::string(pyl::fuzz::texte(data, size));
    try {
        auto r = pyl::cheminsCourants().resoudre(chemin);
        auto dedans = r.hote.lexically_normal().string();
        if (!dedans.starts_with(pyl::fuzz::lecteurD().string())) __builtin_trap();
        pyl::listerFichiers(chemin, "*");
        pyl::existe(chemin);
    } catch (const pyl::FileError&) {
    }
    return 0;
}
