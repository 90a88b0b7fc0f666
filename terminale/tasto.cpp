// Key decoding for ECMA-48 escape sequences (CSI, SS3, Alt prefix) and UTF-8.

#include "terminale/tasto.h"

#include <array>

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

void aggiungiUtf8(std::string& byte, char32_t c) {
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
}

// Virtual-key codes of the Windows console, and what xterm sends for them:
// the final byte of "ESC [ final" (or of "ESC O final" without modifiers),
// or the number of "ESC [ number ~".
struct Sequenza {
  unsigned tastoVirtuale;
  char finale;
  int numero;
  bool ss3;
};
constexpr std::array<Sequenza, 22> kSequenzeConsole{{
    {0x26, 'A', 0, false},  {0x28, 'B', 0, false},  {0x27, 'C', 0, false},  {0x25, 'D', 0, false},
    {0x24, 'H', 0, false},  {0x23, 'F', 0, false},  {0x2D, '~', 2, false},  {0x2E, '~', 3, false},
    {0x21, '~', 5, false},  {0x22, '~', 6, false},  {0x70, 'P', 0, true},   {0x71, 'Q', 0, true},
    {0x72, 'R', 0, true},   {0x73, 'S', 0, true},   {0x74, '~', 15, false}, {0x75, '~', 17, false},
    {0x76, '~', 18, false}, {0x77, '~', 19, false}, {0x78, '~', 20, false}, {0x79, '~', 21, false},
    {0x7A, '~', 23, false}, {0x7B, '~', 24, false},
}};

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
  const unsigned char primo = byteA(letti, 0);
  std::size_t n = 1;
  if (primo == kEsc) {
    n = sequenzaEscape(letti.substr(0, kLunghezzaMassima));
  } else if (primo >= 0x80) {
    n = carattereUtf8(letti);
  }
  // A key still unfinished at the longest length is cut there.
  return n == 0 && letti.size() >= kLunghezzaMassima ? kLunghezzaMassima : n;
}

char carattere(std::string_view premuto) {
  return premuto.size() == 1 ? premuto[0] : kNessunCarattere;
}

std::string sequenzaConsole(const TastoConsole& premuto) {
  std::string byte;
  if (premuto.carattere != 0) {
    if (premuto.alt && !premuto.ctrl) {
      byte += static_cast<char>(kEsc);
    }
    aggiungiUtf8(byte, premuto.carattere);
    return byte;
  }
  const int modificatori =
      1 + (premuto.maiuscole ? 1 : 0) + (premuto.alt ? 2 : 0) + (premuto.ctrl ? 4 : 0);
  for (const auto& s : kSequenzeConsole) {
    if (s.tastoVirtuale != premuto.tastoVirtuale) {
      continue;
    }
    if (s.ss3 && modificatori == 1) {
      return std::string("\x1bO") + s.finale;
    }
    byte = "\x1b[";
    if (s.numero != 0) {
      byte += std::to_string(s.numero);
    } else if (modificatori != 1) {
      byte += '1';
    }
    if (modificatori != 1) {
      byte += ';' + std::to_string(modificatori);
    }
    return byte + s.finale;
  }
  return "\x1b[0~";
}

}  // namespace tasto
