/*
 * Picks the destination row for an invoice in one pass over the table, narrowing by establishment,
 * then régime, then section and fund. The pass stops at the first row that meets them all, and the
 * result is then filled from that row or, without one, from the invoice itself.
 */
#include "billing/rules/destination_row_choice.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>

namespace pyl {

namespace {

constexpr int kEtablissement = 1;
constexpr int kSections = 2;
constexpr int kRegimes = 3;
constexpr int kNature = 4;
constexpr int kCaisses = 5;
constexpr int kCaisseDestinataire = 9;
constexpr int kTypeDestinataire = 20;

bool listeContient(std::string_view liste, std::size_t largeur, int valeur) {
    // largeur is the number of characters of one code in the list, 2 for sections and régimes and
    // 3 for funds; "01" matches the value 1.
    auto codes = codesDeListe(liste, largeur);
    return std::any_of(codes.begin(), codes.end(),
                       [&](const std::string& code) { return valeurNumerique(code) == valeur; });
}

bool sectionServie(const DestinataireTeletransmission& ligne, int section) {
    return ligne[kSections].empty() || listeContient(ligne[kSections], 2, section);
}

bool caisseServie(const DestinataireTeletransmission& ligne, const FactureTeletrans& facture) {
    bool typeUn = valeurNumerique(ligne[kTypeDestinataire]) == 1;
    if (ligne[kNature] == "2" && typeUn) return true;
    if (listeContient(ligne[kCaisses], 3, facture.caisse)) return true;
    return facture.CodeSite == "TIMBRAZ" && typeUn && facture.caisse >= 880 &&
           facture.caisse <= 899;
}

} // namespace

ChoixTeletrans ChoixLigneTeletrans(const TableTeletrans& table, const FactureTeletrans& facture) {
    ChoixTeletrans choix;
    std::string etablissement = majuscules(facture.ExtensionCible);
    // Row numbers start at 1 because 0 means no row, hence the r - 1 when indexing.
    for (int r = 1; r <= table.NombreTeletrans() && choix.ligne == 0; ++r) {
        const DestinataireTeletransmission& ligne = table.lignes[std::size_t(r - 1)];
        if (majuscules(ligne[kEtablissement]) != etablissement) continue;
        if (!listeContient(ligne[kRegimes], 2, facture.tiersPayant)) continue;
        // Written before the section and fund tests, so a row that fails them still leaves its
        // code until a later row with this régime replaces it.
        choix.codeRegime = ligne[kTypeDestinataire];
        if (sectionServie(ligne, facture.section) && caisseServie(ligne, facture)) choix.ligne = r;
    }
    if (choix.ligne == 0) {
        choix.caisseDestinataire = troisChiffres(facture.caisse);
        return choix;
    }
    const DestinataireTeletransmission& retenue = table.lignes[std::size_t(choix.ligne - 1)];
    choix.caisseDestinataire = retenue[kCaisseDestinataire];
    choix.natureInvalide = retenue[kNature] != "1" && retenue[kNature] != "2";
    return choix;
}

} // namespace pyl
