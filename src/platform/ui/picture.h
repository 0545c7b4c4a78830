// A picture as the models hold it: the host file and its size in twips, so that a picture box
// or an image that sizes itself to its picture has that size without any widget. The size
// comes from the file's own header: .bmp, .jpg and .gif in pixels (times the screen's twips per
// pixel), a placeable .wmf from its bounds and units per inch (a .wmf without that header has
// no size of its own: 0 x 0). Loading a missing file is error 53, a file that is none of these
// pictures error 481 (invalid picture), both FileError carrying the path.
#pragma once

#include <filesystem>

namespace pyl {

inline constexpr int ErreurImageIncorrecte = 481;

struct Picture {
    std::filesystem::path path; // empty: no picture
    double width = 0;           // twips
    double height = 0;
    bool empty() const { return path.empty(); }
    bool operator==(const Picture&) const = default;
};

Picture loadPicture(const std::filesystem::path& file, double twipsPerPixelX = 15,
                    double twipsPerPixelY = 15);

} // namespace pyl
