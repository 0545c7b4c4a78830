// Another workstation as a child process, for the locks that must be seen from another program:
// told to, the child takes what its `prendre` takes (for the rest of its life) and says so; it
// ends when told to let go, or is killed with SIGKILL as a crash would end it. A child that could
// not take it fails the test instead of hanging it.
#pragma once

#include <filesystem>
#include <functional>

#include <sys/types.h>

namespace pyl::test {

class AutrePoste {
  public:
    // Starts the child, which waits for prendre(). `prendre` runs in the child only: it ends the
    // child (::_exit with a non-zero code, or an exception) when it cannot take the lock, and
    // keeps what it took alive (a static) for the child's life.
    explicit AutrePoste(std::function<void()> prendre);
    // An exclusive lock on a whole existing host file, as another workstation's program takes.
    static AutrePoste fichier(const std::filesystem::path& chemin);
    ~AutrePoste(); // liberer()
    AutrePoste(const AutrePoste&) = delete;
    AutrePoste& operator=(const AutrePoste&) = delete;

    // Returns once the child holds it.
    void prendre();
    // The child lets go by ending; returns once it has ended.
    void liberer();
    // SIGKILL, then the child's wait status.
    int tuer();

  private:
    void attendreFin(int* statut);
    pid_t pid_ = 0;
    int canal_ = -1; // the parent's end of the socket pair
};

} // namespace pyl::test
