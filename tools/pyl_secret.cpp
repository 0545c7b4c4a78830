// pyl_secret <fichier ini> compte <utilisateur> <mot de passe>
// pyl_secret <fichier ini> code <code d'accès>
// Writes the login account or the unmarking access code into the installation file as salted
// hashes (the file is created when missing; its other lines are kept). Arguments are UTF-8.
#include "platform/files/file_error.h"
#include "platform/files/installation_settings.h"
#include "platform/files/windows_path.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int usage() {
    std::fputs("usage : pyl_secret <fichier ini> compte <utilisateur> <mot de passe>\n"
               "        pyl_secret <fichier ini> code <code d'accès>\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string fichier = argv[1], quoi = argv[2];
    try {
        if (quoi == "compte" && argc == 5) {
            pyl::enregistrerCompte(fichier, pyl::nomDepuisHote(argv[3]),
                                   pyl::nomDepuisHote(argv[4]));
        } else if (quoi == "code" && argc == 4) {
            pyl::enregistrerCodeAcces(fichier, pyl::nomDepuisHote(argv[3]));
        } else {
            return usage();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pyl_secret : %s\n", e.what());
        return 1;
    }
    return 0;
}
