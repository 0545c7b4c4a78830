// The installation file pyl.ini: the INI reader, its in-place changes, and the settings read
// from a file.
#include "fuzz_support.h"
#include "platform/files/file_error.h"
#include "platform/files/ini_file.h"
#include "platform/files/installation_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto contenu = pyl::fuzz::texte(data, size);
    pyl::IniFile ini(contenu);
    if (ini.texte() != contenu) __builtin_trap(); // every line kept byte for byte
    for (auto section : {"Lecteurs", "Partages", "Programme", "Connexion", "Sorties"})
        ini.entrees(section);
    ini.definir("Connexion", "Utilisateur", "DEMO");
    if (ini.valeur("connexion", "UTILISATEUR") != "DEMO") __builtin_trap();

    pyl::fuzz::ecrire("pyl.ini", contenu);
    try {
        pyl::lireInstallation(pyl::fuzz::lecteurD() / "pyl.ini").chemins();
    } catch (const pyl::FileError&) {
    }
    return 0;
}
