// Destination tables for a centre written by the centre builder: the grid file
// qertrans.<extension> (tab text, a title row, CR LF, as the suite's identity-sheet program
// writes it) or NEWTRANS.qbt (a length-prefixed table of rows and columns), in the tables folder
// of a target's data root. Rows are stated by what their fields mean; any other field by number.
// Text is Windows-1252, written as given (no trimming, no code lists).
//
//     ecrireGrilleTeletrans(centre, 0, {{.emetteur = "750000001", .etablissement = "CMP",
//                                        .regimes = "1,2", .nature = "1", .caisses = "751"}});
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "centre/centre_builder.h"

namespace pyl::test {

inline constexpr int kColonnesTeletrans = 28;

struct DescriptionDestination {
    std::string emetteur;              // 0: FINESS of the emitting establishment
    std::string etablissement;         // 1: the target's extension
    std::string sections;              // 2
    std::string regimes;               // 3: grands régimes
    std::string nature;                // 4: "1" CMPP, "2" other kinds
    std::string caisses;               // 5
    std::string caisseDestination;     // 9
    std::string origine;               // 10: lot header field 3 "ORIGINE"
    std::string categorie;             // 11: lot header field 6 "CATEGORIE "
    std::string statut;                // 12: lot header field 7 "STATUT JURID "
    std::string tarif;                 // 13: lot header field 8 "MF TARIF (MT) "
    std::string nom;                   // 14: establishment name
    std::string prefixe;               // 15: destination prefix
    std::string dossierTransmission;   // 16
    std::string typeDestination;       // 20
    std::map<int, std::string> autres; // any field by number, over the named ones

    // Fields 0 to nombre - 1.
    std::vector<std::string> champs(int nombre = kColonnesTeletrans) const;
};

// The one row the main-window tests and the billing benchmark start from: FINESS 750000001,
// establishment CMP, section 1, régime 1, kind "1", fund 751, destination fund 752.
inline const DescriptionDestination kDestinationCentreNord{.emetteur = "750000001",
                                                           .etablissement = "CMP",
                                                           .sections = "1",
                                                           .regimes = "1",
                                                           .nature = "1",
                                                           .caisses = "751",
                                                           .caisseDestination = "752"};

// The one CMPP row of the demo and scenario centres: FINESS 750000001, establishment CMP,
// section 1, régimes 1, 2 and 3, fund 751, kind "1", under the name given.
DescriptionDestination destinationDeDemonstration(std::string nom);

// <racine of target k>\tables\qertrans.<extension>: the title row, then one line per row.
// The tables folder is created when missing.
void ecrireGrilleTeletrans(const Centre& centre, std::size_t indexCible,
                           const std::vector<DescriptionDestination>& lignes,
                           const std::string& extension = "QBT");
// The exact bytes of the grid file, for a fixture the descriptions cannot state.
void ecrireGrilleTeletransBrute(const Centre& centre, std::size_t indexCible,
                                const std::string& octets, const std::string& extension = "QBT");
// <racine of target k>\tables\NEWTRANS.qbt, `colonnes` fields per row.
void ecrireNewtrans(const Centre& centre, std::size_t indexCible,
                    const std::vector<DescriptionDestination>& lignes,
                    int colonnes = kColonnesTeletrans);

// The title row of the grid file: "Champ 0" to "Champ 27".
std::string titreGrilleTeletrans(int colonnes = kColonnesTeletrans);

} // namespace pyl::test
