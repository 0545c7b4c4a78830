/*
 * Turns a cycle's raw invoice records into sorted, numbered ones and builds the contents of the
 * two files made from them. preparerLots cuts and sorts the records and numbers their groups. For
 * each record it then finds the destination row, gets a lot from Numerotation and takes the next
 * invoice number. Numerotation carries state from one record to the next, so lot needs the records
 * in sorted order and suivante after each of them. A changed first lot goes out through the
 * dialogue as soon as it is answered, while the records reach the result only after the last one
 * is numbered.
 */
#include "teletransmission/rules/lot_preparation.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "platform/text/numbers.h"
#include "records/cycle_guide.h"

namespace pyl {

namespace {

constexpr std::size_t kLongueurFacture = 384;
constexpr std::size_t kLongueurEntete = 128;
constexpr std::size_t kCleDestination = 10;
constexpr std::size_t kCleGroupe = 22;

// debut counts from 1, as in the record layouts, hence the - 1. The record must reach at least
// position debut, or substr throws.
double valeurZone(std::string_view facture, std::size_t debut, std::size_t longueur) {
    return valeurNumerique(facture.substr(debut - 1, longueur));
}

std::string_view zone(std::string_view facture, std::size_t debut, std::size_t longueur) {
    return facture.substr(debut - 1, longueur);
}

bool listeContient(std::string_view liste, std::size_t largeur, double valeur) {
    for (const std::string& code : codesDeListe(liste, largeur))
        if (valeurNumerique(code) == valeur) return true;
    return false;
}

bool estCycle500(std::string_view NumeroCycle) {
    return sansBlancs(NumeroCycle) == "500";
}

std::vector<std::string> decouperFactures(std::string_view contenu) {
    std::vector<std::string> factures;
    factures.reserve(contenu.size() / kLongueurFacture);
    // A tail shorter than a record is dropped: 800 bytes give two records and leave 32 bytes
    // unread.
    for (std::size_t debut = 0; debut + kLongueurFacture <= contenu.size();
         debut += kLongueurFacture)
        factures.emplace_back(contenu.substr(debut, kLongueurFacture));
    return factures;
}

// Group numbers depend on the sorted records only, so they are all known before any question
// is asked; debutGroupe says which records open a group.
struct Groupes {
    std::vector<int> numero;
    std::vector<bool> debutGroupe;
};

// With G 0 the size test is true after each record, so each invoice gets its own group. With G 9,
// ten invoices sharing positions 1-22 give nine in group 1 and the tenth in group 2.
Groupes numeroterGroupes(const std::vector<std::string>& factures, int G) {
    Groupes groupes;
    int groupe = 1;
    int dansGroupe = 0;
    for (std::size_t k = 0; k < factures.size(); ++k) {
        groupes.numero.push_back(groupe);
        groupes.debutGroupe.push_back(dansGroupe == 0);
        ++dansGroupe;
        bool derniere = k + 1 == factures.size();
        // derniere is tested first because factures[k + 1] does not exist for the last record.
        if (derniere || zone(factures[k + 1], 1, kCleGroupe) != zone(factures[k], 1, kCleGroupe) ||
            dansGroupe >= G) {
            ++groupe;
            dansGroupe = 0;
        }
    }
    return groupes;
}

class Numerotation {
  public:
    Numerotation(const TableTeletrans& table, const ParametresLots& parametres,
                 const DialogueLots& dialogue, PreparationLots& resultat)
        : table_(table), parametres_(parametres), dialogue_(dialogue), resultat_(resultat) {}

    // The lot of the record, or 0 when the preparation stops.
    int lot(std::string_view facture, int rang, bool debutGroupe) {
        // Records without a row are numbered from 1 again at each new destination (positions
        // 1-10). Records with a row go on counting, since their lots follow the row's first lot.
        if (rang == 0 && precedente_ &&
            zone(*precedente_, 1, kCleDestination) != zone(facture, 1, kCleDestination)) {
            lot_ = 0;
            dansLot_ = 0;
        }
        if (nouveauLot(facture, rang, debutGroupe)) {
            // The question comes only when the row differs from the one that opened the previous
            // lot. The - 1 cancels the increment below: an answer of 13 gives 12, then lot 13.
            if (rang > 0 && rang != rangDernierLot_) lot_ = demanderPremierLot(rang) - 1;
            ++lot_;
            // 0 is free to mean a stop because real lots start at 1. After lot 998 is full, the
            // next one would be 999 and ends the preparation.
            if (lot_ > kDernierLot) return 0;
            // Row 0 is remembered too, so a row that comes back after records without one is asked
            // its first lot again.
            rangDernierLot_ = rang;
            dansLot_ = 0;
        }
        ++dansLot_;
        return lot_;
    }

    // Every key compared lies in the first 22 bytes, before any zone the completion writes.
    void suivante(std::string_view facture) {
        precedente_ = std::string(zone(facture, 1, kCleGroupe));
    }

  private:
    bool nouveauLot(std::string_view facture, int rang, bool debutGroupe) const {
        if (!precedente_) return true;
        // With a row, a lot may mix several groups as long as positions 1-10 and 12-16 stay the
        // same. Without one, a change in positions 1-22 or the start of a group opens a new lot.
        std::size_t L = rang > 0 ? kCleDestination : kCleGroupe;
        return zone(facture, 1, L) != zone(*precedente_, 1, L) ||
               (L == kCleGroupe && debutGroupe) ||
               zone(facture, 12, 5) != zone(*precedente_, 12, 5) || dansLot_ >= kFacturesParLot;
    }

    // Returns the first lot to use for the row. For cycle "500" the answer serves this run and is
    // stored nowhere.
    int demanderPremierLot(int rang) {
        int proposition =
            propositionPremierLot(resultat_.RepereCycle, rang, parametres_.NumeroCycle);
        int premier = dialogue_.demanderPremierLot(questionPremierLot(table_, rang, proposition));
        // The callback must have filtered the answer already. This check keeps a wrong number out
        // of the records and of the guide.
        if (premier < 1 || premier > kDernierLot)
            throw std::invalid_argument("first lot outside 1 to 998");
        if (premier != proposition && !estCycle500(parametres_.NumeroCycle)) {
            if (rang <= kRangsParRepere) {
                // The copy in the result is changed along with the stored guide, so a second
                // question for the same row in this run proposes the new number.
                placerPremierLot(resultat_.RepereCycle, rang, premier);
                dialogue_.enregistrerPremierLot(rang, premier);
            } else {
                auto& rangs = resultat_.rangsNonEnregistres;
                // A row can be asked more than once, so it is looked up first and listed a single
                // time.
                if (std::find(rangs.begin(), rangs.end(), rang) == rangs.end())
                    rangs.push_back(rang);
            }
        }
        return premier;
    }

    const TableTeletrans& table_;
    const ParametresLots& parametres_;
    const DialogueLots& dialogue_;
    PreparationLots& resultat_;
    // Empty until the first record has gone through suivante, which makes that first record open a
    // lot.
    std::optional<std::string> precedente_;
    int lot_ = 0;
    int rangDernierLot_ = 0;
    int dansLot_ = 0;
};

// Text order of the upper-cased bytes. Equal bytes are equal upper-cased: they are skipped
// without the case rule, which only the first differing bytes need.
bool avantSansCasse(std::string_view a, std::string_view b) {
    // The four-iterator form stops at the shorter text, so records of unequal length are not read
    // past their end.
    auto [i, j] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    while (i != a.end() && j != b.end()) {
        // The unsigned cast puts accented bytes (128 and above) after the ASCII letters. With a
        // signed char they would sort before them.
        const auto x = static_cast<unsigned char>(majuscule(*i));
        const auto y = static_cast<unsigned char>(majuscule(*j));
        if (x != y) return x < y;
        std::tie(i, j) = std::mismatch(i + 1, a.end(), j + 1, b.end());
    }
    // When one text is the start of the other, the shorter comes first. "Ab" and "aB" reach the
    // end together and count as equal, as the strict order needed by the sort requires.
    return i == a.end() && j != b.end();
}

} // namespace

void trierFactures(std::vector<std::string>& factures) {
    std::stable_sort(
        factures.begin(), factures.end(),
        [](const std::string& a, const std::string& b) { return avantSansCasse(a, b); });
}

// The whole answer must be the letter: "v" gives 20, but "V " or "VH" gives 0.
int tailleGroupe(std::string_view orientation) {
    std::string reponse = majuscules(orientation);
    if (reponse == "V") return 20;
    if (reponse == "H") return 9;
    return 0;
}

// The rows are tried from 1 upwards and the first match wins, so the order of the table decides
// between two rows taking the same fund.
int ligneDestinationLot(std::string_view facture, const TableTeletrans& table,
                        std::string_view ExtensionCible, std::string_view CodeSite) {
    const double regime = valeurZone(facture, 1, 2);
    const double section = valeurZone(facture, 9, 2);
    const double caisse = valeurZone(facture, 20, 3);
    const std::string etablissement = majuscules(ExtensionCible);
    for (int r = 1; r <= table.NombreTeletrans(); ++r) {
        if (majuscules(table(r, 1)) != etablissement) continue;
        if (!listeContient(table(r, 3), 2, regime)) continue;
        // An invoice with section 0 skips this test and can go to a row of any section.
        if (section != 0 && !listeContient(table(r, 2), 2, section)) continue;
        const bool type1 = valeurNumerique(table(r, 20)) == 1;
        // A row whose field 20 is 1 and whose field 4 is "2" takes the invoice whatever its fund,
        // without reading the list in field 5.
        const bool toutesCaisses = type1 && table(r, 4) == "2";
        const bool caisseTimbraz = CodeSite == "TIMBRAZ" && type1 && caisse >= 880 && caisse <= 899;
        if (toutesCaisses || listeContient(table(r, 5), 3, caisse) || caisseTimbraz) return r;
    }
    return 0;
}

int propositionPremierLot(std::string_view RepereCycle, int rang, std::string_view NumeroCycle) {
    if (estCycle500(NumeroCycle) || rang < 1 || rang > kRangsParRepere) return 0;
    return premierLot(RepereCycle, rang);
}

QuestionPremierLot questionPremierLot(const TableTeletrans& table, int rang, int proposition) {
    QuestionPremierLot question;
    question.rang = rang;
    question.proposition = proposition;
    question.invite = "Tiers-payant no " + table(rang, 3) + "\r\n  section no " + table(rang, 2) +
                      "\r\n  caisse " + table(rang, 9) + "\r\n\r\nPremier numéro de lot = "_w +
                      nombreTexte(proposition);
    question.defaut = std::to_string(proposition);
    return question;
}

std::optional<int> premierLotAccepte(std::string_view reponse) {
    double valeur = valeurNumerique(reponse);
    // The range is checked before the conversion to int, so a huge answer is not converted. 12.5
    // fails the last test because int(12.5) is 12.
    if (valeur < 1 || valeur > kDernierLot || valeur != double(int(valeur))) return std::nullopt;
    return int(valeur);
}

void completerFacture(std::string& facture, int rang, int lot, std::int32_t numeroFacture,
                      int groupe) {
    if (facture.size() != kLongueurFacture)
        throw std::invalid_argument("an invoice record is 384 bytes");
    facture.replace(49, 3, aGauche(std::to_string(rang), 3));
    facture.replace(52, 3, aGauche(std::to_string(lot), 3));
    // Invoice number 5020001 is written as "005020001", filling positions 56-64.
    facture.replace(55, 9, aGauche("00" + std::to_string(numeroFacture), 9));
    facture.replace(124, 3, blancs(groupe, 3));
}

NumerosFacture lireNumerosFacture(std::string_view facture) {
    // The last zone read ends at position 127, so the 128-byte header alone is enough and a whole
    // invoice record is not required.
    if (facture.size() < kLongueurEntete)
        throw std::invalid_argument("an invoice record begins with its 128-byte header");
    return {int(valeurZone(facture, 50, 3)), int(valeurZone(facture, 53, 3)),
            std::string(sansBlancs(zone(facture, 56, 9))), int(valeurZone(facture, 125, 3))};
}

PreparationLots preparerLots(std::string_view contenuA, const TableTeletrans& table,
                             const ParametresLots& parametres, const DialogueLots& dialogue) {
    PreparationLots resultat;
    resultat.DernierNumeroFacture = parametres.DernierNumeroFacture;
    resultat.RepereCycle = estCycle500(parametres.NumeroCycle) ? "" : parametres.RepereCycle;

    std::vector<std::string> factures = decouperFactures(contenuA);
    if (factures.size() > std::size_t(kFacturesParCycle)) {
        resultat.echec = EchecLots::TropDeFactures;
        return resultat;
    }
    trierFactures(factures);
    const Groupes groupes = numeroterGroupes(factures, tailleGroupe(parametres.orientation));
    // Group numbers only grow along the list, so the last is the highest. Checking it here refuses
    // the run before any question is asked.
    if (!groupes.numero.empty() && groupes.numero.back() > kDernierGroupe) {
        resultat.echec = EchecLots::GroupesDepasses;
        return resultat;
    }

    // One step more than the invoices, so the bar reaches its end only with the final call after
    // the loop.
    const int M = int(factures.size()) + 1;
    Numerotation numerotation(table, parametres, dialogue, resultat);
    for (std::size_t k = 0; k < factures.size(); ++k) {
        if (dialogue.progression) dialogue.progression(int(k) + 1, M);
        std::string& facture = factures[k];
        int rang =
            ligneDestinationLot(facture, table, parametres.ExtensionCible, parametres.CodeSite);
        int lot = numerotation.lot(facture, rang, groupes.debutGroupe[k]);
        if (lot == 0) {
            resultat.echec = EchecLots::LotsDepasses;
            return resultat;
        }
        // The number is taken once the lot is known, so a record that stops the run uses none.
        ++resultat.DernierNumeroFacture;
        completerFacture(facture, rang, lot, resultat.DernierNumeroFacture, groupes.numero[k]);
        numerotation.suivante(facture);
    }
    if (dialogue.progression) dialogue.progression(M, M);
    resultat.factures = std::move(factures);
    return resultat;
}

std::string contenuFacturesB(const std::vector<std::string>& factures) {
    std::string contenu;
    contenu.reserve(factures.size() * kLongueurFacture);
    for (const std::string& facture : factures) contenu += facture;
    return contenu;
}

std::string contenuPointageH(const std::vector<std::string>& factures) {
    std::string contenu;
    contenu.reserve(factures.size() * 2 * kLongueurEntete);
    // Each entry is 256 bytes, the header followed by 128 blanks.
    for (const std::string& facture : factures)
        contenu.append(facture, 0, kLongueurEntete).append(kLongueurEntete, ' ');
    return contenu;
}

} // namespace pyl
