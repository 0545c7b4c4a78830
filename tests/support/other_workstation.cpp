/*
 * Forks a child that holds a lock and steers it over a socket pair, one byte per step. The parent
 * sends 'p', the child runs the given callable and answers 'p', then blocks until another byte or
 * the end of the stream, and exits. The parent closes its copy of the child's end, so a child that
 * dies without answering ends the parent's read instead of blocking it. Once the child is waited
 * for, pid_ is 0 and liberer() and tuer() do nothing.
 */
#include "support/other_workstation.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pyl::test {

namespace {

// A safety net: a child never outlives a test that lost track of it.
constexpr unsigned kVieMaximale = 20; // seconds

bool envoyer(int fd, char c) {
    return ::send(fd, &c, 1, MSG_NOSIGNAL) == 1;
}

bool recevoir(int fd, char& c) {
    return ::read(fd, &c, 1) == 1;
}

[[noreturn]] void enfant(int canal, const std::function<void()>& prendre) {
    ::alarm(kVieMaximale);
    // The parent's open files and locks stay the parent's.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != canal) ::close(fd);
    char ordre = 0;
    // The end of the stream counts as an order to leave, so a child never asked to take its lock
    // still ends, with code 0.
    if (!recevoir(canal, ordre) || ordre != 'p') ::_exit(0);
    try {
        prendre();
    } catch (const std::exception&) {
        ::_exit(3);
    }
    if (!envoyer(canal, 'p')) ::_exit(4);
    // Until told to let go, or until the parent is gone.
    recevoir(canal, ordre);
    ::_exit(0);
}

} // namespace

AutrePoste::AutrePoste(std::function<void()> prendre) {
    int paire[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, paire) != 0) {
        ADD_FAILURE() << "socketpair";
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) enfant(paire[1], prendre);
    ::close(paire[1]);
    canal_ = paire[0];
    if (pid_ < 0) ADD_FAILURE() << "fork";
}

AutrePoste AutrePoste::fichier(const std::filesystem::path& chemin) {
    return AutrePoste([chemin] {
        int fd = ::open(chemin.c_str(), O_RDWR);
        struct flock verrou {};
        // l_start and l_len stay zero, which covers the whole file whatever its size. fd is left
        // open because closing it would drop the lock.
        verrou.l_type = F_WRLCK;
        verrou.l_whence = SEEK_SET;
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &verrou) != 0) ::_exit(2);
    });
}

AutrePoste::~AutrePoste() {
    liberer();
    if (canal_ >= 0) ::close(canal_);
}

void AutrePoste::prendre() {
    char c = 0;
    if (pid_ > 0 && envoyer(canal_, 'p') && recevoir(canal_, c)) return;
    int statut = 0;
    // The status is in wait() form: the ::_exit(2) of fichier() shows as 512.
    attendreFin(&statut);
    ADD_FAILURE() << "the other workstation could not take its lock (wait status " << statut << ")";
}

void AutrePoste::liberer() {
    if (pid_ <= 0) return;
    envoyer(canal_, 'l');
    attendreFin(nullptr);
}

int AutrePoste::tuer() {
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGKILL);
    int statut = 0;
    attendreFin(&statut);
    return statut;
}

void AutrePoste::attendreFin(int* statut) {
    if (pid_ > 0) ::waitpid(pid_, statut, 0);
    pid_ = 0;
}

} // namespace pyl::test
