/*
 * Finds the daily fee in cents for an act, from the section's own value and the dated table. The
 * section value first decides whether a fee is due at all; only then does the date pick the
 * amount.
 */
#include "billing/rules/daily_fee.h"

#include "platform/text/numbers.h"

#include <array>

namespace pyl {

namespace {

struct PeriodeForfait {
    std::int32_t debut; // yyyymmdd
    std::int64_t centimes;
};

// Each period runs to the day before the next one; the last to kFinTable.
constexpr std::array<PeriodeForfait, 7> kPeriodes = {{
    {20000101, 1300},
    {20050101, 1400},
    {20060101, 1500},
    {20070101, 1600},
    {20100101, 1800},
    {20180101, 2000},
    {20260301, 2300},
}};
constexpr std::int32_t kFinTable = 20261231;

constexpr std::int64_t kSeuilFrancs = 7000;

} // namespace

std::optional<ForfaitDate> forfaitJournalierDate(const Date& date) {
    std::int32_t jour = nombreAaaammjj(date);
    if (jour < kPeriodes.front().debut) return std::nullopt;
    ForfaitDate forfait{kPeriodes.front().centimes, jour > kFinTable};
    // Periods must stay in ascending order, as the last one that has begun wins: 15 June 2019
    // passes 1300 to 1800 and ends on 2000.
    for (const PeriodeForfait& periode : kPeriodes)
        if (periode.debut <= jour) forfait.centimes = periode.centimes;
    return forfait;
}

ForfaitActe forfaitJournalierActe(const TablesCentre& tables, int section, const Date& date) {
    if (section == 0) section = 1;
    ForfaitActe forfait;
    if (section < 1 || std::size_t(section) >= tables.ForfaitSection.size()) return forfait;
    forfait.centimes = centimes(tables.ForfaitSection[std::size_t(section)]);
    // A section value of 0 or less ends here, so a date outside the table raises no flag for it.
    if (forfait.centimes <= 0) return forfait;
    if (std::optional<ForfaitDate> duTableau = forfaitJournalierDate(date)) {
        forfait.centimes = duTableau->centimes;
        forfait.horsTable = duTableau->apresFin;
    } else {
        forfait.horsTable = true;
    }
    // Table fees stay far below 7000, so only a section value kept for a date before the table can
    // set this.
    forfait.enFrancs = forfait.centimes >= kSeuilFrancs;
    return forfait;
}

std::string texteAvertissementForfait() {
    return "Erreur pour le forfait journalier !!!   fjr ";
}

std::string titreAvertissementForfait(int annee) {
    return "Sub Cal1 < " + nombreTexte(annee) + " > \"";
}

std::string messageForfaitEnFrancs() {
    return "Indiquer le forfait journalier en euros   ";
}

} // namespace pyl
