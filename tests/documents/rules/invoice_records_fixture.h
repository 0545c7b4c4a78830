// Invoices of cycle 501 as the tests spell them out (the EnteteFacture fields the list, the
// summaries and the re-billing read) and their act lines. Header only.
#pragma once

#include <string>
#include <vector>

#include "platform/text/numbers.h"

namespace pyl::test {

struct Facture {
    std::string destination = "01751";        // régime 1-2, fund 3-5
    std::string ligne = "001";                // teletransmission row, 50-52
    std::string lot = "001";                  // 53-55
    int sequence = 1;                         // invoice 501<sequence>, 56-64
    int dossier = 12;                         // 41-45, and 168-176
    int bordereau = 1;                        // 125-127
    std::string montant = "00001000";         // TOT REMB/sej PH, 306-313
    std::string section = "01";               // 9-10
    char lettre = ' ';                        // 128
    int premiereLigne = 0, derniereLigne = 0; // 65-69, 70-74
    std::string nom = "MARTIN", prenom = "LEA";
    std::string annee = "24"; // DATE SORT's year, 237-238
};

inline void placer(std::string& texte, std::size_t debut, std::string_view valeur) {
    texte.replace(debut - 1, valeur.size(), valeur);
}

inline std::string enregistrement(const Facture& f) {
    std::string e(384, ' ');
    placer(e, 1, f.destination);
    placer(e, 6, "751");
    placer(e, 9, f.section);
    placer(e, 11, "1");
    placer(e, 12, "20241");
    placer(e, 17, "100");
    placer(e, 41, zeros(f.dossier, 5));
    placer(e, 48, "03");
    placer(e, 50, f.ligne);
    placer(e, 53, f.lot);
    placer(e, 56, "00501" + zeros(f.sequence, 4));
    placer(e, 65, zeros(f.premiereLigne, 5));
    placer(e, 70, zeros(f.derniereLigne, 5));
    placer(e, 75, f.nom);
    placer(e, 87, f.prenom);
    placer(e, 125, zeros(f.bordereau, 3));
    e[127] = f.lettre;
    placer(e, 168, zeros(f.dossier, 9));
    placer(e, 237, f.annee);
    placer(e, 306, f.montant);
    return e;
}

inline std::string enregistrements(const std::vector<Facture>& factures) {
    std::string b;
    for (const Facture& f : factures) b += enregistrement(f);
    return b;
}

// An act line of 128 characters: its slot (2-10), first and last day yymmdd (44-49, 50-55)
// and its number of days (61-63).
inline std::string ligneActe(int fiche, std::string_view debut, std::string_view fin, int jours) {
    std::string l(128, ' ');
    placer(l, 2, zeros(fiche, 9));
    placer(l, 44, debut);
    placer(l, 50, fin);
    placer(l, 61, zeros(jours, 3));
    return l;
}

} // namespace pyl::test
