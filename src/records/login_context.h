// The login context: what the login dialog derives from the chosen target and every later
// procedure reads to find the centre's files. Texts are Windows-1252, upper-cased by the login.
#pragma once

#include <cstdint>
#include <string>

namespace pyl {

struct ContexteConnexion {
    std::int16_t IndexCible = 0; // number of the chosen target, 1 for the first
    std::string CheminDonnees;   // data root, "D:\VBWPKQBT" or "D:\CENTRES\VBWPKQBT"
    std::string ExtensionCible;  // extension of every data file under the data root
    std::string ExtensionTables; // extension of the shared tables and masks
    std::string TypeCible;       // "C" or "H"
    std::string SectionReseau;
};

} // namespace pyl
