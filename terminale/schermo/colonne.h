// Where text leaves the cursor on a terminal: the row and column after a
// run of text, wrapping at the right margin included.

#ifndef PERSONALE_TERMINALE_SCHERMO_COLONNE_H_
#define PERSONALE_TERMINALE_SCHERMO_COLONNE_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace terminale {

// The terminal's size: its columns and rows.
struct Misura {
  std::size_t colonne;
  std::size_t righe;
  friend bool operator==(const Misura&, const Misura&) = default;
};

// Where the cursor stands once `testo` has been written from the start of a
// row on a terminal `colonne` wide: its column, from 0 to `colonne`, and
// how many rows below the start of the text's last line (a row that CR, LF
// or the cursor's home begins) it has wrapped onto. A column of `colonne`
// means that the row is full and the next character starts a new one.
// Tabs stop every `tabulazione` columns (eight, unless the terminal says
// otherwise); escape sequences take no room, but the
// cursor's home (ESC [ H, which clearing begins with) and CR and LF go back
// to column 0.
// When `inizi` is given, it gets the byte each of those rows starts at,
// from the last line's start on.
struct Posizione {
  std::size_t riga;
  std::size_t colonna;
};
[[nodiscard]] Posizione posizioneDopo(std::string_view testo, std::size_t colonne,
                                      std::vector<std::size_t>* inizi = nullptr,
                                      std::size_t tabulazione = 8);

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMO_COLONNE_H_
