// Cycle guide records as tests spell them out: a blank record, a marked one, n copies.
#pragma once

#include <string>

namespace pyl::test {

inline const std::string kBlanc(256, ' ');
inline const std::string kMarque = "M" + std::string(255, ' ');

inline std::string fois(const std::string& repere, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += repere;
    return s;
}

} // namespace pyl::test
