// The rules of cycle marking and unmarking. Marking turns every day that the cycle's first-pass
// act lines bill into "F" in their own attendance slot, keeping a copy of each slot first;
// unmarking sets back to "P" only those days, where they still hold "F", and leaves every other
// day of the slot as it is now. A slot is changed only while its characters 1-5 still name the
// act line's dossier; a slot that does not is listed, never changed. Device invoices have no
// attendance slot: they are counted, never marked. Two-digit years read 20yy below 80, else 19yy.
// Faults of the input that must stop the marking before any day changes come back as messages.
#pragma once

#include "platform/text/dates.h"
#include "platform/text/windows1252.h"
#include "records/attendance_copy.h"
#include "records/attendance_file.h"
#include "records/cycle_guide.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr std::size_t kLongueurEnteteFacture = 384;
inline constexpr std::size_t kLongueurLigneActe = 128;
inline constexpr std::size_t kLongueurElementMarquage = 51;

// ---- Messages and captions of the marking.
std::string messageCycleNonAutorise(std::string_view NumeroCycle);
std::string messageCycleDejaMarque(std::string_view NumeroCycle);
// "Cycle de facturation numéro " + cycle + CR LF + "Rien à marquer " (title kTitreFacturation).
std::string messageRienAMarquer(std::string_view NumeroCycle);
inline constexpr std::string_view kTitreFacturation = "FACTURATION ";
std::string messageAnomalieFiche();
// "Le mois de " + yyyymm + "." + extension + " est vide !" (title "Facturation").
std::string messageMoisVide(std::string_view mois, std::string_view ExtensionCible);
// A month whose slot numbers would not fit in the copies' 4 digits.
std::string messageMoisTropGrand(std::string_view mois, std::string_view ExtensionCible);
std::string captionMarquageEnCours();
std::string captionMarquageFacture(std::size_t i, std::size_t n);
std::string captionMiseAJourGuide();
std::string messageMarquageTermine(); // "Maquage terminé", as the end box has always said it

// ---- Cycle checks, made before anything is read and again under the billing lock.
enum class RefusCycle { Aucun, NonAutorise, DejaMarque };
// `repere` is the cycle's guide record, empty when the guide ends before it.
RefusCycle controleCycleAMarquer(int cycle, std::string_view repere);
std::string messageRefusCycle(RefusCycle refus, std::string_view NumeroCycle);

// ---- Elements: one per act line of a first-pass invoice.
// first day yyyymmdd, "-", last day yyyymmdd (the first day's century), "-", slot (the act
// line's 2-10), "-", dossier in 5 digits, "-", destination (invoice 1-5), "-", invoice number
// (56-64), "-", act category (11). Their text order is by first day, last day, then slot.
struct ElementMarquage {
    std::string texte;

    std::string_view mois() const; // yyyymm
    int premierJour() const;       // value of 7-8
    int dernierJour() const;       // value of 16-17
    std::size_t numeroFiche() const;
    int dossier() const;
    std::string_view debutCopie() const; // 1-18, kept in the slot's copy
};

ElementMarquage composeElementMarquage(std::string_view facture, std::string_view ligneActe);

struct FacturesAMarquer {
    std::vector<ElementMarquage> elements; // sorted
    int facturesAppareils = 0;             // first-pass device invoices, not marked
    // "Anomalie très grave …" when an attendance act line has no slot (or is missing from the
    // act lines): the marking stops before any day changes.
    std::string anomalie;
};

// From the whole contents of FAC<cycle>-B and FAC<cycle>-C.
FacturesAMarquer elementsMarquage(std::string_view factures, std::string_view lignesActes);

// ---- Marking one slot, and one month.
enum class IssueFiche { Changee, FicheVide, FicheAbsente, AutreDossier };

struct MarquageFiche {
    IssueFiche issue = IssueFiche::Changee;
    std::string fiche; // the slot after the change; as it was when not changed
    int joursMarques = 0;
};

// `fiche` is the slot's 38 bytes, empty when the month file ends before it. Days first to last
// day of the element become "F" whatever they held, each counted.
MarquageFiche marquerFiche(std::string_view fiche, const ElementMarquage& element);

struct ElementNonMarque {
    ElementMarquage element;
    IssueFiche issue;
};

struct MarquageMois {
    std::string refus; // the month cannot be marked: its message; nothing else is filled then
    std::vector<CopiePresence> copies; // in element order, each of the slot as it then stood
    std::vector<FichePresence> fiches; // the month after its elements
    std::vector<ElementNonMarque> nonMarques;
    int joursMarques = 0;
};

// The month's slots as read under its lock and its elements in sorted order. A month with no
// slot, or only blank ones, and a month of more than 9999 slots are refused.
MarquageMois marquerMois(std::string_view mois, std::vector<FichePresence> fiches,
                         std::span<const ElementMarquage> elements,
                         std::string_view ExtensionCible);

// ---- Next cycle's first lots.
// Per destination row (index 1 to NombreTeletrans, 0 unused): the lot (53-55) of the row's
// (50-52) last first-pass invoice in file order, 0 for none. A row above NombreTeletrans counts
// as row 1; a row below 1 is ignored.
std::vector<std::int16_t> DerniersLots(std::string_view factures, int NombreTeletrans);

struct RepereSuivant {
    std::string repere;     // the 256 bytes of cycle + 1's record
    std::string ResumeLots; // per row: the lines "Tiers-payant …" to "---> lot", CR LF each
};

// `repereCycle`: the record of the cycle marked; `repereSuivant`: the current record of cycle
// + 1 (empty when none). Row k's next lot is DerniersLots(k) + 1, or this cycle's lot of row k
// + 1 when the row billed nothing; the record keeps its last three digits (1000 is "000"). A
// record of cycle + 1 that is already marked keeps its "M". More rows than a record holds (43)
// is std::out_of_range, before anything is written.
RepereSuivant repereCycleSuivant(std::string_view repereCycle, std::string_view repereSuivant,
                                 const std::vector<std::int16_t>& derniersLots,
                                 const std::vector<RangTeletrans>& rangs);

// ---- Summary.
struct BilanMarquage {
    int joursMarques = 0;
    int facturesAppareils = 0;
    std::vector<ElementNonMarque> nonMarques;
    std::string ResumeLots;
};

// The lines that say what was left unmarked (device invoices, slots not changed), CR LF each.
std::string lignesNonMarquees(const BilanMarquage& bilan);
// The report text shown at the end.
std::string texteFinMarquage(const BilanMarquage& bilan);
// The printed summary page, one text a line.
std::vector<std::string> lignesImpressionMarquage(const BilanMarquage& bilan,
                                                  std::string_view ExtensionCible,
                                                  const Date& aujourdhui, int cycle);
// filemarq: the date of the marking as mm-dd-yyyy.
std::string contenuFilemarq(const Date& aujourdhui);

// ---- Unmarking from the copies (tile 8).
std::string inviteCodeDemarquage(); // "mot de passe ?"
std::string messageCopiesVides();   // "Fichier inout pour démarquage est vide"

// IssueFiche::Changee when the copy's days were looked at (joursRemis may be 0); FicheAbsente
// for a slot past the file's end or blank; AutreDossier when 1-5 no longer name the copy's
// dossier. Only days first to last day of the copy that hold "F" become "P".
struct DemarquageFiche {
    IssueFiche issue = IssueFiche::Changee;
    std::string fiche;
    int joursRemis = 0;
};
DemarquageFiche demarquerFiche(std::string_view fiche, const CopiePresence& copie);

struct CopieNonRestauree {
    CopiePresence copie;
    IssueFiche issue;
};
// "DEMARQUAGE OK", the days set back, then the copies that could not be restored.
std::string texteDemarquage(int joursRemis, const std::vector<CopieNonRestauree>& nonRestaurees);

// ---- Unmarking a whole cycle from its act lines (DemarquerCycle).
std::string messageAucuneFacture(); // "Aucune facture", title kTitreFacturation
std::string messageDemarquageTermine();
inline constexpr std::string_view kTitreDemarquage = "Démarquage"_w;

// One day an act line billed: its month file, slot and day, and the invoice's dossier.
struct JourDemarque {
    int annee = 0;
    int mois = 0;
    int jour = 0;
    std::size_t numeroFiche = 0;
    int dossier = 0;
    bool operator==(const JourDemarque&) const = default;
};

// Every act line of every invoice, whatever its pass: q (61-63) calendar days from DEBUT
// (44-49), in the act line's own slot; grouped by month (stable), so each month is one pass.
std::vector<JourDemarque> joursDemarquerCycle(std::string_view factures,
                                              std::string_view lignesActes);

// The day turns from "F" to "P" when the slot still names the dossier; true when it did.
bool demarquerJour(FichePresence& fiche, const JourDemarque& jour);

} // namespace pyl
