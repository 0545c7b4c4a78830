// The one daily-fee table (forfait journalier) of the billing, by date: every module that needs
// a daily fee asks it for the act's date. Fees are whole cents. The table starts on 1 January
// 2000 and ends on 31 December 2026; a later date takes the last fee and is flagged so that the
// run shows its warning once, never ends for it. The fee of an act also depends on its section:
// a section that bills no daily fee gets its own value (0), and a date before the table keeps
// the section's value, flagged as well.
#pragma once

#include "platform/text/dates.h"
#include "records/centre_tables.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pyl {

struct ForfaitDate {
    std::int64_t centimes = 0;
    bool apresFin = false; // past the table's end: the last fee
    bool operator==(const ForfaitDate&) const = default;
};

// nullopt before the table's start.
std::optional<ForfaitDate> forfaitJournalierDate(const Date& date);

struct ForfaitActe {
    std::int64_t centimes = 0;
    bool horsTable = false; // the run shows avertissementForfait once
    bool enFrancs = false;  // 70 or more: the run shows messageForfaitEnFrancs and ends
    bool operator==(const ForfaitActe&) const = default;
};

// `ForfaitSection` of the section (section 0 read as 1; a section the sheet cannot hold has
// none), replaced by the table's fee for the date when above 0.
ForfaitActe forfaitJournalierActe(const TablesCentre& tables, int section, const Date& date);

// The warning of a date outside the table is shown once per run: the run keeps one of these.
class AvertissementForfait {
  public:
    // True for the first act of the run whose fee is outside the table.
    bool aMontrer(bool horsTable) {
        if (!horsTable || montre_) return false;
        montre_ = true;
        return true;
    }

  private:
    bool montre_ = false;
};

// The warning box of a date outside the table: text and title.
std::string texteAvertissementForfait();
std::string titreAvertissementForfait(int annee);
std::string messageForfaitEnFrancs();

} // namespace pyl
