// Grid archives (a ZIP file holding one tab-text member), read from a file of drive D.
#include "platform/grid/grid_archive.h"
#include "fuzz_support.h"
#include "platform/files/file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pyl::fuzz::ecrire("R12/zul00012.ABC", pyl::fuzz::texte(data, size));
    try {
        pyl::Grid grille;
        pyl::loadGridArchive(grille, "D:\\R12\\zul00012.ABC");
    } catch (const pyl::FileError&) {
    }
    return 0;
}
