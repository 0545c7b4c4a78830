/*
 * Builds one mask per handled page from the rows of a table, each mask a string of fixed-width
 * labels laid end to end, and looks labels up in it. entreeMasque returns a label's position, so
 * the order of the table's rows sets the numbers.
 */
#include "records/field_masks.h"

#include <array>
#include <cstring>

#include "platform/text/numbers.h"

namespace pyl {

namespace {

constexpr std::size_t kCellulePage = 0;
constexpr std::size_t kCelluleDebutEtiquette = 2;
constexpr std::size_t kCelluleFinEtiquette = 3;

const std::string& cellule(const std::vector<std::string>& ligne, std::size_t k) {
    // Static, so the reference returned for a missing cell stays valid.
    static const std::string vide;
    return k < ligne.size() ? ligne[k] : vide;
}

std::string troisCaracteres(std::string_view texte) {
    // Cutting and padding keep the entries aligned: "DAT" and "22" give "DAT22 ".
    return aGauche(premiers(texte, 3), 3);
}

std::string* masqueDeLaPage(MasquesDossier& m, int page) {
    switch (page) {
    case 11:
        return &m.Masque11;
    case 55:
        return &m.Masque55;
    case 13:
        return &m.Masque13;
    case 53:
        return &m.Masque53;
    default:
        return nullptr;
    }
}

} // namespace

MasquesDossier construireMasques(const TableLongueurs& table) {
    MasquesDossier m;
    bool dat22 = false;
    for (const auto& ligne : table.lignes) {
        double page = valeurNumerique(premiers(cellule(ligne, kCellulePage), 2));
        if (page < 1 || page > 98) continue;
        std::string* masque = masqueDeLaPage(m, int(page));
        if (!masque) continue;
        std::string etiquette = troisCaracteres(cellule(ligne, kCelluleDebutEtiquette)) +
                                troisCaracteres(cellule(ligne, kCelluleFinEtiquette));
        if (masque == &m.Masque53 && etiquette == "DAT22 ") dat22 = true;
        *masque += etiquette;
    }
    // Missing required labels go at the end, so the positions of the table's own entries do not
    // move.
    if (!dat22) m.Masque53 += "DAT22 ";
    if (m.Masque11.find("ELM1") == std::string::npos) m.Masque11 += "ELM1  ";
    if (m.Masque11.find("DPC1") == std::string::npos) m.Masque11 += "DPC1  ";
    return m;
}

int entreeMasque(std::string_view masque, std::string_view etiquette) {
    // Every item of every patient file is looked up here: the first byte sorts out most entries.
    std::array<char, kLargeurEtiquette> cherchee;
    // Blanks let a short label match its padded entry; copy cuts a longer one.
    cherchee.fill(' ');
    etiquette.copy(cherchee.data(), kLargeurEtiquette);
    for (std::size_t p = 0; p + kLargeurEtiquette <= masque.size(); p += kLargeurEtiquette)
        if (masque[p] == cherchee[0] &&
            std::memcmp(masque.data() + p, cherchee.data(), kLargeurEtiquette) == 0)
            return int(p / kLargeurEtiquette) + 1;
    // Positions start at 1, leaving 0 for a label not found.
    return 0;
}

} // namespace pyl
