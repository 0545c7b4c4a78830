// The centre's own tables for a centre written by the centre builder, in the tables folder of a
// target's data root: the codes table code.qbt, the identity sheet signal1.qbt, the price table
// in its old form signal2.<ext> and its grid form nsignal2.<ext>, the fund addresses newadr.<ext>
// (grid) and adresses.qbt (length-prefixed). Length-prefixed tables are written in the
// right-aligned notation, grids as tab text with CR LF after every line. Text is Windows-1252,
// written as given (no trimming). The tables folder is created when missing.
//
//     ecrireTablesCentre(centre, 0, tablesDeDemonstration());
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "centre/centre_builder.h"

namespace pyl::test {

struct CodeCentre {
    std::string type; // "ANN1" section, "BAN1" bank, "TPA1" third payer, "TYP1" act type
    std::string numero;
    std::string valeur;
};

// A row of the identity sheet: its label, then one value per section.
struct LigneFiche {
    std::string libelle;
    std::vector<std::string> sections;
};

// A price period: section, year, first and last day (ddmm), the daily price.
struct PeriodePrixCentre {
    std::string section, annee, premierJour, dernierJour, prix;
};

struct CaisseCentre {
    std::string regime, caisse, nom;
    std::array<std::string, 4> adresse;
    std::string compte; // the accounting account, newadr only
};

struct TablesCentreDescription {
    std::vector<CodeCentre> codes;
    std::vector<LigneFiche> fiche;
    std::vector<PeriodePrixCentre> prix; // written in both forms
    std::vector<CaisseCentre> caisses;   // written to newadr
};

std::filesystem::path dossierTables(const Centre& centre, std::size_t indexCible);

void ecrireCodes(const Centre& centre, std::size_t indexCible,
                 const std::vector<CodeCentre>& codes);
// The section count is that of the longest row; shorter rows get empty values.
void ecrireFicheSignaletique(const Centre& centre, std::size_t indexCible,
                             const std::vector<LigneFiche>& lignes);
void ecrirePrixAnciens(const Centre& centre, std::size_t indexCible,
                       const std::vector<PeriodePrixCentre>& periodes,
                       const std::string& extension = "QBT");
// An empty heading line, then one line of 5 cells per period.
void ecrirePrixGrille(const Centre& centre, std::size_t indexCible,
                      const std::vector<PeriodePrixCentre>& periodes,
                      const std::string& extension = "QBT");
// A heading line, then one line of 10 cells per fund (field k in cell k - 1).
void ecrireNouvellesAdresses(const Centre& centre, std::size_t indexCible,
                             const std::vector<CaisseCentre>& caisses,
                             const std::string& extension = "QBT");
// Fields 1 to 8 per fund.
void ecrireAdresses(const Centre& centre, std::size_t indexCible,
                    const std::vector<CaisseCentre>& caisses);
// The exact bytes of one file of the tables folder.
void ecrireTableBrute(const Centre& centre, std::size_t indexCible, const std::string& nom,
                      const std::string& octets);

void ecrireTablesCentre(const Centre& centre, std::size_t indexCible,
                        const TablesCentreDescription& tables);

// Two sections, a bank, third payers, act types, a sheet with every row the program reads,
// prices from 2024 to 2026 and a few funds: a centre with no site keyword.
TablesCentreDescription tablesDeDemonstration();

} // namespace pyl::test
