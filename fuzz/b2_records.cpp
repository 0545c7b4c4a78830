// B2 records: layout definitions parsed into field tables (the input cut into seven definitions
// at each '\n'), and records cut into fields by the program's own layouts.
#include "fuzz_support.h"
#include "records/b2_layouts.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto entree = pyl::fuzz::texte(data, size);

    static const pyl::ChampsB2 modeles = [] {
        pyl::ChampsB2 c;
        pyl::ChargeModelesB2(c);
        return c;
    }();
    if (auto slot = pyl::modeleEnregistrementB2(entree)) {
        auto valeurs = pyl::DecoupeEnregistrementB2(modeles, *slot, entree);
        pyl::ComposeEnregistrementB2(modeles, *slot, valeurs);
    }

    pyl::DefinitionsB2 definitions{};
    auto reste = entree;
    for (auto& d : definitions) std::tie(d, reste) = pyl::fuzz::couper(reste, '\n');
    pyl::ChampsB2 champs;
    try {
        pyl::ChargeModelesB2(champs, definitions);
        for (int slot = 0; slot < pyl::kModelesB2; ++slot) {
            auto valeurs = pyl::DecoupeEnregistrementB2(champs, slot, reste);
            pyl::ComposeEnregistrementB2(champs, slot, valeurs);
        }
    } catch (const std::length_error&) {
        return 0; // faults of a program text (a negative length among them), as its header says
    } catch (const std::out_of_range&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    return 0;
}
