/*
 * Turns the definition texts into field tables, then uses those tables both to build fixed-width
 * records and to cut them up again. ChargeModelesB2 must have filled a ChampsB2 first: with fresh
 * tables a slot has no fields, so composing gives an empty text and cutting gives no values. A
 * stored record is read back by finding its slot from the first character, then cutting it with
 * that slot. The values travel in a ValeursChampsB2, which keeps track of the highest field
 * touched so that copying and clearing stop there.
 */
#include "records/b2_layouts.h"

#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pyl {

// The order of the texts is the slot numbering that modeleEnregistrementB2 returns. Each triple,
// the last included, must end with a comma, as chargeModele takes an element only when it finds
// the comma after it. Names are stored with their blanks.
const DefinitionsB2 ModelesB2 = {
    // "000": file header
    "TYPE ENR ,2,3,"
    "TYPE EMETTEUR ,1,2,"
    "NO EMETTEUR ,2,14,"
    "filler ,1,6,"
    "TYPE DESTINATAIRE ,1,2,"
    "NO DEST ,2,14,"
    "filler ,1,6,"
    "APPLI ,1,2,"
    "NOM FICHIER ,1,6,"
    "DATE CREATION,2,6,"
    "NORME CP ,1,4,"
    "VERSION B2,1,2,"
    "COMPACTAGE ,1,1,"
    "CRYPTAGE ,1,1,"
    "ESPACE ,1,13,"
    "LONGUEUR ENREG ,2,3,"
    "filler,1,6,"
    "MESSAGE ,1,30,"
    "ESPACE ,1,7,",
    // "1": lot header
    "TYPE ENR ,2,1,"
    "NO FINESS ,2,9,"
    "ORIGINE,1,6,"
    "NO CAISSE,2,3,"
    "NO LOT ,2,3,"
    "CATEGORIE ,1,3,"
    "STATUT JURID ,1,2,"
    "MF TARIF (MT) ,1,2,"
    "NOM ETABLISSEMENT ,1,40,"
    "VERSION NORME B2  ,1,2,"
    "DATE LOT,2,6,"
    "ESPACE,1,1,"
    "CODE NORME CP,1,2,"
    "TOP,1,1,"
    "DATE NORME,1,6,"
    "UNITE,1,1,"
    "FILLER,1,2,"
    "filler,1,3,"
    "filler,1,1,"
    "filler,1,34,",
    // "2": invoice header
    "TYPE ENR ,2,1,"
    " NO FINESS ,2,9,"
    " NO SS ,1,14,"
    "CLE ,2,2,"
    "RANG BEN ,2,3,"
    "NO FACT ,2,9,"
    "NAT OPER ,2,1,"
    "NO ENTREE ,2,9,"
    "GR REG ,2,2,"
    "ORG GEST ,2,3,"
    "CENT GEST ,2,4,"
    "ORI DROITS ,2,1,"
    "DATE PEC ,2,6,"
    "DATE CAS ,2,6,"
    "ORIG CAS ,2,3,"
    "REGIME ,2,3,"
    "NAT ASSUR ,2,2,"
    "JUSTIF ,2,1,"
    "DATE HOSP ANT ,2,6,"
    "NO AT ,2,9,"
    "ESPACE ,1,1,"
    "DATE NAIS ,2,6,"
    "RANG NAISS ,2,1,"
    "DATE ENTR,2,6,"
    "DATE SORT ,2,6,"
    "HEURE ,2,2,"
    "TYPE CONTRAT,2,2,"
    "ZONE MUTUELLE ,1,10,",
    // "3": act line
    "TYPE ENR ,2,1,"
    "NO FINESS ,2,9,"
    "NO SS ,1,14,"
    "CLE ,2,2,"
    "RANG ,2,3,"
    "NO FACT ,2,9,"
    "MT ,2,2,"
    "DMT ,2,3,"
    "DEBUT,2,6,"
    "FIN ,2,6,"
    "COD ACT ,1,5,"
    "qte ,2,3,"
    "ESPACE ,1,1,"
    "COEF GL ,2,5,"
    "ESPACE ,1,1,"
    "COEF ACT ,2,5,"
    "PRIX UNI ,2,7,"
    "MONTANT ,2,8,"
    "TAUX ,2,3,"
    "REMBOUR ,2,8,"
    "DEPENSE,2,8,"
    "TRANSFERT,2,7,"
    "NO PRESCRIPTEUR,1,3,"
    "QUALIF,1,1,"
    "ESPACE,1,1,"
    " MONTANT MUTUELLE,2,7,",
    // "5": invoice totals
    "TYPE ENR ,2,1,"
    "NO FINESS ,2,9,"
    "NO SS ,1,14,"
    "CLE ,2,2,"
    "RANG ,2,3,"
    "NO FACT ,2,9,"
    "NBRE LIGN ,2,3,"
    "TOT BASES PH ,2,8,"
    "TOT REMB/sej PH ,2,8,"
    "TOT HON ,2,8,"
    "TOT REMB/hon ,2,8,"
    "TOT PART ASS ,2,8,"
    "TROC-1,2,8,"
    "TROC-2,2,8,"
    "ESPACE ,1,17,"
    "MTFPH,2,8,"
    "ESPACE,1,6,",
    // "6": end of lot
    "TYPE ENR ,2,1,"
    "NO FINESS,2,9,"
    "NBRE FACTURES,2,3,"
    "NBRE LIGNES,2,4,"
    "Z18-21,2,4,"
    "Z22-24,2,3,"
    "Z25-33,2,9,"
    "Z34-42,2,9,"
    "Z43-51,2,9,"
    "Z52-54,2,3,"
    "Z55,1,1,"
    "z56,1,1,"
    "z57-60,1,4,"
    "z61-96,1,36,"
    "z97-128,1,32,",
    // "999": end of file
    "TYPE ENR , 2,3 ,TY EM,1,2,NO E,2,14,PG  ,1,6,TD,1,2,ND,2,14,pgd,1,6,ap,1,2,fichier,1,6,"
    "vol,2,8,esp,1,19,nbre lot,2,3,esp,1,43,",
};

namespace {

// A type or a length: a whole number, blanks ignored.
std::int16_t entierDefinition(std::string_view element) {
    // The fraction is cut before the range test, and the test comes before the cast, because
    // converting a double that does not fit 16 bits is undefined.
    double v = std::trunc(valeurNumerique(element));
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max())
        throw std::out_of_range("définition B2 : nombre hors limites"_w.str());
    return std::int16_t(v);
}

void chargeModele(ChampsB2& champs, int slot, std::string_view definition) {
    auto& noms = champs.NomsChampsB2[std::size_t(slot)];
    auto& types = champs.TypesChampsB2[std::size_t(slot)];
    auto& longueurs = champs.LongueursChampsB2[std::size_t(slot)];
    // Emptied first, so that reloading a slot with a shorter definition leaves no field of the
    // longer one.
    noms.fill({});
    types.fill(0);
    longueurs.fill(0);
    int nombre = 0;
    int element = 0;
    // Text after the last comma is no element: a triple cut short keeps what it had.
    for (std::size_t debut = 0, virgule;
         (virgule = definition.find(',', debut)) != std::string_view::npos; debut = virgule + 1) {
        std::string_view texte = definition.substr(debut, virgule - debut);
        // Runs 1, 2, 3, 1...: name, type, length. Only a name opens a new field; the type and the
        // length go to the field opened last.
        element = element % 3 + 1;
        if (element == 1) {
            // Tested before the name is stored, since index 100 lies outside the tables.
            if (++nombre > kChampsB2)
                throw std::length_error("définition B2 de plus de 99 champs"_w.str());
            noms[std::size_t(nombre)] = std::string(texte);
        } else if (element == 2) {
            types[std::size_t(nombre)] = entierDefinition(texte);
        } else {
            longueurs[std::size_t(nombre)] = entierDefinition(texte);
        }
    }
    champs.NombreChampsB2[std::size_t(slot)] = std::int16_t(nombre);
}

// Summed in int: 99 lengths of up to 32767 would not fit the 16 bits of the tables.
int totalLongueurs(const ChampsB2& champs, int slot) {
    int total = 0;
    for (int f = 1; f <= champs.NombreChampsB2[std::size_t(slot)]; ++f)
        total += champs.LongueursChampsB2[std::size_t(slot)][std::size_t(f)];
    return total;
}

// std::array does not check its index, so the public functions that take a slot call this before
// they touch the tables.
void verifieSlot(int slot) {
    if (slot < 0 || slot >= kModelesB2) throw std::out_of_range("modèle B2 inconnu"_w.str());
}

} // namespace

std::vector<std::string> ChargeModelesB2(ChampsB2& champs, const DefinitionsB2& definitions) {
    std::vector<std::string> messages;
    for (int slot = 0; slot < kModelesB2; ++slot) {
        // A slot with a wrong total stays loaded and usable; only its message tells.
        chargeModele(champs, slot, definitions[std::size_t(slot)]);
        int total = totalLongueurs(champs, slot);
        if (total != int(kLongueurEnregistrementB2))
            messages.push_back("ERREUR DE LONGUEUR " + nombreTexte(slot) + nombreTexte(total));
    }
    return messages;
}

// Gives the field back so that the check can stand inside an index expression. Field 0 is refused
// although the array has that element.
int ValeursChampsB2::verifie(int champ) {
    if (champ < 1 || champ > kChampsB2) throw std::out_of_range("champ B2 hors de 1 à 99"_w.str());
    return champ;
}

ValeursChampsB2& ValeursChampsB2::operator=(const ValeursChampsB2& autre) {
    if (this == &autre) return *this;
    // Up to the higher of the two marks: when a record of 15 fields replaces one of 26, fields 16
    // to 26 must be overwritten with empty strings, or old values would outlive the copy.
    const int n = std::max(dernier_, autre.dernier_);
    for (int f = 1; f <= n; ++f) valeurs_[std::size_t(f)] = autre.valeurs_[std::size_t(f)];
    dernier_ = autre.dernier_;
    return *this;
}

// The source keeps its dernier_, so a later effacer() on it still reaches whatever its moved
// strings hold.
ValeursChampsB2& ValeursChampsB2::operator=(ValeursChampsB2&& autre) noexcept {
    if (this == &autre) return *this;
    const int n = std::max(dernier_, autre.dernier_);
    for (int f = 1; f <= n; ++f)
        valeurs_[std::size_t(f)] = std::move(autre.valeurs_[std::size_t(f)]);
    dernier_ = autre.dernier_;
    return *this;
}

void ValeursChampsB2::nombre(int champ, std::int64_t valeur) {
    // The longest 64-bit number, with its sign, takes 20 characters, so to_chars cannot run out of
    // room.
    char chiffres[24];
    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, valeur).ptr;
    (*this)[champ].assign(chiffres, fin);
}

// Values past dernier_ are empty already. Putting the mark back to 0 keeps the next copy short.
void ValeursChampsB2::effacer() {
    for (int f = 1; f <= dernier_; ++f) valeurs_[std::size_t(f)].clear();
    dernier_ = 0;
}

std::string ComposeEnregistrementB2(const ChampsB2& champs, int slot, ValeursChampsB2& valeurs) {
    verifieSlot(slot);
    std::string enregistrement;
    enregistrement.reserve(192);
    const auto s = std::size_t(slot);
    for (int f = 1; f <= champs.NombreChampsB2[s]; ++f) {
        int longueur = champs.LongueursChampsB2[s][std::size_t(f)];
        // Refused before the conversion to size_t, which would make a huge length of it.
        if (longueur < 0) throw std::invalid_argument("champ B2 de longueur négative"_w.str());
        auto l = std::size_t(longueur);
        // The non-const access raises dernier_ to the slot's last field, so the padded values
        // follow in a copy of `valeurs`.
        std::string& v = valeurs[f];
        // The record first, then the value from it: the last l characters zero-filled, or the
        // first l blank-filled. A value already padded is left as it is.
        const std::size_t debut = enregistrement.size();
        if (champs.TypesChampsB2[s][std::size_t(f)] == ChampNumerique) {
            // An overlong number loses its leading characters without a message: "123456" in 5
            // gives "23456".
            if (v.size() >= l) {
                enregistrement.append(v, v.size() - l, l);
            } else {
                enregistrement.append(l - v.size(), '0');
                enregistrement += v;
            }
        } else {
            enregistrement.append(v, 0, l);
            if (v.size() < l) enregistrement.append(l - v.size(), ' ');
        }
        // A value of the exact length went into the record unchanged and needs no rewrite.
        // Composing again from the padded values gives the same record.
        if (v.size() != l) v.assign(enregistrement, debut, l);
    }
    return enregistrement;
}

// One character is enough, as '0' and '9' open the three-digit types. From '5' on, the slot is no
// longer the digit: '5' is slot 4. The characters '4', '7' and '8' have no slot.
std::optional<int> modeleEnregistrementB2(std::string_view enregistrement) {
    if (enregistrement.empty()) return std::nullopt;
    switch (enregistrement.front()) {
    case '0':
        return 0;
    case '1':
        return 1;
    case '2':
        return 2;
    case '3':
        return 3;
    case '5':
        return 4;
    case '6':
        return 5;
    case '9':
        return 6;
    default:
        return std::nullopt;
    }
}

// The values keep their blanks and zeros, so composing them again under the same slot gives back a
// full-length record.
ValeursChampsB2 DecoupeEnregistrementB2(const ChampsB2& champs, int slot,
                                        std::string_view enregistrement) {
    verifieSlot(slot);
    ValeursChampsB2 valeurs;
    const auto s = std::size_t(slot);
    std::size_t position = 0;
    for (int f = 1; f <= champs.NombreChampsB2[s]; ++f) {
        int longueur = champs.LongueursChampsB2[s][std::size_t(f)];
        if (longueur < 0) throw std::invalid_argument("champ B2 de longueur négative"_w.str());
        // substr throws when it starts past the end, hence the test. Twelve bytes cut as slot 1
        // give 1 byte to field 1, 9 to field 2 and the last 2 to field 3; the later fields stay
        // untouched.
        if (position < enregistrement.size())
            valeurs[f] = std::string(enregistrement.substr(position, std::size_t(longueur)));
        position += std::size_t(longueur);
    }
    return valeurs;
}

} // namespace pyl
