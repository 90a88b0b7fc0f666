// Key decoding for ECMA-48 escape sequences (CSI, SS3, Alt prefix) and UTF-8.

#include "console/tasto.h"

namespace tasto {
namespace {

constexpr unsigned char kEsc = 0x1b;

unsigned char byteA(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Parameter and intermediate bytes, then one final byte: ESC [ 1 5 ~ (F5),
// ESC [ A (Up), ESC O 2 P (Shift-F1 on some terminals). `inizio` is the
// index of the first byte after the introducer.
std::size_t sequenzaDiControllo(std::string_view letti, std::size_t inizio) {
  for (std::size_t i = inizio; i < letti.size(); ++i) {
    const unsigned char b = byteA(letti, i);
    if (b >= 0x40 && b <= 0x7e) {
      return i + 1;
    }
    if (b < 0x20 || b > 0x3f) {
      return i;  // not part of a sequence: it starts the next key
    }
  }
  return 0;
}

std::size_t sequenzaEscape(std::string_view letti) {
  if (letti.size() < 2) {
    return 0;
  }
  const unsigned char introduttore = byteA(letti, 1);
  if (introduttore == '[') {
    // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
    if (letti.size() > 2 && letti[2] == '[') {
      return letti.size() > 3 ? 4 : 0;
    }
    return sequenzaDiControllo(letti, 2);
  }
  if (introduttore == 'O') {
    return sequenzaDiControllo(letti, 2);
  }
  // Esc before another key is how terminals send Alt with that key.
  const std::size_t resto = lunghezza(letti.substr(1));
  return resto == 0 ? 0 : resto + 1;
}

std::size_t carattereUtf8(std::string_view letti) {
  const unsigned char primo = byteA(letti, 0);
  std::size_t attesi = 1;
  if (primo >= 0xc2 && primo <= 0xdf) {
    attesi = 2;
  } else if (primo >= 0xe0 && primo <= 0xef) {
    attesi = 3;
  } else if (primo >= 0xf0 && primo <= 0xf4) {
    attesi = 4;
  }
  for (std::size_t i = 1; i < attesi; ++i) {
    if (i == letti.size()) {
      return 0;
    }
    if ((byteA(letti, i) & 0xc0) != 0x80) {
      return i;
    }
  }
  return attesi;
}

}  // namespace

std::size_t lunghezza(std::string_view letti) {
  if (letti.empty()) {
    return 0;
  }
  if (letti.size() >= lunghezzaMassima) {
    return letti.size();
  }
  const unsigned char primo = byteA(letti, 0);
  if (primo == kEsc) {
    return sequenzaEscape(letti);
  }
  if (primo < 0x80) {
    return 1;
  }
  return carattereUtf8(letti);
}

char carattere(std::string_view tasto) { return tasto.size() == 1 ? tasto[0] : nessunCarattere; }

}  // namespace tasto
