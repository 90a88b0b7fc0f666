// The columns a character takes on a terminal.

#include "testo/larghezza.h"

#include <algorithm>
#include <array>
#include <utility>

namespace unicode {
namespace {

using Intervallo = std::pair<char32_t, char32_t>;

// Combining marks and zero-width characters: drawn over the cell before them.
constexpr std::array<Intervallo, 12> kSenzaLarghezza{{
    {0x0300, 0x036F},
    {0x0483, 0x0489},
    {0x0591, 0x05BD},
    {0x0610, 0x061A},
    {0x064B, 0x065F},
    {0x1AB0, 0x1AFF},
    {0x1DC0, 0x1DFF},
    {0x200B, 0x200F},
    {0x20D0, 0x20FF},
    {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF},
}};

// Wide East Asian letters and emoji: two cells each.
constexpr std::array<Intervallo, 16> kLarghi{{
    {0x1100, 0x115F},
    {0x231A, 0x231B},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
}};

template <std::size_t N>
bool in(const std::array<Intervallo, N>& intervalli, char32_t c) {
  return std::any_of(intervalli.begin(), intervalli.end(),
                     [c](const Intervallo& i) { return c >= i.first && c <= i.second; });
}

}  // namespace

std::size_t larghezza(char32_t carattere) {
  if (in(kSenzaLarghezza, carattere)) {
    return 0;
  }
  return in(kLarghi, carattere) ? 2 : 1;
}

}  // namespace unicode
