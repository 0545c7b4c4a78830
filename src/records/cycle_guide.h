// The cycle guide guidefac: one 256-byte record (RepereCycle) per billing cycle, record i for
// cycle 500 + i, no separators. Byte 1 is "M" when the cycle is marked; bytes 6k-4 to 6k-2 hold
// the first lot number of destination row k (1 to 43), right-aligned, blank when never set.
// Sharing: the guide is opened read-write under its exclusive lock for the life of a GuideCycles
// (a lock held elsewhere is warned about, then tried again, as lock_retry.h says); every change
// is one record written in place or appended, never the file read whole and written back, so a
// change made by another workstation is never lost. Only the reset rewrites the whole file.
// Errors: FileError of the file layer; a cycle below 501 or a destination row outside 1 to 43
// is std::out_of_range (the record has no place for it), and nothing is written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_error.h"
#include "platform/files/lock_retry.h"
#include "platform/files/record_file.h"
#include "records/data_paths.h"

namespace pyl {

inline constexpr std::size_t kLongueurRepereCycle = 256;
inline constexpr int kPremierNumeroCycle = 501;
inline constexpr int kRangsParRepere = 43;
inline constexpr int kReperesRemiseAZero = 500;

// A cycle typed by a person names files: trimmed, exactly three digits, 501 to 999. The cycle
// as it is kept (the three digits checked), none when refused. The one rule of the guide's
// first use, the parameter dialog, the invoice list and the validate button.
std::optional<std::string> cycleSaisi(std::string_view texte);

// The cycle of record i as NumeroCycle holds it: the last three digits of 500 + i.
std::string numeroCycleDuRepere(int numeroRepere);

// Fields of one record.
std::string repereVide();
bool estMarque(std::string_view repere);
// The lot number of row k as stored (three bytes, blank when never set); 0 when blank.
int premierLot(std::string_view repere, int rang);
void placerPremierLot(std::string& repere, int rang, int lot);

// What a destination row shows in the first-use question of its first lot: fields 2, 3 and 9.
struct RangTeletrans {
    std::string sections;
    std::string regimes;
    std::string caisse;
};

// Asks a person: the prompt and the default answer; the answer typed, empty for Cancel.
using QuestionGuide = std::function<std::string(std::string_view invite, std::string_view defaut)>;

struct CycleTrouve {
    std::string NumeroCycle;
    std::string DernierCycleMarque; // empty when the first record is the current one
    bool premierUsage = false;      // the guide was made now: NumeroCycle is the cycle typed
};

// The answers of a first use, asked before the guide is written so that it is never left half
// made: the first cycle (three digits, 501 to 999) and the record of that cycle with its lots.
struct PremierCycle {
    int cycle = 0;
    std::string NumeroCycle;
    std::string repere;
};

inline constexpr std::string_view kInvitePremierCycle = "Premier cycle exemple 501, 511,...";
std::string invitePremierLot(int rang, const RangTeletrans& ligne);

// Asks the first cycle, then the first lot of every row (asked again until it is 1 to 800);
// none when the cycle typed is not three digits from 501 to 999 (no lot is asked then).
std::optional<PremierCycle> demanderPremierCycle(const QuestionGuide& question,
                                                 const std::vector<RangTeletrans>& rangs);

class GuideCycles {
  public:
    // Opens the guide (created empty when missing) under its exclusive lock.
    GuideCycles(std::string chemin, const AvertissementVerrou& avertir);

    int nombreReperes() const { return int(fichier_.nombre()); }
    bool vide() const { return fichier_.fichier().longueur() == 0; }

    // The cycle's record, empty when the file ends before it.
    std::string repere(int cycle) const;
    // Writes the record at its place; records missing before it are written blank first.
    void ecrireRepere(int cycle, std::string_view repere);
    void marquer(int cycle, bool marque);
    int premierLot(int cycle, int rang) const;
    void placerPremierLot(int cycle, int rang, int lot);

    // The first record not marked; when every record is marked one blank record is appended
    // and is the current one. The guide must not be empty.
    CycleTrouve cycleCourant();
    // The last marked record of the file, none when no record is marked.
    std::optional<std::string> dernierCycleMarque() const;
    // Cycles before the first are marked, then the first cycle's record. The guide must be empty.
    void creerPremierCycle(const PremierCycle& premier);
    // The guide anew: 500 blank records (cycles 501 to 1000, none marked, no first lot).
    void reinitialiser();

    void fermer() { fichier_.fermer(); }

  private:
    static std::uint64_t numeroRepere(int cycle);
    RecordFile fichier_;
};

// The current cycle as the menu and the parameter dialog look it up: on an empty guide the
// first use is asked (outside the lock, the person may take their time) and written, unless
// another workstation made the guide meanwhile, whose current cycle is then taken. None when
// the first cycle typed is refused; the guide then stays empty.
std::optional<CycleTrouve> CycleCourant(const std::string& chemin, const QuestionGuide& question,
                                        const std::vector<RangTeletrans>& rangs,
                                        const AvertissementVerrou& avertir);

} // namespace pyl
