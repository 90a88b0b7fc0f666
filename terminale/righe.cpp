// The rows of a question's line.

#include "terminale/righe.h"

#include <algorithm>

#include "testo/larghezza.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// The character at testo[i]: its length (at least 1) and its columns.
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

void Righe::imposta(Misure misure) {
  inizio = misure.colonnaIniziale;
  larghezza = std::max<std::size_t>(misure.colonne, 1);
  notoFino = 0;
  noto = {0, inizio};
}

void Righe::cambiatoDa(std::size_t da) {
  if (da < notoFino) {
    notoFino = 0;
    noto = {0, inizio};
  }
}

Punto Righe::fine(std::string_view testo, std::size_t indice) const {
  if (indice < notoFino) {
    notoFino = 0;
    noto = {0, inizio};
  }
  Punto p = noto;
  for (std::size_t i = notoFino; i < indice;) {
    const Carattere c = carattereA(testo, i);
    if (c.colonne > 0 && p.colonna > 0 && p.colonna + c.colonne > larghezza) {
      p = {p.riga + 1, 0};
    }
    p.colonna += c.colonne;
    i += c.byte;
  }
  notoFino = indice;
  noto = p;
  return p;
}

Punto Righe::cella(std::string_view testo, std::size_t indice) const {
  const Punto p = fine(testo, indice);
  const std::size_t colonne =
      indice < testo.size() ? std::max<std::size_t>(carattereA(testo, indice).colonne, 1) : 1;
  return p.colonna > 0 && p.colonna + colonne > larghezza ? Punto{p.riga + 1, 0} : p;
}

std::size_t Righe::lettera(std::string_view testo, std::size_t indice) {
  while (indice < testo.size() && indice > 0 && carattereA(testo, indice).colonne == 0) {
    // Back to the start of the character before.
    --indice;
    while (indice > 0 && (static_cast<unsigned char>(testo[indice]) & 0xC0U) == 0x80) {
      --indice;
    }
  }
  return indice;
}

std::size_t Righe::cellaPrima(std::string_view testo, std::size_t indice) {
  if (indice == 0) {
    return 0;
  }
  // Back to the start of the character before.
  --indice;
  while (indice > 0 && (static_cast<unsigned char>(testo[indice]) & 0xC0U) == 0x80) {
    --indice;
  }
  return lettera(testo, indice);
}

Punto Righe::scrivi(std::string_view testo, std::size_t da, std::string& schermo) const {
  Punto p = fine(testo, da);
  // The row before full: the cursor already stands on the next one.
  bool aCapo = p.colonna >= larghezza;
  std::size_t daScrivere = da;
  for (std::size_t i = da; i < testo.size();) {
    const Carattere c = carattereA(testo, i);
    if (c.colonne > 0 && p.colonna > 0 && p.colonna + c.colonne > larghezza) {
      // It does not fit: the row ends here, cleared of what an older line
      // left after its last letter.
      schermo.append(testo, daScrivere, i - daScrivere);
      daScrivere = i;
      if (p.colonna < larghezza) {
        schermo += "\x1b[K";
      }
      if (!aCapo) {
        schermo += "\n";
      }
      p = {p.riga + 1, 0};
    }
    aCapo = false;
    p.colonna += c.colonne;
    i += c.byte;
  }
  schermo.append(testo, daScrivere, testo.size() - daScrivere);
  notoFino = testo.size();
  noto = p;
  if (p.colonna >= larghezza) {
    // A full last row: the cursor is taken to the next one.
    if (!aCapo) {
      schermo += "\n";
    }
    return {p.riga + 1, 0};
  }
  return p;
}

}  // namespace terminale
