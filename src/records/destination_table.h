// The teletransmission destination table: one row per destination of the centre's
// establishments, fields 0 to 30 as text, rows numbered from 1. It is read from the grid file
// <CheminDonnees>\tables\qertrans.<ExtensionTables> (tab text, one title row; cells as they
// stand) when that file holds anything, else from <CheminDonnees>\tables\NEWTRANS.qbt (a
// length-prefixed table of rows and columns, created empty when missing; cells trimmed and
// upper-cased). Grid rows whose establishment code (field 1) is empty are removed and the file
// rewritten once, atomically and under its lock; when the file cannot be rewritten (locked, no
// access) or still holds such rows when read again, they are left out in memory only. Fields 2, 3,
// 20 (2 characters) and 5 (3 characters) become code lists after the load. Columns past 30 are not
// kept; grid rows past 99 are kept and the writers that cannot take them refuse, while a
// NEWTRANS.qbt announcing more than 99 rows is refused before its rows are read. File errors
// are FileError, for the caller's handler.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "records/login_context.h"

namespace pyl {

inline constexpr int kChampsTeletrans = 31;
inline constexpr int kLignesTeletrans = 99; // what the table has room for

using DestinataireTeletransmission = std::array<std::string, kChampsTeletrans>;

class TableTeletrans {
  public:
    std::vector<DestinataireTeletransmission> lignes; // row r is lignes[r - 1]

    int NombreTeletrans() const { return int(lignes.size()); }
    // Field c (0 to 30) of row r (1 to NombreTeletrans); outside is std::out_of_range.
    const std::string& operator()(int ligne, int champ) const;
};

// Why a load refused the table; the shell words the message and ends the program.
enum class RefusTeletrans {
    Aucun,
    TableVide,      // no grid file (or an empty one) and an empty NEWTRANS.qbt
    NatureInvalide, // a row with an emitter whose kind (field 4) is neither "1" nor "2"
    TropDeLignes,   // NEWTRANS.qbt announces more rows than the table holds
};

struct ChargementTeletrans {
    TableTeletrans table; // complete only when refus is Aucun
    RefusTeletrans refus = RefusTeletrans::Aucun;
    std::string chemin; // the file refused, for TropDeLignes
};

ChargementTeletrans lireTableTeletrans(const ContexteConnexion& connexion);

// "<CheminDonnees>\tables\qertrans.<ExtensionTables>" and "<CheminDonnees>\tables\NEWTRANS.qbt".
std::string cheminGrilleTeletrans(const ContexteConnexion& connexion);
std::string cheminNewtrans(const ContexteConnexion& connexion);

// A field as a list of fixed-width codes: every run of digits, ended by any character that is
// neither a digit nor a blank or control character, right-aligned in `largeur` blanks and cut to
// its last `largeur` digits; blanks and control characters are skipped; the field's end ends a
// run too, so an empty field gives one empty code. "1,2,10" in 2 gives " 1 210".
std::string listeCodes(std::string_view champ, std::size_t largeur);

// The codes of a list, cut from the left every `largeur` characters.
std::vector<std::string> codesDeListe(std::string_view liste, std::size_t largeur);

} // namespace pyl
