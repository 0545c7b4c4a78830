/*
 * Reads a patient file into raw segments and decodes them into identity fields and a coverage
 * table. The segments are found by walking their headers from one length to the next; a field
 * reader then goes through each body, and the page's mask turns each tag into a field or column
 * number. Values the decoders discard or lines they drop are reported in a list of anomalies,
 * while impossible lengths and indexes throw. The pre-billing entry points decode a single segment
 * with the same helpers but other settings.
 */
#include "records/patient_file.h"

#include "platform/files/lock_retry.h"
#include "platform/files/open_file.h"
#include "platform/text/numbers.h"
#include "platform/text/windows1252.h"

namespace pyl {

namespace {

// The first segment starts at character 101, just after the file's header, and the walk does not
// go on into the last 50 characters.
constexpr std::size_t kLongueurEntete = 100;
constexpr std::size_t kLongueurFin = 50;
constexpr std::size_t kLongueurEnteteSegment = 21;
constexpr std::size_t kDebutCorps = 72; // character of the segment where its body starts
// The two fill-down limits differ on purpose for the decoder: with 24 the rank column is filled
// from the line above, with 22 columns 23 and 24 stay as read.
constexpr int kColonnesRemplisLecture = 24;
constexpr int kColonnesRemplisPrefacturation = 22;
constexpr int kColonnesLigneVide = 22;
constexpr int kColonneNir = 7;
constexpr int kColonneRang = 24;

// Characters `debut` (from 1) to `debut + n - 1` of a text, as far as they exist.
std::string_view milieu(std::string_view texte, std::size_t debut, std::size_t n) {
    if (debut < 1 || debut > texte.size()) return {};
    return texte.substr(debut - 1, n);
}

int valeurEntiere(std::string_view texte) {
    return int(valeurNumerique(texte));
}

// Walks a segment's body field by field; reading past the end gives what exists (nothing).
class LecteurSegment {
  public:
    // Both the segment and the path are held by view or reference, so they must outlive the
    // reader. An empty path passed as {} lasts for the decoder's whole call, which is long enough.
    LecteurSegment(std::string_view segment, const std::string& chemin)
        : segment_(segment), chemin_(chemin) {}

    std::string etiquette() { return std::string(lire(kLargeurEtiquette)); }
    int nombre4() { return valeurEntiere(lire(4)); }
    // A 4-digit length, then that many characters, trimmed.
    std::string valeur() {
        // For example "0003ABC" gives "ABC" and moves the position by 7. A negative length is
        // refused because, converted to size_t, it would become a huge one.
        int longueur = nombre4();
        if (longueur < 0)
            throw ErreurDossier(ErreurAppel, chemin_, "longueur " + std::to_string(longueur));
        return std::string(sansBlancs(lire(std::size_t(longueur))));
    }
    // Past the segment's end every field reads empty.
    bool epuise() const { return position_ > segment_.size(); }

  private:
    // The position moves by the full n even when fewer characters are left, so a truncated field
    // also makes epuise() true.
    std::string_view lire(std::size_t n) {
        auto morceau = milieu(segment_, position_, n);
        position_ += n;
        return morceau;
    }
    std::string_view segment_;
    const std::string& chemin_;
    std::size_t position_ = kDebutCorps;
};

// The item count is characters 18 to 21 of the segment, counted from the start of its header; for
// a coverage table it is the number of columns.
int nombreRubriques(std::string_view segment) {
    return valeurEntiere(milieu(segment, 18, 4));
}

// Index 0 is refused along with those past the end, so a mask with more entries than the record
// has fields throws instead of writing outside it.
std::string& champFiche(FicheDossier& fiche, int index, const std::string& chemin) {
    if (index < 1 || index >= int(fiche.size()))
        throw ErreurDossier(ErreurIndice, chemin, "champ " + std::to_string(index));
    return fiche[std::size_t(index)];
}

// index is the field number in the record. It equals the mask entry on the identity page, which is
// decoded with an offset of 0.
struct ChampDate {
    int index;
    std::string_view libelle;
};

// The identity dates that `lecture` checks, with the label of their report line.
const ChampDate kDatesControlees[] = {
    {3, "Date d'entrée non valide "_w},     {4, "Date de sortie non valide "_w},
    {5, "Date de naissance non valide "_w}, {20, "Date ELMOR non valide "_w},
    {21, "Date de contact non valide "_w},
};

const ChampDate* dateControlee(int index) {
    for (const auto& d : kDatesControlees)
        if (d.index == index) return &d;
    return nullptr;
}

// DDMMYYYY with a year of 1900-2099, a day up to 31 and a month up to 12 (31 February passes).
bool dateValide(std::string_view date) {
    // The length test comes before the substr calls, which would throw on a text shorter than 4.
    // "15031950" is then cut into year 1950, day 15 and month 3.
    if (valeurNumerique(date) == 0 || date.size() != 8) return false;
    int annee = valeurEntiere(date.substr(4, 4));
    return annee >= 1900 && annee <= 2099 && valeurEntiere(date.substr(0, 2)) <= 31 &&
           valeurEntiere(date.substr(2, 2)) <= 12;
}

std::string numeroDossierTexte(std::string_view NumeroDossier) {
    return nombreTexte(valeurNumerique(NumeroDossier));
}

// The default, {}, leaves the list null and so turns the date check off.
struct ControleDates {
    std::string_view NumeroDossier;
    std::vector<std::string>* anomalies = nullptr; // null: values stored as read
};

// Pages 11 and 13: item by item, each tag to its entry in the page's mask.
void decoderPage(std::string_view segment, const std::string& masque, int decalage,
                 FicheDossier& fiche, const ControleDates& controle, const std::string& chemin) {
    LecteurSegment lecteur(segment, chemin);
    int rubriques = nombreRubriques(segment);
    for (int k = 0; k < rubriques; ++k) {
        std::string etiquette = lecteur.etiquette();
        std::string valeur = lecteur.valeur();
        int entree = entreeMasque(masque, etiquette);
        // An unknown tag is skipped only after its value has been read, otherwise the next tag
        // would be read from the middle of that value.
        if (entree == 0) continue;
        // The offset places a page in the shared record: with 50, entry 3 of the mask goes to
        // field 53.
        int index = decalage + entree;
        const ChampDate* date = controle.anomalies ? dateControlee(index) : nullptr;
        // An empty date is accepted without a report. An invalid one is reported with its text,
        // then stored as empty, so later code never sees it.
        if (date && !valeur.empty() && !dateValide(valeur)) {
            controle.anomalies->push_back("Dossier N° "_w +
                                          numeroDossierTexte(controle.NumeroDossier) + "\t\t" +
                                          std::string(date->libelle) + valeur);
            valeur.clear();
        }
        champFiche(fiche, index, chemin) = std::move(valeur);
    }
}

// Looks at columns 1 to 22 only: a line with text in column 23 or 24 alone counts as empty.
bool ligneVide(const PrisesEnCharge& prises, int ligne) {
    for (int c = 1; c <= kColonnesLigneVide; ++c)
        if (!sansBlancs(prises(ligne, c)).empty()) return false;
    return true;
}

// These columns belong to their own line: an empty cell there stays empty instead of taking the
// value above.
bool colonneParLigne(int colonne) {
    return colonne == 15 || colonne == 16 || colonne == 19 || colonne == 20 || colonne == 22;
}

// Only digits and capital letters stay, in order ("1 85 05 2A.012 345" -> "185052A012345").
std::string nirNettoye(std::string_view nir) {
    std::string propre;
    for (char c : nir)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) propre += c;
    return propre;
}

// The coverage table, shared by both decoders; `entete` begins the report line of dropped
// trailing lines and `colonnesRemplies` bounds the fill-down.
PrisesEnCharge decoderCouverture(std::string_view segment, const std::string& masque,
                                 int colonnesRemplies, const std::string& entete,
                                 std::vector<std::string>& anomalies, const std::string& chemin) {
    PrisesEnCharge prises;
    int colonnes = nombreRubriques(segment);
    if (colonnes < 1) return prises;
    LecteurSegment lecteur(segment, chemin);
    // The body starts with the number of lines, then goes column by column: a tag followed by one
    // value per line. With 2 columns and 3 lines that is tag, 3 values, tag, 3 values.
    int lignes = lecteur.nombre4();
    // Counts come from the file: once the segment's bytes are used up, a column the mask does
    // not know reads nothing more, so the loops stop rather than walk counts of 9,999.
    const bool tagVideInconnu = entreeMasque(masque, {}) == 0;
    for (int k = 0; k < colonnes; ++k) {
        int colonne = entreeMasque(masque, lecteur.etiquette());
        // When the mask has a blank slot, a blank tag is a known column, so running out of bytes
        // is not a reason to stop here.
        if (colonne == 0 && lecteur.epuise() && tagVideInconnu) break;
        for (int r = 1; r <= lignes; ++r) {
            std::string valeur = lecteur.valeur();
            if (colonne == 0) {
                // Leaves the lines of this column only; the next tag then reads empty and the test
                // above can end the outer loop. Before the end, the values of an unknown column
                // are still read to stay in step.
                if (lecteur.epuise()) break;
                continue;
            }
            // Tested before any line is added, so an oversized table is reported as an
            // ErreurDossier with its path rather than as the out_of_range of ajouterLigne.
            if (colonne > kColonnesPrisesEnCharge || r > kLignesPrisesEnCharge)
                throw ErreurDossier(ErreurIndice, chemin,
                                    "prise en charge " + std::to_string(r) + ", colonne " +
                                        std::to_string(colonne));
            while (r > prises.NombrePrisesEnCharge()) prises.ajouterLigne();
            prises.cellule(r, colonne) = std::move(valeur);
        }
    }

    // Empty lines are dropped from the end, before the fill-down, which would otherwise copy
    // values into them and hide that they were empty. The first line stays even when empty. Five
    // lines whose last two are empty become three, and the report gives 5 and 3.
    int avant = prises.NombrePrisesEnCharge();
    while (prises.NombrePrisesEnCharge() > 1 && ligneVide(prises, prises.NombrePrisesEnCharge()))
        prises.retirerDerniereLigne();
    if (prises.NombrePrisesEnCharge() < avant)
        anomalies.push_back(entete + "Prise en charge colonnes inutiles   " + nombreTexte(avant) +
                            "  " + nombreTexte(prises.NombrePrisesEnCharge()));

    for (int l = 2; l <= prises.NombrePrisesEnCharge(); ++l)
        for (int c = 1; c <= colonnesRemplies; ++c)
            if (!colonneParLigne(c) && prises(l, c).empty())
                prises.cellule(l, c) = prises(l - 1, c);

    for (int l = 1; l <= prises.NombrePrisesEnCharge(); ++l) {
        // Cleared after the fill-down on purpose: a line holding "RANG" below a line holding "01"
        // ends up empty, whereas clearing it first would let it take "01".
        if (premiers(prises(l, kColonneRang), 4) == "RANG") prises.cellule(l, kColonneRang).clear();
        prises.cellule(l, kColonneNir) = nirNettoye(prises(l, kColonneNir));
    }
    return prises;
}

// The open is inside the retried function, so a new attempt opens the file and reads it again from
// the start. A missing file is not an error here: it gives an empty text, which the segment walk
// treats as a file not loaded. Other file errors go on to the caller.
std::string contenuDossier(const std::string& chemin, const AvertissementVerrou& avertir) {
    try {
        return reessayerSiVerrouille(
            [&] {
                OpenFile f(chemin, Acces::Lecture, Partage::LecturePartagee, Ouverture::Existant);
                return f.lireTout();
            },
            avertir);
    } catch (const FileError& e) {
        if (e.numero() != ErreurFichierAbsent) throw;
        return {};
    }
}

} // namespace

// Reading outside the table gives a reference to one shared empty string, so callers can test any
// cell without checking the number of lines first.
const std::string& PrisesEnCharge::operator()(int ligne, int colonne) const {
    static const std::string vide;
    if (ligne < 1 || ligne > NombrePrisesEnCharge() || colonne < 1 ||
        colonne > kColonnesPrisesEnCharge)
        return vide;
    return lignes_[std::size_t(ligne - 1)][std::size_t(colonne - 1)];
}

// Writing is strict where reading is lenient: the line must already exist, so ajouterLigne comes
// first.
std::string& PrisesEnCharge::cellule(int ligne, int colonne) {
    if (ligne < 1 || ligne > NombrePrisesEnCharge() || colonne < 1 ||
        colonne > kColonnesPrisesEnCharge)
        throw std::out_of_range("prise en charge " + std::to_string(ligne) + ", colonne " +
                                std::to_string(colonne));
    return lignes_[std::size_t(ligne - 1)][std::size_t(colonne - 1)];
}

void PrisesEnCharge::ajouterLigne() {
    if (NombrePrisesEnCharge() >= kLignesPrisesEnCharge)
        throw std::out_of_range("plus de 99 prises en charge");
    lignes_.emplace_back();
}

ErreurDossier::ErreurDossier(int numero, const std::string& chemin, const std::string& detail)
    : ErreurNumerotee("erreur " + std::to_string(numero) + " : " + chemin + " (" + detail + ")",
                      numero, chemin, detail) {}

std::string messageErreurLecture(int numero) {
    return "Erreur dans module lecture " + nombreTexte(numero);
}

std::string messageDossierOccupe(std::string_view NumeroDossier) {
    return "Dossier " + std::string(NumeroDossier) + "  occupé "_w;
}

// The date is characters 82 to 89 of the text; a shorter text gives what exists of it, possibly
// nothing.
std::string FicheFixe::dateEntree() const {
    return std::string(milieu(texte, 82, 8));
}

std::string FicheFixe::dateSortie() const {
    return std::string(milieu(texte, 90, 8));
}

// The first in file order, or null when there is none. The pointer goes into the segments vector
// and is valid only as long as that vector is not changed.
const SegmentDossier* SegmentsDossier::premierDuType(int type) const {
    for (const auto& s : segments)
        if (s.type == type) return &s;
    return nullptr;
}

// A missing segment and one with an empty text look the same here; premierDuType tells them apart.
std::string SegmentsDossier::texteDuType(int type) const {
    const SegmentDossier* s = premierDuType(type);
    return s ? s->texte : std::string();
}

// Walks from header to header, keeping each segment whole, until the sought type has been kept, a
// length of 0 is met or the next segment would start too late.
SegmentsDossier lireSegmentsDossier(const std::string& CheminDossier, int TypeSegmentCherche,
                                    const AvertissementVerrou& avertir) {
    SegmentsDossier lu;
    lu.CheminDossier = CheminDossier;
    std::string contenu = contenuDossier(CheminDossier, avertir);
    // A file of 151 characters or fewer has no room for a segment and returns before DossierCharge
    // is set.
    if (contenu.size() <= kLongueurEntete + kLongueurFin + 1) return lu;
    lu.DossierCharge = true;
    // With 400 characters, fin is 350. A segment at 101 of length 200 leads on to 301; one there
    // of length 60 would end past 350, so it is kept and the walk stops.
    std::uint64_t fin = contenu.size() - kLongueurFin;
    std::uint64_t position = kLongueurEntete + 1;
    for (;;) {
        std::string_view entete = milieu(contenu, position, kLongueurEnteteSegment);
        // Characters 6 and 7 of the header are the type, 8 to 12 the length, which counts the
        // header as well.
        int type = valeurEntiere(milieu(entete, 6, 2));
        int longueur = valeurEntiere(milieu(entete, 8, 5));
        // A blank header reads as length 0 and marks the end; without this stop the position would
        // no longer move.
        if (longueur == 0) break;
        if (longueur < 0)
            throw ErreurDossier(ErreurAppel, CheminDossier,
                                "segment de longueur " + std::to_string(longueur));
        // Only a segment to be kept overflows the tables, not the blank space after the last.
        if (lu.segments.size() == kSegmentsDossier)
            throw ErreurDossier(ErreurIndice, CheminDossier, "plus de 7 segments");
        // The stored text begins at the segment's header, which is why the decoders count their
        // character positions from there. A length running past the content keeps what exists.
        lu.segments.push_back(
            {type, position, std::string(milieu(contenu, position, std::size_t(longueur)))});
        if (type == TypeSegmentCherche) break;
        if (position + std::uint64_t(longueur) > fin) break;
        position += std::uint64_t(longueur);
    }
    return lu;
}

DossierLu lecture(const ContexteConnexion& connexion, const MasquesDossier& masques,
                  std::string_view NumeroDossier, int TypeSegmentCherche,
                  const AvertissementVerrou& avertir) {
    DossierLu lu;
    std::string chemin =
        cheminDossier(connexion.CheminDonnees, connexion.ExtensionCible, NumeroDossier);
    try {
        // Assigns only the base part of the result; the record, coverage table and anomalies are
        // filled below.
        static_cast<SegmentsDossier&>(lu) =
            lireSegmentsDossier(chemin, TypeSegmentCherche, avertir);
    } catch (const FileError& e) {
        // The file error is rethrown with its number and the path, so the caller gets the same
        // error type as for a fault found in the segments.
        throw ErreurDossier(e.numero(), chemin, e.what());
    }
    // Type 0 asks for the raw segments only: nothing is decoded and SegmentsLus is not set.
    if (TypeSegmentCherche == 0) return lu;

    lu.SegmentsLus = int(lu.segments.size());
    ControleDates controle{NumeroDossier, &lu.anomalies};
    std::string entete = "Dossier N° "_w + numeroDossierTexte(NumeroDossier) + "\t\t";
    for (const auto& segment : lu.segments) {
        // A segment without items is passed over, so an empty coverage segment does not wipe a
        // table decoded from an earlier one.
        if (nombreRubriques(segment.texte) < 1) continue;
        switch (segment.type) {
        case kSegmentIdentite:
            decoderPage(segment.texte, masques.Masque11, 0, lu.fiche, controle, chemin);
            break;
        case kSegmentSecondePage:
            // Entry 1 of this page goes to field 51, in the same record as the identity page, and
            // its dates are not checked.
            decoderPage(segment.texte, masques.Masque13, 50, lu.fiche, {}, chemin);
            break;
        case kSegmentCouverture:
            // Assigned rather than merged: with several coverage segments the last one decoded is
            // kept.
            lu.prises = decoderCouverture(segment.texte, masques.Masque53, kColonnesRemplisLecture,
                                          entete, lu.anomalies, chemin);
            break;
        default: // 55 is read past; other kinds are not this reader's
            break;
        }
    }
    return lu;
}

// Takes a segment text as stored, header included. Dates are kept as read, even invalid ones, and
// with no path given an error carries an empty one.
FicheDossier decoderIdentitePrefacturation(std::string_view segment,
                                           const MasquesDossier& masques) {
    FicheDossier fiche{};
    decoderPage(segment, masques.Masque11, 0, fiche, {}, {});
    return fiche;
}

PrisesEnCharge decoderCouverturePrefacturation(std::string_view segment,
                                               const MasquesDossier& masques,
                                               std::string_view NumeroDossier, std::string_view nom,
                                               std::vector<std::string>& anomalies) {
    // The report line names the patient after the file number and has one tab, unlike the two tabs
    // used by lecture.
    std::string entete =
        "Dossier  " + numeroDossierTexte(NumeroDossier) + " " + std::string(sansBlancs(nom)) + "\t";
    return decoderCouverture(segment, masques.Masque53, kColonnesRemplisPrefacturation, entete,
                             anomalies, {});
}

} // namespace pyl
