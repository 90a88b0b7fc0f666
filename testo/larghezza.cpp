// The columns a character takes on a terminal, from the table generated
// from Unicode's data (unicode_dati.h, by genera_unicode.py).

#include "testo/larghezza.h"

#include <algorithm>

#include "testo/lettere.h"
#include "testo/unicode_dati.h"
#include "testo/utf8.h"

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

bool assegnato(char32_t carattere) { return !in(dati::kNonAssegnati, carattere); }

bool recente(char32_t carattere) { return in(dati::kRecenti, carattere); }

ColonneLettera ColonneLettera::di(std::string_view lettera) {
  ColonneLettera colonne;
  for (std::size_t i = 0; i < lettera.size();) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(lettera, i, c);
    colonne.aggiungi(n > 0 ? c : U'\uFFFD');
    i += n > 0 ? n : 1;
  }
  return colonne;
}

void ColonneLettera::aggiungi(char32_t c) {
  constexpr char32_t kZwj = 0x200D;
  constexpr char32_t kVs15 = 0xFE0E;
  constexpr char32_t kVs16 = 0xFE0F;
  const std::size_t colonne = larghezza(c);
  totale += colonne;
  if (colonne > 0 && !conPrima) {
    prima = colonne;
    conPrima = true;
  }
  const Classe k = classe(c);
  const bool pelle = c >= 0x1F3FB && c <= 0x1F3FF;
  // What a terminal may not know: drawn in two columns, one or none.
  const bool nonAssegnato = c >= 0x80 && (!assegnato(c) || recente(c));
  regionali += k == Classe::regionale ? 1 : 0;
  conZwj = conZwj || c == kZwj;
  testo = testo || c == kVs15;
  emoji = emoji || c == kVs16;
  altro =
      altro || pelle || nonAssegnato || k == Classe::v || k == Classe::t || k == Classe::prefisso;
  // What a terminal may give a column of its own.
  const bool forseUnaColonna =
      k == Classe::prefisso || k == Classe::v || k == Classe::t || nonAssegnato;
  // A regional indicator: two columns in some terminals, each.
  const std::size_t piuLargo = k == Classe::regionale ? 2 : (forseUnaColonna ? 1 : 0);
  piuLarga += std::max(colonne, piuLargo);
}

bool ColonneLettera::incerta() const { return regionali > 0 || conZwj || testo || emoji || altro; }

std::size_t ColonneLettera::massima() const { return std::max<std::size_t>(piuLarga, 2); }

std::size_t ColonneLettera::grafema() const {
  if (regionali > 0 || emoji) {
    return 2;
  }
  if (testo) {
    return 1;
  }
  return conPrima ? prima : (altro ? 1 : 0);
}

}  // namespace unicode
