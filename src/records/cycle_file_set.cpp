/*
 * Replaces a group of files of one cycle as a unit. Text goes through each member's append buffer
 * into a temporary file, and valider() then flushes, writes the journal, renames and removes the
 * journal, in that order. The journal is the turning point: before it is written a failure throws
 * the temporaries away, after it they are kept so that recovery can finish the renames. The set's
 * state follows this, since annuler() acts only while the set is still open. Recovery applies the
 * same rule from the names found on disk, so the naming functions must agree with what it parses.
 */
#include "records/cycle_file_set.h"

#include "platform/files/file_error.h"
#include "platform/files/file_system.h"
#include "platform/files/folder_sync.h"
#include "records/data_paths.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

namespace pyl {

namespace {

// Written after the names, so finding it as the last line shows that the whole list arrived. No
// member name can be mistaken for it, as they start with "FAC".
constexpr std::string_view kFinJournal = "FIN";

std::string cheminDans(std::string_view dossier, std::string_view nom) {
    std::string chemin(dossier);
    if (chemin.empty() || (chemin.back() != '\\' && chemin.back() != '/')) chemin += '\\';
    return chemin.append(nom);
}

std::string nomTemporaire(std::string_view nom) {
    return "~" + std::string(nom) + ".jeu";
}

// Without the hyphen of a member's name, so the pattern "~FAC501-?.CMP.jeu" that removes
// temporaries does not match the journal.
std::string nomJournal(std::string_view cycle, std::string_view extension) {
    return "~FAC" + std::string(cycle) + "." + std::string(extension) + ".jeu";
}

bool estChiffre(char c) {
    return c >= '0' && c <= '9';
}

bool estCycle(std::string_view cycle) {
    return cycle.size() == 3 && std::all_of(cycle.begin(), cycle.end(), estChiffre);
}

bool estLettre(char c) {
    return c >= 'A' && c <= 'Z';
}

// A cycle or an extension that would change the folder or the names of the set is refused
// before anything is touched.
void verifierNoms(std::string_view dossier, std::string_view cycle, std::string_view extension) {
    // No single member is at fault here, so '?' takes the letter's place in the reported path.
    if (!estCycle(cycle) || extension.empty() || !estNomSimple(extension))
        throw FileError(ErreurNomIncorrect,
                        cheminDans(dossier, nomFichierCycle(cycle, '?', extension)));
}

// The members a complete journal lists; none when the journal was cut short (the run was
// killed while writing it) or does not describe this cycle's set.
std::optional<std::vector<std::string>>
lireJournal(const std::string& journal, std::string_view cycle, std::string_view extension) {
    auto lignes = lireLignes(journal);
    // A journal holding only the end line is complete: it gives an empty list, which is not the
    // same as nullopt.
    if (lignes.empty() || lignes.back() != kFinJournal) return std::nullopt;
    lignes.pop_back();
    for (const auto& nom : lignes) {
        // In "FAC501-A.CMP" the letter is at index 7, hence the length test first. Rebuilding the
        // name from it and comparing the whole keeps the renames of recovery inside this cycle and
        // extension.
        bool membre =
            nom.size() > 7 && estLettre(nom[7]) && nom == nomFichierCycle(cycle, nom[7], extension);
        if (!membre) return std::nullopt;
    }
    return lignes;
}

// Called from noexcept functions and during unwinding, where an escaping exception would end the
// program.
void supprimerSansErreur(const std::string& chemin) noexcept {
    try {
        if (existe(chemin)) supprimerFichier(chemin);
    } catch (const std::exception&) {
        // Left for the next recovery.
    }
}

} // namespace

std::string nomFichierCycle(std::string_view cycle, char lettre, std::string_view extension) {
    return "FAC" + std::string(cycle) + "-" + lettre + "." + std::string(extension);
}

// --- MembreJeu

template <class F> decltype(auto) MembreJeu::avecChemin(F&& f) {
    try {
        return f();
    } catch (const FileError& e) {
        // The temporary name means nothing to the user; the file is the one being built.
        throw FileError(e.numero(), chemin_);
    }
}

MembreJeu::MembreJeu(char lettre, std::string chemin, std::string temporaire)
    : lettre_(lettre), chemin_(std::move(chemin)), temporaire_(std::move(temporaire)) {
    // Opened in the body rather than the initialiser list, so that a failure is reported through
    // avecChemin once chemin_ is set.
    avecChemin([&] {
        fichier_ = OpenFile(temporaire_, Acces::LectureEcriture, Partage::Libre, Ouverture::Vider);
    });
}

OpenFile& MembreJeu::fichier() {
    // Existant and not Vider: the temporary already holds what was written before the close.
    if (!fichier_.ouvert())
        fichier_ =
            OpenFile(temporaire_, Acces::LectureEcriture, Partage::Libre, Ouverture::Existant);
    return fichier_;
}

// Beyond this the appends go to the file now, so that a long run holds little in memory.
constexpr std::size_t kAjoutsEnMemoire = 64 * 1024;

void MembreJeu::ecrireAjouts() {
    if (ajouts_.empty()) return;
    avecChemin([&] { fichier().ajouter(ajouts_); });
    // Reached only when the append succeeded; after an error the text is still held and the next
    // use tries it again.
    ajouts_.clear();
}

std::uint64_t MembreJeu::longueur() {
    // With 100 bytes in the file and 20 held, the length would otherwise come out as 100 instead
    // of 120.
    ecrireAjouts();
    return avecChemin([&] { return fichier().longueur(); });
}

std::string MembreJeu::lire(std::uint64_t position, std::size_t longueur) {
    ecrireAjouts();
    return avecChemin([&] { return fichier().lire(position, longueur); });
}

std::string MembreJeu::lireTout() {
    ecrireAjouts();
    return avecChemin([&] { return fichier().lireTout(); });
}

void MembreJeu::ecrire(std::uint64_t position, std::string_view octets) {
    // Keeps the order of the calls: a write over text just appended must find that text already in
    // the file.
    ecrireAjouts();
    avecChemin([&] { fichier().ecrire(position, octets); });
}

void MembreJeu::ajouter(std::string_view octets) {
    ajouts_.append(octets);
    // Tested after the append, so 65,535 held bytes stay in memory and the next one sends the
    // whole buffer out.
    if (ajouts_.size() >= kAjoutsEnMemoire) ecrireAjouts();
}

void MembreJeu::fermer() {
    ecrireAjouts();
    fichier_.fermer();
}

// The member's content is being thrown away: nothing more is written.
void MembreJeu::abandonner() noexcept {
    ajouts_.clear();
    fichier_.fermer();
}

void MembreJeu::rendreDurable() {
    ecrireAjouts();
    // Opened again by its name, so that a temporary removed behind the run is found missing
    // here, before the journal, and not by a rename after it.
    avecChemin([&] {
        fichier_.fermer();
        fichier().synchroniser();
        // Left closed, because mettreEnPlace() renames the temporary by its path.
        fichier_.fermer();
    });
}

// --- JeuFichiersCycle

JeuFichiersCycle::JeuFichiersCycle(std::string_view dossier, std::string_view cycle,
                                   std::string_view extension, std::string_view lettres)
    : dossier_(dossier), cycle_(cycle), extension_(extension),
      journal_(cheminDans(dossier, nomJournal(cycle, extension))) {
    verifierNoms(dossier, cycle, extension);
    // A letter given twice would make two members share one temporary. The whole list is checked
    // before recovery touches the folder.
    std::set<char> vues;
    for (char l : lettres)
        if (!estLettre(l) || !vues.insert(l).second)
            throw FileError(ErreurNomIncorrect,
                            cheminDans(dossier, nomFichierCycle(cycle, l, extension)));
    // Must come before the members are created: they empty the same temporaries that a complete
    // journal may still be waiting to rename.
    recupererJeuFichiersCycle(dossier, cycle, extension);
    // A member that cannot be created leaves none of the others behind.
    struct Retour {
        // The class destructor does not run when the constructor throws, so this guard does the
        // cancelling while membres_ still exists.
        JeuFichiersCycle* jeu;
        ~Retour() {
            if (jeu) jeu->annuler();
        }
    } retour{this};
    for (char l : lettres) {
        std::string nom = nomFichierCycle(cycle, l, extension);
        // Held by pointer, so a reference given by membre() survives the removal of other members.
        // The constructor is private, which rules out make_unique.
        membres_.push_back(std::unique_ptr<MembreJeu>(
            new MembreJeu(l, cheminDans(dossier, nom), cheminDans(dossier, nomTemporaire(nom)))));
    }
    retour.jeu = nullptr;
}

JeuFichiersCycle::~JeuFichiersCycle() {
    annuler();
}

MembreJeu& JeuFichiersCycle::membre(char lettre) {
    if (etat_ != Etat::Ouvert) throw std::logic_error("jeu de fichiers clos");
    for (auto& m : membres_)
        if (m->lettre() == lettre) return *m;
    throw std::out_of_range(std::string("pas de membre ") + lettre);
}

void JeuFichiersCycle::conserver(char lettre) {
    MembreJeu& m = membre(lettre);
    m.abandonner();
    // Copied because erase_if destroys m, and the path is still needed for the removal.
    std::string temporaire = m.temporaire_;
    std::erase_if(membres_, [&](const auto& p) { return p.get() == &m; });
    supprimerSansErreur(temporaire);
}

void JeuFichiersCycle::signaler(Etape etape, char lettre) const {
    // An exception from the observer goes through valider(): before the journal it cancels the
    // set, afterwards it leaves the journal for recovery.
    if (observateur_) observateur_(etape, lettre);
}

void JeuFichiersCycle::valider() {
    if (etat_ != Etat::Ouvert) throw std::logic_error("jeu de fichiers clos");
    struct Retour {
        JeuFichiersCycle* jeu;
        ~Retour() {
            if (jeu) jeu->annuler();
        }
    } retour{this};
    // Contents and folder entries must be on disk before the journal is; otherwise recovery could
    // put incomplete files in place.
    for (auto& m : membres_) m->rendreDurable();
    synchroniserDossier(dossier_);
    signaler(Etape::MembresDurables, 0);
    // Still under the guard: if this fails, annuler() also removes whatever was written of the
    // journal.
    ecrireJournal();
    // From here on the new set is the cycle's: an error leaves it to the next recovery.
    retour.jeu = nullptr;
    // Changed before the observer is called, so that if it throws, the destructor's annuler() does
    // nothing and the journal stays.
    etat_ = Etat::Journalise;
    signaler(Etape::JournalEcrit, 0);
    mettreEnPlace();
    etat_ = Etat::Valide;
}

void JeuFichiersCycle::ecrireJournal() {
    std::string contenu;
    // For members A and B the lines are FAC501-A.CMP, FAC501-B.CMP and FIN. A member taken out by
    // conserver() is no longer in membres_ and so is not listed.
    for (const auto& m : membres_)
        contenu += nomFichierCycle(cycle_, m->lettre(), extension_) + "\r\n";
    contenu += std::string(kFinJournal) + "\r\n";
    OpenFile journal(journal_, Acces::Ecriture, Partage::Libre, Ouverture::Vider);
    journal.ajouter(contenu);
    journal.synchroniser();
    journal.fermer();
    synchroniserDossier(dossier_);
}

void JeuFichiersCycle::mettreEnPlace() {
    for (auto& m : membres_) {
        m->avecChemin([&] { renommerFichier(m->temporaire_, m->chemin_); });
        signaler(Etape::MembreEnPlace, m->lettre());
    }
    // The renames must be durable before the journal goes: a temporary left without a journal is
    // deleted by recovery, and the new content with it.
    synchroniserDossier(dossier_);
    supprimerFichier(journal_);
    synchroniserDossier(dossier_);
}

void JeuFichiersCycle::annuler() noexcept {
    // Once the journal is written, the temporaries and the journal are what recovery works from
    // and must not be touched.
    if (etat_ != Etat::Ouvert) return;
    etat_ = Etat::Annule;
    for (auto& m : membres_) {
        m->abandonner();
        supprimerSansErreur(m->temporaire_);
    }
    supprimerSansErreur(journal_);
}

// --- Recovery

void recupererJeuFichiersCycle(std::string_view dossier, std::string_view cycle,
                               std::string_view extension) {
    verifierNoms(dossier, cycle, extension);
    std::string journal = cheminDans(dossier, nomJournal(cycle, extension));
    if (existe(journal)) {
        // Each step can be done again: a recovery killed midway is finished by the next one.
        if (auto noms = lireJournal(journal, cycle, extension)) {
            for (const auto& nom : *noms) {
                std::string temporaire = cheminDans(dossier, nomTemporaire(nom));
                // If the run was killed after renaming A but before B, A's temporary is gone and
                // is skipped, and B's is renamed now.
                if (existe(temporaire)) renommerFichier(temporaire, cheminDans(dossier, nom));
            }
            synchroniserDossier(dossier);
        }
        // Also reached with an incomplete journal. No rename had begun in that case, so the
        // previous files are intact and the temporaries are dropped below.
        supprimerFichier(journal);
        synchroniserDossier(dossier);
    }
    std::string motif = nomTemporaire(nomFichierCycle(cycle, '?', extension));
    for (const auto& nom : listerFichiers(dossier, motif))
        supprimerFichier(cheminDans(dossier, nom));
}

void recupererJeuxFichiersCycle(std::string_view dossier, std::string_view extension) {
    std::set<std::string> cycles;
    for (const auto& nom : listerFichiers(dossier, "~FAC*." + std::string(extension) + ".jeu")) {
        // Skips "~FAC". Both "501-A.CMP.jeu" and "501.CMP.jeu" then give cycle 501, which the set
        // keeps once. The cycles are gathered before any recovery starts changing the folder.
        std::string_view reste = std::string_view(nom).substr(4);
        if (reste.size() > 3 && estCycle(reste.substr(0, 3)) &&
            (reste[3] == '-' || reste[3] == '.'))
            cycles.emplace(reste.substr(0, 3));
    }
    for (const auto& cycle : cycles) recupererJeuFichiersCycle(dossier, cycle, extension);
}

} // namespace pyl
