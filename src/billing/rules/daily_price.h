// The daily price of a section for a month, from the rows of the price grid `nsignal2` (title
// row left out), read once by the run: column 0 the section's price code, 1 the year (the price
// table's year rule), 2 and 3 the first and last day ddmm of the period (only their months are
// compared, so a period across the new year never matches), 4 the price, returned as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pyl {

// `date` is dd/mm/yyyy. "0" for code 0; the price of the first matching row; empty when no row
// matches, which is also the answer of a missing or empty file (no rows).
std::string PrixJournee(std::string_view date, int code,
                        const std::vector<std::vector<std::string>>& lignesPrix);

} // namespace pyl
