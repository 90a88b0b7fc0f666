// The column the output has reached on a terminal, wrapping at the right
// margin included.

#include "terminale/colonne.h"

#include <algorithm>

#include "terminale/tasto.h"
#include "testo/larghezza.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// Cast to unsigned so that bytes from 0x80 up compare above 0x20, not as negative.
unsigned char byteA(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

}  // namespace

Posizione posizioneDopo(std::string_view testo, std::size_t colonne,
                        std::vector<std::size_t>* inizi, std::size_t tabulazione) {
  // A tab width of 0 would divide by zero below.
  tabulazione = std::max<std::size_t>(tabulazione, 1);
  std::size_t riga = 0;
  std::size_t colonna = 0;
  std::size_t i = 0;
  const auto daCapo = [&](std::size_t da) {
    riga = 0;
    colonna = 0;
    if (inizi != nullptr) {
      inizi->assign(1, da);
    }
  };
  daCapo(0);
  while (i < testo.size()) {
    const unsigned char b = byteA(testo, i);
    if (b == 0x1b) {
      // A sequence moves no column but the cursor's home (clearing).
      std::size_t n = tasto::lunghezza(testo.substr(i));
      // A length of 0 makes the sequence take the rest of the text.
      n = n == 0 ? testo.size() - i : n;
      if (testo[i + n - 1] == 'H') {
        daCapo(i + n);
      }
      i += n;
      continue;
    }
    if (b == '\r' || b == '\n') {
      daCapo(i + 1);
    } else if (b == '\t') {
      // Next multiple of the tab width, kept on the last column: with 80 columns and width 8,
      // column 13 goes to 16, column 79 stays 79.
      colonna =
          std::min(colonne - 1, (std::min(colonna, colonne - 1) / tabulazione + 1) * tabulazione);
    } else if (b >= 0x20) {
      char32_t c = 0;
      const std::size_t n = utf8::carattere(testo, i, c);
      // A byte that is not UTF-8 takes one column.
      const std::size_t w = n == 0 ? 1 : unicode::larghezza(c);
      // A character that does not fit moves whole to a new row: with 10 columns, width 2 at column
      // 9 wraps.
      if (colonna + w > colonne) {
        ++riga;
        colonna = 0;
        if (inizi != nullptr) {
          inizi->push_back(i);
        }
      }
      colonna += w;
      i += n == 0 ? 1 : n;
      continue;
    }
    // Other control bytes take no room.
    ++i;
  }
  return {riga, colonna};
}

}  // namespace terminale
