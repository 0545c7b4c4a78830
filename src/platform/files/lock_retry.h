// Retry of a statement that meets a lock held by another workstation (error 70): the caller's
// warning is shown (it returns once the user acknowledges it), then the statement runs again.
// After kEssaisVerrou tries in a row the error goes on as any other: the warning comes before
// each new try only, so the last failure is not announced as a retry. The statement must be
// whole (open and lock together), so that a retry opens the file anew.
#pragma once

#include "platform/files/file_error.h"

#include <functional>
#include <utility>

namespace pyl {

inline constexpr int kEssaisVerrou = 10;

// Shown once per retry when another workstation holds the file.
using AvertissementVerrou = std::function<void(const FileError&)>;

template <class Instruction>
decltype(auto) reessayerSiVerrouille(Instruction&& instruction, const AvertissementVerrou& avertir,
                                     int essais = kEssaisVerrou) {
    for (int essai = 1;; ++essai) {
        try {
            return instruction();
        } catch (const FileError& e) {
            if (e.numero() != ErreurVerrou || essai >= essais) throw;
            avertir(e);
        }
    }
}

} // namespace pyl
