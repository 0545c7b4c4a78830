/*
 * Keeps a file of fixed-length records, one per cycle, where record n belongs to cycle 500 + n. A
 * record starts with a mark, 'M' or blank, followed by the first lot number of each destination
 * row. Free functions work on one record in memory, and GuideCycles reads a record, changes it
 * through them and writes it back whole. CycleCourant() ties this together: it returns the first
 * unmarked cycle, or asks for a starting cycle when the guide is empty.
 */
#include "records/cycle_guide.h"

#include <stdexcept>

#include "platform/files/lock_retry.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

constexpr int kLotMaximum = 800;

std::size_t debutLot(int rang) {
    if (rang < 1 || rang > kRangsParRepere)
        throw std::out_of_range("destination row " + std::to_string(rang) +
                                " has no place in a cycle record");
    // Offset 0 is the mark. Rows are six bytes apart: row 1 starts at offset 1, row 2 at 7, and
    // the lot takes the first three bytes.
    return std::size_t(6 * rang - 5);
}

} // namespace

std::optional<std::string> cycleSaisi(std::string_view texte) {
    std::string_view t = sansBlancs(texte);
    if (t.size() != 3) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    // Comparing as text gives the numeric order here because both sides are exactly three digits.
    if (t < "501") return std::nullopt;
    return std::string(t);
}

std::string numeroCycleDuRepere(int numeroRepere) {
    return troisChiffres(500 + numeroRepere);
}

std::string repereVide() {
    return std::string(kLongueurRepereCycle, ' ');
}

bool estMarque(std::string_view repere) {
    // An empty record, which repere() returns past the end of the file, counts as unmarked.
    return !repere.empty() && repere.front() == 'M';
}

int premierLot(std::string_view repere, int rang) {
    std::size_t debut = debutLot(rang);
    // A record too short to hold this row gives 0; substr would throw for an offset past the end.
    if (debut >= repere.size()) return 0;
    return int(valeurNumerique(repere.substr(debut, 3)));
}

void placerPremierLot(std::string& repere, int rang, int lot) {
    std::size_t debut = debutLot(rang);
    // An absent or short record is filled with blanks first, so the replacement has its three
    // bytes to overwrite.
    if (repere.size() < kLongueurRepereCycle) repere.resize(kLongueurRepereCycle, ' ');
    repere.replace(debut, 3, aDroite(std::to_string(lot), 3));
}

std::string invitePremierLot(int rang, const RangTeletrans& ligne) {
    return "Télétransmission rang "_w + nombreTexte(rang) + "\r\nSection" + ligne.sections +
           "\r\nRégime "_w + ligne.regimes + "\r\nCaisse " + ligne.caisse +
           "\r\n\r\nPremier numéro de lot"_w;
}

std::optional<PremierCycle> demanderPremierCycle(const QuestionGuide& question,
                                                 const std::vector<RangTeletrans>& rangs) {
    // Checked before the first question, so the user does not answer a series that could not be
    // stored.
    if (rangs.size() > std::size_t(kRangsParRepere))
        throw std::out_of_range("more destination rows than a cycle record holds");
    auto cycle = cycleSaisi(question(kInvitePremierCycle, ""));
    // A refused cycle ends the dialogue, whereas a refused lot below is asked for again.
    if (!cycle) return std::nullopt;

    PremierCycle premier{std::stoi(*cycle), *cycle, repereVide()};
    for (std::size_t k = 1; k <= rangs.size(); ++k) {
        for (;;) {
            double lot = valeurNumerique(question(invitePremierLot(int(k), rangs[k - 1]), "1"));
            // Tested as a double, before the conversion to int: 800.5 is refused, while 12.7
            // passes and is stored as 12.
            if (lot >= 1 && lot <= kLotMaximum) {
                placerPremierLot(premier.repere, int(k), int(lot));
                break;
            }
        }
    }
    return premier;
}

GuideCycles::GuideCycles(std::string chemin, const AvertissementVerrou& avertir)
    : fichier_(reessayerSiVerrouille(
          [&] {
              // Exclusive sharing holds other workstations off for as long as the object lives. A
              // missing file is created without records.
              return RecordFile(chemin, kLongueurRepereCycle, Acces::LectureEcriture,
                                Partage::Exclusif, Ouverture::CreerSiAbsent);
          },
          avertir)) {}

std::uint64_t GuideCycles::numeroRepere(int cycle) {
    if (cycle < kPremierNumeroCycle)
        throw std::out_of_range("cycle " + std::to_string(cycle) + " has no record");
    return std::uint64_t(cycle - 500);
}

std::string GuideCycles::repere(int cycle) const {
    std::uint64_t n = numeroRepere(cycle);
    if (n > fichier_.nombre()) return {};
    return fichier_.lire(n);
}

void GuideCycles::ecrireRepere(int cycle, std::string_view repere) {
    std::uint64_t n = numeroRepere(cycle);
    if (repere.size() != kLongueurRepereCycle)
        throw std::invalid_argument("a cycle record is 256 bytes");
    // No hole of unknown bytes before the record: the records between are plain blank ones.
    while (fichier_.nombre() + 1 < n) fichier_.ajouter(repereVide());
    // With 2 records in the file and cycle 505 (n = 5), the loop has added records 3 and 4, so
    // this one lands directly after them.
    fichier_.ecrire(n, repere);
}

void GuideCycles::marquer(int cycle, bool marque) {
    // The existing record is read first so that changing the mark keeps its lot numbers.
    std::string r = repere(cycle);
    if (r.size() < kLongueurRepereCycle) r.resize(kLongueurRepereCycle, ' ');
    r[0] = marque ? 'M' : ' ';
    ecrireRepere(cycle, r);
}

int GuideCycles::premierLot(int cycle, int rang) const {
    // The pyl:: prefix is needed because the member of the same name hides the free function.
    return pyl::premierLot(repere(cycle), rang);
}

void GuideCycles::placerPremierLot(int cycle, int rang, int lot) {
    std::string r = repere(cycle);
    pyl::placerPremierLot(r, rang, lot);
    ecrireRepere(cycle, r);
}

CycleTrouve GuideCycles::cycleCourant() {
    const std::uint64_t n = fichier_.nombre();
    std::uint64_t i = 1;
    while (i <= n && estMarque(fichier_.fichier().lire(fichier_.position(i), 1))) ++i;
    // When every record is marked, a blank one is added: after three marked records this writes
    // the fourth and returns cycle 504. The call can therefore change the file.
    if (i > n) fichier_.ecrire(i, repereVide());
    CycleTrouve trouve{numeroCycleDuRepere(int(i)), {}};
    // The scan stopped at the first unmarked record, so the one before it is marked.
    if (i > 1) trouve.DernierCycleMarque = numeroCycleDuRepere(int(i - 1));
    return trouve;
}

std::optional<std::string> GuideCycles::dernierCycleMarque() const {
    // Searches from the end, so gaps matter: with records marked, blank, marked, this gives 503
    // while cycleCourant() gives 502.
    for (std::uint64_t i = fichier_.nombre(); i >= 1; --i)
        if (estMarque(fichier_.fichier().lire(fichier_.position(i), 1)))
            return numeroCycleDuRepere(int(i));
    return std::nullopt;
}

void GuideCycles::creerPremierCycle(const PremierCycle& premier) {
    if (!vide()) throw std::logic_error("the cycle guide is not empty");
    std::string marque = repereVide();
    marque[0] = 'M';
    // Starting at 503 marks 501 and 502 and leaves 503 unmarked, so that cycleCourant() stops on
    // it.
    for (int cycle = kPremierNumeroCycle; cycle < premier.cycle; ++cycle)
        ecrireRepere(cycle, marque);
    ecrireRepere(premier.cycle, premier.repere);
}

void GuideCycles::reinitialiser() {
    // The file then holds blank records rather than none, so CycleCourant() does not ask for a
    // first cycle again.
    fichier_.fichier().remplacerContenu(
        std::string(std::size_t(kReperesRemiseAZero) * kLongueurRepereCycle, ' '));
}

std::optional<CycleTrouve> CycleCourant(const std::string& chemin, const QuestionGuide& question,
                                        const std::vector<RangTeletrans>& rangs,
                                        const AvertissementVerrou& avertir) {
    {
        // Limited to this block so that the exclusive lock is released before the questions, which
        // may wait on the user.
        GuideCycles guide(chemin, avertir);
        if (!guide.vide()) return guide.cycleCourant();
    }
    auto premier = demanderPremierCycle(question, rangs);
    if (!premier) return std::nullopt;
    GuideCycles guide(chemin, avertir);
    // Another workstation may have filled the guide during the questions; its content then wins
    // and the answers are dropped.
    if (!guide.vide()) return guide.cycleCourant();
    guide.creerPremierCycle(*premier);
    return CycleTrouve{premier->NumeroCycle, {}, true};
}

} // namespace pyl
