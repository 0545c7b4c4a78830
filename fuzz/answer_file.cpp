// The parameter dialog's answer files, read from the workstation folder on drive D.
#include "shell/answer_file.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pyl::fuzz::ecrire("basic/PRE.CMP", pyl::fuzz::texte(data, size));
    auto valeurs = pyl::lireFichierReponses("D:\\basic\\PRE.CMP");
    // What was read writes back unless a value is too long for its length field.
    try {
        pyl::contenuFichierReponses(valeurs);
    } catch (const std::length_error&) {
    }
    return 0;
}
