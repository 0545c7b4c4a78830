/*
 * Turns one dossier's act lines and billing flags into day counts and, when some act is left
 * unbilled, a block of grid rows. listeNonFactures splits the acts on their flags, then appends
 * coverage rows, title, day list, message and month rows in the order they appear in the grid. The
 * tiers-payant of the last coverage row comes back from that step and keys the statistics, so the
 * coverage rows are built before the counts are added. The caller passes the same statistics table
 * for each dossier, and StatNonFacturees prints it afterwards.
 */
#include "billing/rules/non_billed_listing.h"

#include "billing/rules/daily_price.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pyl {

namespace {

// One title per grid column, in the order in which ligneDetail lists its cells; changing one order
// means changing the other.
constexpr std::array<std::string_view, kColonnesGrid2> kTitresCouverture = {
    "RANG", "DROIT", "LIMITE",  "TIERS", "CAISSE", "TAUX",   "DEBUT",
    "FIN",  "MAXI",  "REALISE", "NSS",   "CLE",    "CENTRE", "DEMANDE"};

constexpr double kTaillePetite = 7;
constexpr int kHauteurCouverture = 195;

// Characters debut..debut+n-1 (from 1) of an act line, blank-padded when the line is short.
std::string caracteres(std::string_view ligne, std::size_t debut, std::size_t n) {
    // Starting from n blanks fixes the length of the result whatever the line holds, which the
    // fixed positions read later from entries and keys rely on. `debut` counts from 1.
    std::string texte(n, ' ');
    for (std::size_t k = 0; k < n && debut - 1 + k < ligne.size(); ++k)
        texte[k] = ligne[debut - 1 + k];
    return texte;
}

// Right-aligned in `largeur`; a longer text is kept whole, a count is never cut.
std::string aDroiteAuMoins(std::string texte, std::size_t largeur) {
    if (texte.size() < largeur) texte.insert(0, largeur - texte.size(), ' ');
    return texte;
}

// The text goes into all 14 cells as well as setting the merge flag, the form LigneGrid2 describes
// for a row written in every column.
LigneGrid2 fusionnee(std::string texte, bool gras = false) {
    LigneGrid2 ligne;
    ligne.cellules.assign(kColonnesGrid2, std::move(texte));
    ligne.fusionnee = true;
    ligne.gras = gras;
    return ligne;
}

LigneGrid2 ligneCouverture(std::vector<std::string> cellules, bool gras) {
    LigneGrid2 ligne;
    ligne.cellules = std::move(cellules);
    ligne.gras = gras;
    ligne.taille = kTaillePetite;
    ligne.alignement = 0;
    ligne.hauteur = kHauteurCouverture;
    return ligne;
}

std::string champ(const PrisesEnCharge& prises, int ligne, int colonne) {
    return std::string(sansBlancs(prises(ligne, colonne)));
}

// What the loop billed with; a key it never asked about stays as stored, without a prompt.
std::string cleAffichee(const DossierListe& dossier, const std::string& nir,
                        const std::string& cle) {
    // The check takes its state by non-const reference and may change it, so it works on a copy:
    // displaying a key leaves the loop's record of the dossier as it was.
    EtatNirDossier etat = dossier.etatNir;
    ControleNir controle = ControleCleNir(etat, dossier.NumeroDossier, nir, cle);
    // A request here means the loop holds no answer for this NIR. It is dropped, and the stored
    // key is shown.
    if (controle.demande) return cle;
    return std::string(sansBlancs(controle.cle));
}

// One coverage line as 14 cells in title order. A rate whose numeric value is 0 is shown as "100".
// REALISE holds the act count only on the last line, and only when both the act count and the sum
// of maxima are above 0; otherwise it is a single blank.
LigneGrid2 ligneDetail(const DossierListe& dossier, int ligne, bool derniere) {
    const PrisesEnCharge& p = dossier.prises;
    std::string taux = champ(p, ligne, 18);
    if (valeurNumerique(taux) == 0) taux = "100";
    std::string realise = " ";
    if (derniere && dossier.nombreActes > 0 && dossier.maximumCouverture > 0)
        realise = aDroiteAuMoins(std::to_string(dossier.nombreActes), 4);
    std::string nir = nirNettoye(champ(p, ligne, 7));
    return ligneCouverture(
        {
            std::to_string(ligne),
            majuscules(champ(p, ligne, 9)),
            champ(p, ligne, 10),
            champ(p, ligne, 17),
            champ(p, ligne, 13),
            taux,
            champ(p, ligne, 15),
            champ(p, ligne, 16),
            aDroiteAuMoins(champ(p, ligne, 19), 3),
            realise,
            nir,
            cleAffichee(dossier, nir, champ(p, ligne, 8)),
            champ(p, ligne, 11),
            champ(p, ligne, 22),
        },
        false);
}

// The coverage rows; returns the tiers-payant of the last detail row (0 without any).
int lignesCouverture(const DossierListe& dossier, std::vector<LigneGrid2>& lignes) {
    lignes.push_back(ligneCouverture({kTitresCouverture.begin(), kTitresCouverture.end()}, true));
    int dernier = dossier.prises.NombrePrisesEnCharge();
    int tiersPayant = 0;
    // Shows the last two lines: 5 lines give rows 4 and 5, a single line gives row 1. With no line
    // the loop does not run, leaving the title row alone and a tiers-payant of 0.
    for (int ligne = std::max(dernier - 1, 1); ligne <= dernier; ++ligne) {
        lignes.push_back(ligneDetail(dossier, ligne, ligne == dernier));
        // Overwritten on each pass, so the value of the last line is the one returned.
        tiersPayant = int(valeurNumerique(champ(dossier.prises, ligne, 17)));
    }
    return tiersPayant;
}

void lignesListe(const std::vector<std::string>& entrees, std::vector<LigneGrid2>& lignes) {
    // Steps through the entries 8 at a time and joins them without a separator, since each entry
    // ends with its own "| ". Ten entries give a row of 8 and a row of 2.
    for (std::size_t debut = 0; debut < entrees.size(); debut += kEntreesParLigne) {
        std::string texte;
        for (std::size_t k = debut; k < entrees.size() && k < debut + kEntreesParLigne; ++k)
            texte += entrees[k];
        lignes.push_back(fusionnee(std::move(texte)));
    }
}

// Section 0 (R29) and a section beyond the identity sheet are section 1, as the loop bills them.
int sectionDossier(const TablesCentre& tables, const FicheDossier& fiche) {
    int section = int(valeurNumerique(fiche[16]));
    if (section < 1 || section > tables.NombreSections || section > kMaxSectionsFiche) return 1;
    return section;
}

// "451.5", "450", "0.05": a point, no leading blank, no trailing zero decimals.
std::string texteMontant(std::int64_t montant) {
    std::string texte = montant < 0 ? "-" : "";
    // The magnitude is taken in unsigned arithmetic because negating the lowest 64-bit value would
    // overflow.
    std::uint64_t valeur = montant < 0 ? 0 - std::uint64_t(montant) : std::uint64_t(montant);
    texte += std::to_string(valeur / 100);
    std::uint64_t decimales = valeur % 100;
    // 5 cents keep both decimals and give "0.05"; 45150 has decimals 50, which end in 0, so only
    // the 5 is written: "451.5"; 45000 has none and gives "450".
    if (decimales % 10 != 0)
        texte += "." + deuxChiffres(std::int64_t(decimales));
    else if (decimales != 0)
        texte += "." + std::to_string(decimales / 10);
    return texte;
}

using TableMois = std::map<std::pair<int, int>, std::int32_t>;

// Starts with an empty row, then writes a row per month in year and month order, which the pair
// key of the map provides. The price and amount cells are added only when the section's daily fee
// value is above 0; otherwise a row has just the month and the count.
void lignesMois(const ContexteListeNonFactures& contexte, const FicheDossier& fiche,
                const TableMois& mois, std::vector<LigneGrid2>& lignes) {
    lignes.push_back(LigneGrid2{});
    int section = sectionDossier(contexte.tables, fiche);
    double forfait = contexte.tables.ForfaitSection[std::size_t(section)];
    for (const auto& [cle, nombre] : mois) {
        auto [annee, m] = cle;
        LigneGrid2 ligne;
        ligne.cellules = {std::to_string(annee) + "-" + std::to_string(m), std::to_string(nombre)};
        if (forfait > 0) {
            // The whole month is valued at the price in force on its first day.
            std::string date = "01/" + deuxChiffres(m) + "/" + std::to_string(annee);
            std::string prix = PrixJournee(date, section, contexte.lignesPrix);
            // With no price for that date the row is still written, showing 0 as its price.
            if (prix.empty()) prix = "0";
            // Multiplies whole cents and rounds once at the end, halves away from zero. A price of
            // 45.15 over 10 days with a fee value of 1 gives 4515 x 10 x 1 = 45150 cents, written
            // "451.5".
            auto montant = std::int64_t(
                std::llround(static_cast<long double>(centimesMontant(prix)) * nombre * forfait));
            ligne.cellules.push_back("X " + prix + " X FJ =");
            ligne.cellules.push_back(texteMontant(montant));
        }
        lignes.push_back(std::move(ligne));
    }
}

// Cuts year and month out of the "dd/mm/yyyy" entry, so the entry must have its full length. An
// entry of 15/03/2024 with tiers-payant 5 gives 1005, then "05", and the key "20240305   ". Only
// two digits are kept: 12 and 112 share a key.
std::string cleStatistique(std::string_view entree, int tiersPayant) {
    std::string tiers = std::to_string(1000 + tiersPayant);
    return std::string(entree.substr(6, 4)) + std::string(entree.substr(3, 2)) +
           tiers.substr(tiers.size() - 2) + "   ";
}

} // namespace

// The date sits in the act line as yyyymmdd at characters 4 to 11, so the parts are picked in
// reverse. "20240315" followed by "A" and "K12" gives "15/03/2024:A:K12| ". A short line is
// blank-padded, which keeps the result at 18 characters.
std::string entreeNonFacturee(std::string_view ActeAFacturer) {
    return caracteres(ActeAFacturer, 10, 2) + "/" + caracteres(ActeAFacturer, 8, 2) + "/" +
           caracteres(ActeAFacturer, 4, 4) + ":" + caracteres(ActeAFacturer, 12, 1) + ":" +
           caracteres(ActeAFacturer, 13, 3) + "| ";
}

ListeNonFactures listeNonFactures(const ContexteListeNonFactures& contexte,
                                  const DossierListe& dossier, TableStatistiques& statistiques) {
    ListeNonFactures liste;
    std::vector<std::string> entrees;
    TableMois mois;
    for (std::size_t k = 0; k < dossier.actes.size(); ++k) {
        // The bounds test comes first because the flag list may be shorter than the act list; an
        // act without a flag, or with a flag other than 1, counts as not billed.
        bool facture = k < dossier.DrapeauxActes.size() && dossier.DrapeauxActes[k] == 1;
        if (facture) {
            ++liste.joursFactures;
            continue;
        }
        const std::string& acte = dossier.actes[k];
        ++liste.joursNonFactures;
        entrees.push_back(entreeNonFacturee(acte));
        ++mois[{int(valeurNumerique(caracteres(acte, 4, 4))),
                int(valeurNumerique(caracteres(acte, 8, 2)))}];
    }
    // Every act was billed, or there was none: the day counts are returned with no rows, no
    // heading request and no change to the statistics.
    if (entrees.empty()) return liste;

    liste.ecrireEntete = !dossier.enteteEcrite;
    int tiersPayant = lignesCouverture(dossier, liste.lignes);
    liste.lignes.push_back(fusionnee(std::string(dossier.NumeroDossier) +
                                         " Liste des actes non facturés (Total = "_w +
                                         std::to_string(entrees.size()) + " )",
                                     true));
    lignesListe(entrees, liste.lignes);
    if (!dossier.MessageCouverture.empty())
        liste.lignes.push_back(fusionnee(std::string(dossier.MessageCouverture)));
    lignesMois(contexte, dossier.fiche, mois, liste.lignes);

    // Each unbilled day adds 1 under its own month, but all days of the dossier share the
    // tiers-payant of its last coverage line.
    for (const std::string& entree : entrees) ++statistiques[cleStatistique(entree, tiersPayant)];
    return liste;
}

std::vector<LigneGrid2> StatNonFacturees(const TableStatistiques& statistiques) {
    std::vector<LigneGrid2> lignes;
    lignes.push_back(LigneGrid2{});
    LigneGrid2 titre = fusionnee(
        "STATISTIQUES DES SEANCES NON FACTUREES PAR MOIS ET TIERS-PAYANT (si identifié)"_w);
    titre.fond = kFondTitreGrid2;
    lignes.push_back(std::move(titre));

    std::int64_t total = 0;
    std::string moisPrecedent;
    bool premiere = true;
    // Keys begin with yyyymm and the map is sorted, so the entries of a month are adjacent and a
    // change of month closes its total. Counts of 3 and 2 in 202403, then 1 in 202404, print 3, 2,
    // total 5, 1, total 1.
    for (const auto& [cle, nombre] : statistiques) {
        std::string moisCle = caracteres(cle, 1, 6);
        // `premiere` prevents a total row from being written before the first month.
        if (!premiere && moisCle != moisPrecedent) {
            lignes.push_back(fusionnee("Total mois   " + aDroiteAuMoins(std::to_string(total), 4)));
            total = 0;
        }
        premiere = false;
        moisPrecedent = moisCle;
        total += nombre;
        std::string tiers = caracteres(cle, 7, 2);
        LigneGrid2 ligne;
        // "00" stands for a tiers-payant not identified, as when a dossier has no coverage line,
        // and is shown blank.
        ligne.cellules = {moisCle, tiers == "00" ? "  " : tiers,
                          aDroiteAuMoins(std::to_string(nombre), 4)};
        ligne.fusionnee = true;
        lignes.push_back(std::move(ligne));
    }
    // The loop writes a total only when the next month begins, so the last month is closed here.
    // Empty statistics still get this row, with a total of 0.
    lignes.push_back(fusionnee("Total mois" + aDroiteAuMoins(std::to_string(total), 4)));
    lignes.push_back(LigneGrid2{});
    lignes.push_back(LigneGrid2{});
    return lignes;
}

} // namespace pyl
