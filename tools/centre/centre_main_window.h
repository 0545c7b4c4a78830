// The files of the main window that an installation keeps beside the program, as pictures and
// tables of our own: the backgrounds fond640.jpg to fond1280.jpg, the working area's
// boutfond.jpg, the banner bandeau2.bmp, the tile pictures bgup*.jpg (a colour and a caption of
// their own each, so the tiles tell apart on screen) and the field masks masque.QBT. The .jpg
// files are real baseline JPEG pictures, written here without any picture library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pyl::test {

// Pixels as &H00bbggrr values, row after row from the top.
struct ImageRgb {
    int largeur = 0, hauteur = 0;
    std::vector<std::uint32_t> pixels;

    ImageRgb(int largeur, int hauteur, std::uint32_t fond);
    void rectangle(int x, int y, int l, int h, std::uint32_t couleur);
    // Capitals, digits, blank and "-" in a 5 x 7 font, each dot `echelle` pixels wide.
    void texte(int x, int y, std::string_view texte, std::uint32_t couleur, int echelle);
};

// A baseline JPEG file of the picture (no subsampling, fine quantisation).
std::string imageJpeg(const ImageRgb& image);

// One record of the masks table: the page and the two halves of the tag.
struct RubriqueMasque {
    std::string page;
    std::string debut;
    std::string fin;
};
// The masks table with its 16 cells a record, the unused ones empty.
std::string tableMasques(const std::vector<RubriqueMasque>& rubriques);

// The tile pictures' names, in tile order (tile 8 has none).
extern const std::vector<std::string> kImagesTuiles;

// Writes every picture and the masks file (a few tags of each page) into the folder.
void ecrireFichiersFenetrePrincipale(const std::filesystem::path& dossierProgramme);

class Centre;
struct DescriptionDestination;
// <racine of target k>\test199.<extension>, the file every tile click opens; its content is not
// read.
void ecrireTest199(const Centre& centre, std::size_t indexCible, const std::string& extension);

// Target k of a centre already written, made ready for the main window's load and its tiles: the
// demonstration tables, a destination table of one row and test199 (extension: the target's).
void preparerCibleFenetrePrincipale(const Centre& centre, std::size_t indexCible,
                                    const DescriptionDestination& destination,
                                    const std::string& extension);

} // namespace pyl::test
