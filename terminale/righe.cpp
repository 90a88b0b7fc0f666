// The rows of a question's line.

#include "terminale/righe.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

bool asciiStampabile(unsigned char b) { return b >= 0x20 && b < 0x7f; }

// How many bytes of testo[i, fino) from i on are printable ASCII, each a
// letter one column wide: looked at eight at a time, as most text is.
std::size_t corsaAscii(std::string_view testo, std::size_t i, std::size_t fino) {
  constexpr std::uint64_t kUno = 0x0101010101010101U;
  constexpr std::uint64_t kAlti = kUno * 0x80U;
  std::size_t j = i;
  while (fino - j >= sizeof(std::uint64_t)) {
    std::uint64_t x = 0;
    std::memcpy(&x, testo.data() + j, sizeof x);
    // A byte below 0x20, or above 0x7E: the test may be wrong only the
    // safe way, and the bytes are then looked at one by one.
    const std::uint64_t sotto = (x - kUno * 0x20U) & ~x & kAlti;
    const std::uint64_t sopra = ((x + kUno) | x) & kAlti;
    if ((sotto | sopra) != 0) {
      break;
    }
    j += sizeof x;
  }
  while (j < fino && asciiStampabile(static_cast<unsigned char>(testo[j]))) {
    ++j;
  }
  return j - i;
}

// Lays out testo[i, fino) from `p`, calling `nuovaRiga` with the byte each
// new row starts at, until row `rigaMassima` has its first letter. Returns
// where it stopped.
template <typename NuovaRiga>
std::size_t cammina(std::string_view testo, std::size_t i, std::size_t fino, Punto& p,
                    std::size_t larghezza, std::size_t rigaMassima, NuovaRiga nuovaRiga) {
  while (i < fino && p.riga < rigaMassima) {
    if (asciiStampabile(static_cast<unsigned char>(testo[i]))) {
      const std::size_t spazio = p.colonna < larghezza ? larghezza - p.colonna : 0;
      std::size_t finoA = fino;
      if (rigaMassima != Righe::kNessuna) {
        // Up to the first letter of row rigaMassima, and no further.
        finoA = std::min(fino, i + spazio + (rigaMassima - p.riga - 1) * larghezza + 1);
      }
      const std::size_t n = corsaAscii(testo, i, finoA);
      const std::size_t qui = std::min(n, spazio);
      p.colonna += qui;
      for (std::size_t s = i + qui; s < i + n; s += larghezza) {
        ++p.riga;
        nuovaRiga(s);
        p.colonna = std::min(larghezza, i + n - s);
      }
      i += n;
      continue;
    }
    const Carattere c = carattereA(testo, i);
    if (c.colonne > 0 && p.colonna > 0 && p.colonna + c.colonne > larghezza) {
      p = {p.riga + 1, 0};
      nuovaRiga(i);
    }
    p.colonna += c.colonne;
    i += c.byte;
  }
  return i;
}

}  // namespace

void Righe::imposta(Misure misure) {
  inizio = misure.colonnaIniziale;
  larghezza = std::max<std::size_t>(misure.colonne, 1);
  inizi.assign(1, 0);
  notoFino = 0;
  noto = {0, inizio};
}

void Righe::cambiatoDa(std::size_t da) {
  if (da >= notoFino) {
    return;
  }
  // Back to the last row that starts before the change: the letters
  // before it, and its first, are as they were.
  const auto dopo = std::lower_bound(inizi.begin(), inizi.end(), da);
  const std::size_t riga = da == 0 ? 0 : static_cast<std::size_t>(dopo - inizi.begin()) - 1;
  inizi.resize(riga + 1);
  if (riga == 0) {
    notoFino = 0;
    noto = {0, inizio};
    return;
  }
  // Kept at the row's start, before its first letter (fine() knows that
  // testo[0, that start) ends on the row before).
  notoFino = inizi[riga];
  noto = {riga, 0};
}

void Righe::avanza(std::string_view testo, std::size_t fino, std::size_t riga) const {
  notoFino = cammina(testo, notoFino, fino, noto, larghezza, riga,
                     [this](std::size_t s) { inizi.push_back(s); });
}

Punto Righe::fine(std::string_view testo, std::size_t indice) const {
  const bool notoAdInizioDiRiga =
      noto.riga > 0 && noto.colonna == 0 && inizi[noto.riga] == notoFino;
  if (indice > notoFino || (indice == notoFino && !notoAdInizioDiRiga)) {
    avanza(testo, indice, kNessuna);
    return noto;
  }
  if (indice == 0) {
    return {0, inizio};
  }
  // Within the rows known: from the start of the row that holds the
  // letter before `indice`.
  const auto dopo = std::upper_bound(inizi.begin(), inizi.end(), indice - 1);
  const auto riga = static_cast<std::size_t>(dopo - inizi.begin()) - 1;
  Punto p{riga, riga == 0 ? inizio : 0};
  cammina(testo, inizi[riga], indice, p, larghezza, kNessuna, [](std::size_t /*s*/) {});
  return p;
}

Punto Righe::cella(std::string_view testo, std::size_t indice) const {
  const Punto p = fine(testo, indice);
  const std::size_t colonne =
      indice < testo.size() ? std::max<std::size_t>(carattereA(testo, indice).colonne, 1) : 1;
  return p.colonna > 0 && p.colonna + colonne > larghezza ? Punto{p.riga + 1, 0} : p;
}

std::size_t Righe::inizioRiga(std::string_view testo, std::size_t riga) const {
  if (riga >= inizi.size() && notoFino < testo.size()) {
    avanza(testo, testo.size(), riga);
  }
  return riga < inizi.size() ? inizi[riga] : kNessuna;
}

bool Righe::iniziaUnaCella(std::string_view testo, std::size_t i) {
  return i >= testo.size() || carattereA(testo, i).colonne > 0;
}

}  // namespace terminale
