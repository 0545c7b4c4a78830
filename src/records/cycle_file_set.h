// The cycle's invoice files FAC<cycle>-<letter>.<ext> (folder factures), written by one run as
// one set: each member is built under a temporary name beside its file ("~FAC501-A.CMP.jeu";
// never the atomic replace's "~name.XXXXXX", which a start-up cleanup removes), and valider()
// puts them all in place together. Until then every previous file stays byte for byte; a set
// dropped without valider() (an error, the program's end unwinding) removes its temporaries.
// Empty members are members: valider() puts an empty file in place. A member the run leaves
// alone is kept out with conserver(): its previous file, or its absence, stays.
// The renames hold across a kill through a journal ("~FAC501.CMP.jeu"), written and flushed
// only once every member and the folder are flushed: recovery finishes the renames of a set
// whose journal is complete and removes the temporaries of one without. Opening a set recovers
// its cycle first; the program's start recovers every cycle of the folder.
// One run writes at a time: callers hold the billing lock (billing_lock.h), the set takes none.
// Errors are FileError; a member's errors name its final path. A cycle that is not 3 digits,
// an extension that is not a plain name or a letter that is not A to Z is error 52. An error
// once the journal is written leaves the set for the next recovery to finish.
#pragma once

#include "platform/files/open_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

// "FAC" + cycle + "-" + letter + "." + extension
std::string nomFichierCycle(std::string_view cycle, char lettre, std::string_view extension);

// One member, open for reading and writing at 1-based positions as OpenFile counts them. A
// member closed meanwhile ("close all files", fermer()) is opened again by its next use, with
// its content. Appends are held in memory and written in one piece before any other use of the
// member, at fermer() and at valider(); a write error may so show at one of those.
class MembreJeu {
  public:
    char lettre() const { return lettre_; }
    const std::string& chemin() const { return chemin_; } // the final path

    std::uint64_t longueur();
    std::string lire(std::uint64_t position, std::size_t longueur);
    std::string lireTout();
    void ecrire(std::uint64_t position, std::string_view octets);
    void ajouter(std::string_view octets);
    void fermer();

  private:
    friend class JeuFichiersCycle;
    MembreJeu(char lettre, std::string chemin, std::string temporaire);
    OpenFile& fichier();
    template <class F> decltype(auto) avecChemin(F&& f);
    void rendreDurable();
    void ecrireAjouts();
    void abandonner() noexcept;

    char lettre_;
    std::string chemin_;
    std::string temporaire_;
    OpenFile fichier_;
    std::string ajouts_;
};

class JeuFichiersCycle {
  public:
    // The steps of valider(), for a caller that watches it (the crash tests stop it there).
    enum class Etape { MembresDurables, JournalEcrit, MembreEnPlace };
    using Observateur = std::function<void(Etape, char lettre)>;

    // dossier is the folder of the files ("D:\VBWPKQBT\factures"), cycle its 3 digits, lettres
    // the members ("ABCSEMRV"). Recovers the cycle's set, then creates every member empty.
    JeuFichiersCycle(std::string_view dossier, std::string_view cycle, std::string_view extension,
                     std::string_view lettres);
    JeuFichiersCycle(const JeuFichiersCycle&) = delete;
    JeuFichiersCycle& operator=(const JeuFichiersCycle&) = delete;
    ~JeuFichiersCycle(); // annuler() unless valider() was reached

    // A letter of the set (any other is std::out_of_range); usable until valider() or annuler().
    MembreJeu& membre(char lettre);
    bool ouvert() const { return etat_ == Etat::Ouvert; }
    // The member leaves the set: its temporary goes, valider() leaves its file as it was.
    void conserver(char lettre);

    // Puts every member in place. An error before the journal is written rolls the set back.
    void valider();
    // Removes the temporaries; never fails (what stays goes at the next recovery).
    void annuler() noexcept;

    void observer(Observateur observateur) { observateur_ = std::move(observateur); }

  private:
    enum class Etat { Ouvert, Journalise, Valide, Annule };
    void ecrireJournal();
    void mettreEnPlace();
    void signaler(Etape etape, char lettre) const;

    std::string dossier_;
    std::string cycle_;
    std::string extension_;
    std::string journal_;
    std::vector<std::unique_ptr<MembreJeu>> membres_;
    Etat etat_ = Etat::Ouvert;
    Observateur observateur_;
};

// Recovery of what a killed run left of one cycle's set, and of every cycle's in the folder.
// The caller holds the billing lock, so that no run of another workstation is in progress.
void recupererJeuFichiersCycle(std::string_view dossier, std::string_view cycle,
                               std::string_view extension);
void recupererJeuxFichiersCycle(std::string_view dossier, std::string_view extension);

} // namespace pyl
