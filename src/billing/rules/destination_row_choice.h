// The row of the teletransmission destination table that carries an invoice: the first row of
// the establishment (field 1, upper-cased, is ExtensionCible) whose régime list (field 3) holds
// the tiers-payant, whose sections (field 2, when not empty) hold the section and whose funds
// (field 5) hold the caisse. A row whose type code (field 20) reads 1 takes every caisse when
// its kind (field 4) is "2", and at the site TIMBRAZ any caisse from 880 to 899. Codes compare
// by numeric value. The scheme code is field 20 of the last row examined whose régime list
// holds the tiers-payant, chosen or not. The table's rows are as its loader leaves them (fields
// 2, 3, 5 and 20 as code lists).
#pragma once

#include "platform/text/windows1252.h"
#include "records/destination_table.h"

#include <string>
#include <string_view>

namespace pyl {

inline constexpr std::string_view kMessageNatureTeletrans =
    "Fichier définition télétransmission non correct zone type CMPP ou HJ indiquer 1 ou 2"_w;

struct FactureTeletrans {
    int tiersPayant = 0;
    int caisse = 0;
    int section = 0; // of the act that opens the invoice
    std::string ExtensionCible;
    std::string CodeSite;
};

struct ChoixTeletrans {
    int ligne = 0; // 0: no row; the invoice's own régime and caisse serve
    // Field 9 of the row; without a row the invoice's caisse as three digits.
    std::string caisseDestinataire;
    std::string codeRegime; // field 20 as it stands; empty when no row holds the tiers-payant
    // The chosen row's kind is neither "1" nor "2": kMessageNatureTeletrans, all files closed,
    // the program ends.
    bool natureInvalide = false;
    bool operator==(const ChoixTeletrans&) const = default;
};

ChoixTeletrans ChoixLigneTeletrans(const TableTeletrans& table, const FactureTeletrans& facture);

} // namespace pyl
