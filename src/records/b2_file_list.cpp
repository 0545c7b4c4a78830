/*
 * Reads a list file whole, then cuts it into fixed-width entries with their fields trimmed.
 */
#include "records/b2_file_list.h"

#include "platform/files/open_file.h"
#include "platform/text/windows1252.h"

namespace pyl {

std::vector<EntreeFichierB2> entreesFichiersB2(std::string_view contenu) {
    std::vector<EntreeFichierB2> entrees;
    // An entry is taken only when all its bytes are there: 130 bytes give entries at 0 and 64, and
    // the last 2 are dropped.
    for (std::size_t debut = 0; debut + kLongueurEntreeFichierB2 <= contenu.size();
         debut += kLongueurEntreeFichierB2) {
        std::string_view e = contenu.substr(debut, kLongueurEntreeFichierB2);
        entrees.push_back({std::string(sansBlancs(e.substr(0, 5))),
                           std::string(sansBlancs(e.substr(8, 30))),
                           std::string(sansBlancs(e.substr(62, 2)))});
    }
    return entrees;
}

ListeFichiersB2 lireListeFichiersB2(const std::string& chemin) {
    std::string contenu = OpenFile(chemin, Acces::Lecture).lireTout();
    return {contenu.empty(), entreesFichiersB2(contenu)};
}

} // namespace pyl
