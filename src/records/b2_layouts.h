// The seven B2 record layouts (128-character records, no separators) as the program holds them:
// one definition text per slot, a run of "name,type,length," triples, parsed into field tables
// (fields numbered from 1; type 1 character, left-justified and blank-filled; type 2 numeric,
// right-justified and zero-filled). Lengths count bytes (Windows-1252), so an accented name
// takes one byte a letter. Parsing reports a slot whose lengths do not total 128 as a message
// for the caller to show and goes on; records of the wrong length are the composer's callers'
// concern. A definition of more than 99 fields, a type or length past 16 bits, or a negative
// length is a fault of the program text: std::length_error, std::out_of_range,
// std::invalid_argument. A slot outside 0 to 6 or a field outside 1 to 99 is std::out_of_range.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pyl {

inline constexpr int kModelesB2 = 7;
inline constexpr int kChampsB2 = 99;
inline constexpr std::size_t kLongueurEnregistrementB2 = 128;

enum TypeChampB2 : std::int16_t { ChampCaractere = 1, ChampNumerique = 2 };

using DefinitionsB2 = std::array<std::string_view, kModelesB2>;

// The definitions of slots 0 to 6: record types "000", "1", "2", "3", "5", "6", "999".
extern const DefinitionsB2 ModelesB2;

// The field tables, indexed [slot][field], fields 1 to NombreChampsB2[slot] (index 0 unused).
struct ChampsB2 {
    std::array<std::array<std::string, kChampsB2 + 1>, kModelesB2> NomsChampsB2;
    std::array<std::array<std::int16_t, kChampsB2 + 1>, kModelesB2> TypesChampsB2{};
    std::array<std::array<std::int16_t, kChampsB2 + 1>, kModelesB2> LongueursChampsB2{};
    std::array<std::int16_t, kModelesB2> NombreChampsB2{};
};

// Rebuilds the tables from the definitions; returns, in slot order, the message of each slot
// whose lengths do not total 128: "ERREUR DE LONGUEUR " then the slot and the total, each
// with its leading blank ("ERREUR DE LONGUEUR  3 127"), to be shown with an OK button.
std::vector<std::string> ChargeModelesB2(ChampsB2& champs,
                                         const DefinitionsB2& definitions = ModelesB2);

// The values of the record being assembled, fields 1 to 99; an index outside is
// std::out_of_range. Numbers go in as plain digits with their sign ("5", "-12"), never with the
// leading blank of a number joined into a message.
class ValeursChampsB2 {
  public:
    ValeursChampsB2() = default;
    ValeursChampsB2(const ValeursChampsB2& autre) { *this = autre; }
    ValeursChampsB2(ValeursChampsB2&& autre) noexcept { *this = std::move(autre); }
    ValeursChampsB2& operator=(const ValeursChampsB2& autre);
    ValeursChampsB2& operator=(ValeursChampsB2&& autre) noexcept;

    std::string& operator[](int champ) {
        const int f = verifie(champ);
        if (f > dernier_) dernier_ = f;
        return valeurs_[std::size_t(f)];
    }
    const std::string& operator[](int champ) const { return valeurs_[std::size_t(verifie(champ))]; }
    void nombre(int champ, std::int64_t valeur);
    void effacer();

  private:
    static int verifie(int champ);
    // A record uses its first fields only: every value past dernier_ is empty, so copies and
    // moves stop there.
    int dernier_ = 0;
    std::array<std::string, kChampsB2 + 1> valeurs_;
};

// Pads every value of fields 1 to NombreChampsB2[slot] to its field, leaves the padded values
// in `valeurs` (writers copy fields of one record into the next), and returns them joined.
// Character fields keep the first `length` bytes of the value and blanks after it; numeric
// fields keep the last `length` bytes of zeros then the value, whatever the value holds
// ("-12" in 5 gives "00-12"). Any type other than 2 is padded as character. The caller checks
// the 128 bytes.
std::string ComposeEnregistrementB2(const ChampsB2& champs, int slot, ValeursChampsB2& valeurs);

// The slot of a stored record by its first character ("0", "1", "2", "3", "5", "6", "9").
std::optional<int> modeleEnregistrementB2(std::string_view enregistrement);

// Field f of a record of the slot: from one byte after the lengths of fields 1 to f-1, as long
// as its length; what lies past the record's end comes out short or empty.
ValeursChampsB2 DecoupeEnregistrementB2(const ChampsB2& champs, int slot,
                                        std::string_view enregistrement);

} // namespace pyl
