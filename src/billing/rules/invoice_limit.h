// The most acts one invoice holds: the act decision cuts before it, the invoice records refuse
// past it.
#pragma once

namespace pyl {

inline constexpr int kMaxActesFacture = 31;

} // namespace pyl
