/*
 * Reads and changes month files made of 38-character slots laid end to end. lireMoisPresence opens
 * the file shared, takes its content and returns the slots. MoisPresenceVerrouille opens it
 * exclusively and keeps both the open file and a copy of its content: reads come from the copy,
 * and a write goes to the file and then to the copy, so the two stay alike. Both routes go through
 * reessayerSiVerrouille to open the file and refuse a length that is not a whole number of slots.
 */
#include "records/attendance_file.h"

#include "platform/files/lock_retry.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

constexpr std::size_t kDebutCodes = 7; // day d is character 7 + d

// File positions count from 1: slot 1 is at 1, slot 3 at 2 * 38 + 1 = 77. Users of contenu_ take
// the 1 off again. s must be at least 1.
std::uint64_t positionFiche(std::size_t s) {
    return std::uint64_t(s - 1) * kLongueurFichePresence + 1;
}

bool jourValide(int jour) {
    return jour >= 1 && jour <= kJoursFichePresence;
}

} // namespace

int FichePresence::numeroDossier() const {
    return int(valeurNumerique(sansBlancs(premiers(texte, 5))));
}

int FichePresence::section(int NombreSections) const {
    // With a single section the field is not read at all. Otherwise a number out of range falls
    // back to 1: with 4 sections, 7 gives 1.
    if (NombreSections <= 1) return 1;
    int s = int(valeurNumerique(texte.size() > 5 ? std::string_view(texte).substr(5, 2) : ""));
    return s < 1 || s > NombreSections ? 1 : s;
}

char FichePresence::code(int jour) const {
    std::size_t k = kDebutCodes + std::size_t(jour) - 1;
    // A day below 1 makes k meaningless, so jourValide has to be tested before texte is indexed. A
    // bad day or a short text reads as blank, where changerCode throws.
    return jourValide(jour) && k < texte.size() ? texte[k] : ' ';
}

void FichePresence::changerCode(int jour, char code) {
    // The length test also refuses the empty slot that lireFiche gives for a number out of range.
    if (!jourValide(jour) || texte.size() != kLongueurFichePresence)
        throw std::out_of_range("jour " + std::to_string(jour) + " hors de la fiche de présence"_w);
    texte[kDebutCodes + std::size_t(jour) - 1] = code;
}

// Upper-case letters only. Any other character, blank included, gives no value, which callers must
// tell apart from the text "0".
std::optional<TraitementCode> traitementCode(char code) {
    switch (code) {
    case 'P':
    case 'X':
    case 'G':
        return TraitementCode{"0", ' '};
    case 'R':
        return TraitementCode{"-9", ' '};
    case 'N':
        return TraitementCode{"-1", ' '};
    case 'W':
        return TraitementCode{"-2", ' '};
    case 'S':
        return TraitementCode{"0", '1'};
    case 'E':
        return TraitementCode{"0", '2'};
    default:
        return std::nullopt;
    }
}

FichierPresenceEndommage::FichierPresenceEndommage(const std::string& chemin)
    : ErreurNumerotee("fichier de présence endommagé : "_w + chemin, ErreurFinDeFichier, chemin,
                      "longueur hors des fiches de 38") {}

std::string FichierPresenceEndommage::message() const {
    return "Erreur très grave fichier "_w + chemin();
}

std::vector<FichePresence> decouperFiches(std::string_view contenu, const std::string& chemin) {
    // An empty file passes and gives no slots. After this test the loop needs no check for an
    // incomplete last slot.
    if (contenu.size() % kLongueurFichePresence != 0) throw FichierPresenceEndommage(chemin);
    std::vector<FichePresence> fiches;
    fiches.reserve(contenu.size() / kLongueurFichePresence);
    for (std::size_t p = 0; p < contenu.size(); p += kLongueurFichePresence)
        fiches.push_back({std::string(contenu.substr(p, kLongueurFichePresence))});
    return fiches;
}

std::vector<FichePresence> lireMoisPresence(const std::string& chemin,
                                            const AvertissementVerrou& avertir) {
    // Opening and reading are both inside the retried function, so each attempt starts from a
    // newly opened file.
    std::string contenu = reessayerSiVerrouille(
        [&] {
            OpenFile f(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::CreerSiAbsent);
            return f.lireTout();
        },
        avertir);
    return decouperFiches(contenu, chemin);
}

// contenu_ is read through the file just opened, so fichier_ must be declared before it in the
// class. If the length is refused, the throw destroys fichier_ as well.
MoisPresenceVerrouille::MoisPresenceVerrouille(const std::string& chemin,
                                               const AvertissementVerrou& avertir)
    : fichier_(reessayerSiVerrouille(
          [&] {
              return OpenFile(chemin, Acces::LectureEcriture, Partage::Exclusif,
                              Ouverture::CreerSiAbsent);
          },
          avertir)),
      contenu_(fichier_.lireTout()) {
    if (contenu_.size() % kLongueurFichePresence != 0)
        throw FichierPresenceEndommage(fichier_.chemin());
}

std::size_t MoisPresenceVerrouille::nombreFiches() const {
    return contenu_.size() / kLongueurFichePresence;
}

std::vector<FichePresence> MoisPresenceVerrouille::lireFiches() const {
    return decouperFiches(contenu_, fichier_.chemin());
}

FichePresence MoisPresenceVerrouille::lireFiche(std::size_t s) const {
    // An unknown slot gives a default FichePresence instead of a throw; changerJours sees from its
    // length that there is nothing to change.
    if (s < 1 || s > nombreFiches()) return {};
    return {contenu_.substr(std::size_t(positionFiche(s) - 1), kLongueurFichePresence)};
}

void MoisPresenceVerrouille::ecrireFiche(std::size_t s, const FichePresence& fiche) {
    if (s < 1 || s > nombreFiches())
        throw std::out_of_range("fiche " + std::to_string(s) + " absente de " + chemin());
    // A longer text would run into the next slot, and any other length would shift the later slots
    // in contenu_.
    if (fiche.texte.size() != kLongueurFichePresence)
        throw std::invalid_argument("fiche de présence de "_w + std::to_string(fiche.texte.size()) +
                                    " caractères"_w);
    // The file comes first: if writing throws, the copy in memory keeps the old slot.
    fichier_.ecrire(positionFiche(s), fiche.texte);
    contenu_.replace(std::size_t(positionFiche(s) - 1), kLongueurFichePresence, fiche.texte);
}

bool MoisPresenceVerrouille::changerJours(std::size_t s, int dossier, int premierJour,
                                          int dernierJour, char code) {
    FichePresence fiche = lireFiche(s);
    // The slot is changed only if it holds the dossier the caller expects; otherwise nothing is
    // written.
    if (fiche.texte.size() != kLongueurFichePresence || fiche.numeroDossier() != dossier)
        return false;
    // The codes change in a local copy, so a day out of range throws before anything is written.
    // When premierJour is after dernierJour the slot is written back unchanged and the result is
    // true.
    for (int jour = premierJour; jour <= dernierJour; ++jour) fiche.changerCode(jour, code);
    ecrireFiche(s, fiche);
    return true;
}

} // namespace pyl
