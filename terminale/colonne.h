// Where text leaves the cursor on a terminal: the column after a run of
// text, wrapping at the right margin included.

#ifndef PERSONALE_TERMINALE_COLONNE_H_
#define PERSONALE_TERMINALE_COLONNE_H_

#include <cstddef>
#include <string_view>

namespace terminale {

// The column, from 0 to `colonne`, where the cursor stands once `testo` has
// been written from the start of a line on a terminal `colonne` wide. A
// result of `colonne` means that the line is full and the next character
// starts a new one. Tabs stop every eight columns; escape sequences take no
// room, but the cursor's home (ESC [ H, which clearing begins with) and CR
// and LF go back to column 0.
[[nodiscard]] std::size_t colonnaDopo(std::string_view testo, std::size_t colonne);

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_COLONNE_H_
