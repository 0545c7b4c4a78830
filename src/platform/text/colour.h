// The one colour type of forms, grids, printers and the desktop: a Windows colour value
// &H00bbggrr (red in the low byte). A value with its high bit set names a system colour
// (&H8000000F the button face), which only the renderer resolves.
#pragma once

#include <cstdint>

namespace pyl {

using Colour = std::uint32_t;

} // namespace pyl
