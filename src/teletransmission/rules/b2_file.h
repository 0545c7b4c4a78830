// The B2 files of a cycle, as rules: the check of every destination row of the establishment
// before anything is written, the name and folders of a row's file, the bytes of that file from
// the row's invoices (FAC<cycle>-B records of 384 bytes, FAC<cycle>-C act lines and, in device
// mode, FAC<cycle>-S lines, 128 bytes each), the control pass over a file and the 64-byte
// FAC<cycle>-F entry. Every record goes through ComposeEnregistrementB2; numbers taken from the
// left-aligned zones of an invoice record (row, lot, destination fund) are trimmed first, so
// numeric fields are always zero-filled. Amounts are whole cents in 64 bits, read with their
// sign after the zeros ("00-12"). A record that cannot be built (wrong length, an act line or a
// device line missing from its file) is ErreurEnregistrementB2 carrying the message to show.
#pragma once

#include "records/data_paths.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/windows1252.h"
#include "records/b2_layouts.h"
#include "records/destination_table.h"

namespace pyl {

inline constexpr std::string_view kLettresFichiersB2 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
inline constexpr int kLignesFichiersB2 = 36; // one letter a row
inline constexpr int kTeletransEcrites = 99; // rows the writer takes
inline constexpr std::size_t kLongueurFactureB2 = 384;
inline constexpr std::size_t kLongueurCheminFacF = 30;
inline constexpr std::size_t kLongueurEntreeFacF = 64;

// The outside folders' prefix and the site code of the data root (records/data_paths.h).
using SiteDonneesB2 = PrefixeSite;

// What the writer takes from the job's answers and the login.
struct ParametresFichiersB2 {
    std::string CheminDonnees;
    std::string ExtensionCible;
    std::string NumeroCycle; // three digits
    std::string date;        // answer row 6, ddmmyyyy
    bool SeulementFJ = false;
};

// The header's destination type letters of field 20 read as a number: 1 "CT", 2 "MA", 3 "SR",
// 4 "CF", 5 "RP", 6 "EN", 8 "CM", 10 "CE", 91 to 99 "SM", anything else "ZZ".
std::string_view lettresTypeDestinataire(int code);

// One row of the work list form1.grille5 (12 columns) for an invoice record.
std::vector<std::string> ligneListeB2(std::string_view facture, std::string_view LettresSections);

// The file of a destination row that has invoices, as the check found it.
struct FichierB2Ligne {
    int rang = 0;
    char lettre = 0;
    std::string finess;                // the 9 digits of field 0
    std::string numeroDestinataire;    // "000000", field 15's first 5 bytes, field 9 trimmed
    std::string nomFichier;            // ExtensionCible, the cycle, "-", the letter
    std::string chemin;                // prefix, field 16 trimmed, "\", site, "\", name
    std::string cheminRelatif;         // the same without the prefix: FAC<cycle>-F's path
    std::vector<std::string> dossiers; // to create when missing, outermost first
    std::string cheminCopie;           // prefix, "ZANTREK\", field 0 trimmed, "\", name
    std::vector<std::string> dossiersCopie;
    std::vector<std::size_t> factures; // the row's invoices: indexes in the work list, in order
};

enum class RefusB2 {
    Aucun,
    TropDeLignes,       // more than 99 destination rows
    SansGroupe,         // an invoice with no group number (below 1)
    LigneInconnue,      // an invoice of a row that is not one of the establishment's
    CycleIncorrect,     // a cycle that is not three digits
    DateIncorrecte,     // the date answer is not a day of ddmmyyyy
    RacineSansVB,       // no "VB" in the data root: no prefix, no site
    SiteIncorrect,      // the site code is not a plain name (or empty)
    Finess,             // field 0 without exactly 9 digits
    NumeroDestinataire, // a destination number other than 14 bytes
    LettreAbsente,      // a row past the 36 that have a letter
    CheminTropLong,     // the path of FAC<cycle>-F past its 30 bytes
    NomIncorrect,       // field 16 or field 0 not a plain name (or empty)
};

struct ControleLignesB2 {
    RefusB2 refus = RefusB2::Aucun;
    int rang = 0;               // the row refused, 0 for a refusal of the whole run
    std::string message;        // the box's text
    std::string titre;          // the box's title when it has one ("flot_cmd78")
    bool avertissement = false; // warning icon
    SiteDonneesB2 site;
    std::vector<FichierB2Ligne> fichiers; // rows of the establishment with invoices, in row order
    std::vector<int> rangsSansFacture;    // rows of the establishment without any invoice
};

// Checks every row of the establishment (field 1 upper-cased equal to ExtensionCible
// upper-cased) that has invoices, and the run's own values, before anything is written; the
// first fault refuses the whole run. The invoices are FAC<cycle>-B's records in file order; an
// invoice belongs to the row its zone 50-52 names, wherever it stands; one without a row (0) goes
// into no file, one naming a row outside the establishment's would be lost and refuses the run.
ControleLignesB2 controleLignesB2(const TableTeletrans& table,
                                  const std::vector<std::string>& factures,
                                  const ParametresFichiersB2& parametres);

// The copy folders of a row, outermost first: ZANTREK, its field 0 folder, RSP and RSP\MSG under
// it. Empty when field 0 trimmed is not a plain name: nothing is made of such a row.
std::vector<std::string> dossiersCopieB2(const SiteDonneesB2& site,
                                         const DestinataireTeletransmission& ligne);

class ErreurEnregistrementB2 : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What one file is built from: the cycle's act lines and device lines (device mode when the
// latter is not empty).
struct LignesFichierB2 {
    std::string_view lignesC;
    std::string_view lignesS;
};

struct FichierB2 {
    std::string contenu;
    std::string codeDestination; // positions 1-5 of the last invoice written
    int enregistrements = 0;     // header and trailer included
    int lots = 0;
};

// The whole file of a checked row: 000, then per lot a 1, its invoices (2, their 3 lines each
// followed in device mode by its S line, 5) and a 6, then 999. A lot starts whenever an
// invoice's lot differs from the previous invoice's. `factures` is the whole work list.
FichierB2 composeFichierB2(const ChampsB2& champs, const DestinataireTeletransmission& ligne,
                           const FichierB2Ligne& fichier, const std::vector<std::string>& factures,
                           const LignesFichierB2& lignes, const ParametresFichiersB2& parametres);

// The control pass over a written file: the lot totals of its type 5 records against each
// type 6 record. lignes are the report's lines for form1.Text1; nonConforme (a length that is
// not a multiple of 128) comes with the box's text; ecart says a total differs.
struct ControleFichierB2 {
    bool nonConforme = false;
    std::string messageNonConforme;
    bool ecart = false;
    std::vector<std::string> lignes;
    bool correct() const { return !nonConforme && !ecart; }
};
ControleFichierB2 controleFichierB2(std::string_view contenu, std::string_view chemin);

// FAC<cycle>-F's entry of a file: the destination code (5), 3 blanks, the relative path
// left-aligned in 30, 24 blanks, the row left-aligned in 2.
std::string entreeFichierB2(std::string_view codeDestination, std::string_view cheminRelatif,
                            int rang);

// Report lines of form1.Text1: the separator after each row, the line of a row without invoices,
// and the closing lines (the count, then each file's path).
inline const std::string kSeparateurRapportB2(50, '-');
std::string ligneSansFactureB2(int rang);
std::vector<std::string> finRapportB2(const std::vector<std::string>& chemins);

} // namespace pyl
