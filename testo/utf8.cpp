// Well-formed UTF-8, by the ranges of the Unicode standard's table 3-7.

#include "testo/utf8.h"

namespace utf8 {
namespace {

// The character that starts at testo[inizio]: its length, 0 when the bytes
// there are not one, kTroncato when they begin one whose last bytes are
// missing.
constexpr std::size_t kTroncato = static_cast<std::size_t>(-1);
std::size_t esamina(std::string_view testo, std::size_t inizio, char32_t& codice) {
  const unsigned char primo = byteA(testo, inizio);
  if (primo < 0x80) {
    codice = primo;
    return 1;
  }
  const std::size_t lunghezza = lunghezzaDa(primo);
  if (lunghezza == 0) {
    return 0;
  }
  // The lead byte's own bits, and the second byte's range, which rules
  // out overlong forms, surrogates and values beyond U+10FFFF.
  char32_t valore = primo & (0x7FU >> lunghezza);
  unsigned char minimo = 0x80;
  unsigned char massimo = 0xBF;
  if (primo == 0xE0 || primo == 0xF0) {
    minimo = primo == 0xE0 ? 0xA0 : 0x90;
  } else if (primo == 0xED || primo == 0xF4) {
    massimo = primo == 0xED ? 0x9F : 0x8F;
  }
  for (std::size_t k = 1; k < lunghezza; ++k) {
    if (inizio + k >= testo.size()) {
      return kTroncato;
    }
    const unsigned char b = byteA(testo, inizio + k);
    const bool fuori = k == 1 ? (b < minimo || b > massimo) : !continuazione(b);
    if (fuori) {
      return 0;
    }
    valore = (valore << 6) | (b & 0x3FU);
  }
  codice = valore;
  return lunghezza;
}

}  // namespace

std::size_t lunghezzaDa(unsigned char primo) {
  if (primo < 0x80) {
    return 1;
  }
  if (primo >= 0xC2 && primo <= 0xDF) {
    return 2;
  }
  if (primo >= 0xE0 && primo <= 0xEF) {
    return 3;
  }
  return primo >= 0xF0 && primo <= 0xF4 ? 4 : 0;
}

std::size_t inizioCarattere(std::string_view testo, std::size_t i) {
  while (i > 0 && continuazione(byteA(testo, i))) {
    --i;
  }
  return i;
}

std::size_t avantiAlCarattere(std::string_view testo, std::size_t i) {
  while (i < testo.size() && continuazione(byteA(testo, i))) {
    ++i;
  }
  return i;
}

std::size_t carattere(std::string_view testo, std::size_t inizio, char32_t& codice) {
  const std::size_t n = esamina(testo, inizio, codice);
  return n == kTroncato ? 0 : n;
}

std::size_t interi(std::string_view testo) {
  // A character takes four bytes at most: its start is among the last three.
  for (std::size_t indietro = 1; indietro <= 3 && indietro <= testo.size(); ++indietro) {
    const std::size_t inizio = testo.size() - indietro;
    if (continuazione(byteA(testo, inizio))) {
      continue;
    }
    char32_t codice = 0;
    return esamina(testo, inizio, codice) == kTroncato ? inizio : testo.size();
  }
  return testo.size();
}

bool stampabile(char32_t codice) { return !(codice < 0x20 || (codice >= 0x7F && codice <= 0x9F)); }

std::string codifica(char32_t c) {
  std::string byte;
  if (c < 0x80) {
    byte += static_cast<char>(c);
  } else if (c < 0x800) {
    byte += static_cast<char>(0xC0 | (c >> 6));
    byte += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte += static_cast<char>(0xE0 | (c >> 12));
    byte += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    byte += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    byte += static_cast<char>(0xF0 | (c >> 18));
    byte += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    byte += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    byte += static_cast<char>(0x80 | (c & 0x3F));
  }
  return byte;
}

}  // namespace utf8
