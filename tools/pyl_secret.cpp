// pyl_secret <fichier ini> compte <utilisateur> [<mot de passe>]
// pyl_secret <fichier ini> code [<code d'accès>]
// Writes the login account or the unmarking access code into the installation file as salted
// hashes (the file is created when missing; its other lines are kept). Text is UTF-8.
// Without the secret among the arguments it is asked on the terminal without echo, twice, or
// read as one line from standard input when that is no terminal. An argument stays possible
// for scripts but shows in the process list to every user: a warning says so.
#include "platform/files/file_error.h"
#include "platform/files/installation_settings.h"
#include "platform/files/windows_path.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int usage() {
    std::fputs("usage : pyl_secret <fichier ini> compte <utilisateur> [<mot de passe>]\n"
               "        pyl_secret <fichier ini> code [<code d'accès>]\n"
               "Sans le secret en argument, il est demandé au terminal, sans écho.\n",
               stderr);
    return 2;
}

// The terminal's settings while echo is off, so an interrupt gives the echo back.
termios terminalAvant;
volatile std::sig_atomic_t echoCoupe = 0;

void retablirEcho() {
    if (echoCoupe) ::tcsetattr(STDIN_FILENO, TCSANOW, &terminalAvant);
    echoCoupe = 0;
}

extern "C" void surInterruption(int signal) {
    retablirEcho();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::optional<std::string> lireLigneSansEcho(const char* invite) {
    std::fputs(invite, stderr);
    std::fflush(stderr);
    termios sansEcho = terminalAvant;
    sansEcho.c_lflag &= ~tcflag_t(ECHO);
    sansEcho.c_lflag |= ECHONL;
    echoCoupe = 1;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &sansEcho);
    std::string ligne;
    bool lu = bool(std::getline(std::cin, ligne));
    retablirEcho();
    if (!lu) return std::nullopt;
    return ligne;
}

// The secret from the terminal (typed twice, without echo) or from a pipe (one line).
std::optional<std::string> demanderSecret(const char* quoi) {
    if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &terminalAvant) != 0) {
        std::string ligne;
        if (!std::getline(std::cin, ligne)) return std::nullopt;
        return ligne;
    }
    std::signal(SIGINT, surInterruption);
    std::signal(SIGTERM, surInterruption);
    std::string invite = std::string(quoi) + " : ";
    std::string encore = std::string(quoi) + " (encore) : ";
    auto premier = lireLigneSansEcho(invite.c_str());
    if (!premier) return std::nullopt;
    auto second = lireLigneSansEcho(encore.c_str());
    if (!second) return std::nullopt;
    if (*premier != *second) {
        std::fputs("pyl_secret : les deux saisies diffèrent, rien n'est écrit.\n", stderr);
        return std::nullopt;
    }
    return premier;
}

void avertirArgument() {
    std::fputs("pyl_secret : attention, un secret passé en argument est visible des autres "
               "utilisateurs (liste des processus) ; omettez-le pour le saisir sans écho.\n",
               stderr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    std::string fichier = argv[1], quoi = argv[2];
    bool compte = quoi == "compte" && (argc == 4 || argc == 5);
    bool code = quoi == "code" && (argc == 3 || argc == 4);
    if (!compte && !code) return usage();
    int positionSecret = compte ? 4 : 3;
    std::optional<std::string> secret;
    if (argc > positionSecret) {
        avertirArgument();
        secret = argv[positionSecret];
    } else {
        secret = demanderSecret(compte ? "Mot de passe" : "Code d'accès");
        if (!secret) return 1;
    }
    try {
        if (compte)
            pyl::enregistrerCompte(fichier, pyl::nomDepuisHote(argv[3]),
                                   pyl::nomDepuisHote(*secret));
        else
            pyl::enregistrerCodeAcces(fichier, pyl::nomDepuisHote(*secret));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pyl_secret : %s\n", e.what());
        return 1;
    }
    return 0;
}
