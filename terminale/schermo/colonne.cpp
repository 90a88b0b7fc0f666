// The column the output has reached on a terminal, wrapping at the right
// margin included.

#include "terminale/schermo/colonne.h"

#include <algorithm>

#include "terminale/tastiera/tasto.h"
#include "testo/larghezza.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// The printable character at testo[i]: how many bytes and columns it
// takes (a byte that is not UTF-8, one and one).
struct Carattere {
  std::size_t byte;
  std::size_t colonne;
};
Carattere carattereA(std::string_view testo, std::size_t i) {
  char32_t c = 0;
  const std::size_t n = utf8::carattere(testo, i, c);
  return n == 0 ? Carattere{1, 1} : Carattere{n, unicode::larghezza(c)};
}

}  // namespace

Posizione posizioneDopo(std::string_view testo, std::size_t colonne,
                        std::vector<std::size_t>* inizi, std::size_t tabulazione) {
  tabulazione = std::max<std::size_t>(tabulazione, 1);
  Posizione p{0, 0};
  // A row that CR, LF or the cursor's home begins: counted from 0 again.
  const auto daCapo = [&](std::size_t da) {
    p = {0, 0};
    if (inizi != nullptr) {
      inizi->assign(1, da);
    }
  };
  daCapo(0);
  std::size_t i = 0;
  while (i < testo.size()) {
    const unsigned char b = utf8::byteA(testo, i);
    std::size_t n = 1;
    if (b == 0x1b) {
      // A sequence moves no column but the cursor's home (clearing).
      n = tasto::lunghezza(testo.substr(i));
      n = n == 0 ? testo.size() - i : n;
      if (testo[i + n - 1] == 'H') {
        daCapo(i + n);
      }
    } else if (b == '\r' || b == '\n') {
      daCapo(i + 1);
    } else if (b == '\t') {
      p.colonna =
          std::min(colonne - 1, (std::min(p.colonna, colonne - 1) / tabulazione + 1) * tabulazione);
    } else if (b >= 0x20) {
      const Carattere c = carattereA(testo, i);
      n = c.byte;
      if (p.colonna + c.colonne > colonne) {
        p = {p.riga + 1, 0};
        if (inizi != nullptr) {
          inizi->push_back(i);
        }
      }
      p.colonna += c.colonne;
    }
    i += n;
  }
  return p;
}

}  // namespace terminale
