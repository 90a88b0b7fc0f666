// The columns a character takes on a terminal, from the table generated
// from Unicode's data (unicode_dati.h, by genera_unicode.py).

#include "testo/larghezza.h"

#include <algorithm>

#include "testo/unicode_dati.h"

namespace unicode {
namespace {

template <typename Tabella>
bool in(const Tabella& intervalli, char32_t c) {
  // The first run that ends at or after c: c is in it when it starts by c.
  const auto trovato =
      std::lower_bound(intervalli.begin(), intervalli.end(), c,
                       [](const auto& intervallo, char32_t x) { return intervallo.second < x; });
  return trovato != intervalli.end() && trovato->first <= c;
}

}  // namespace

std::size_t larghezza(char32_t carattere) {
  // Most text is ASCII: no search for it.
  if (carattere < 0x7F) {
    return carattere < 0x20 ? 0 : 1;
  }
  if (in(dati::kLarghezzaZero, carattere)) {
    return 0;
  }
  return in(dati::kLarghezzaDue, carattere) ? 2 : 1;
}

}  // namespace unicode
