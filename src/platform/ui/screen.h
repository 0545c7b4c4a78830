// The screen as the program sees it: its size in twips and the twips of one pixel. The layout
// factors of every window come from it: EchelleLargeur = width / 9600 and EchelleHauteur =
// height / 7200, both 1 on a 640 x 480 screen at 15 twips a pixel.
#pragma once

namespace pyl {

struct Screen {
    double width = 9600; // twips
    double height = 7200;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;

    double echelleLargeur() const { return width / 9600; }
    double echelleHauteur() const { return height / 7200; }
};

} // namespace pyl
