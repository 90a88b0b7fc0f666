// Key decoding for ECMA-48 escape sequences (CSI, SS3, Alt prefix) and UTF-8.

#include "terminale/tasto.h"

#include <array>
#include <optional>

#include "testo/utf8.h"

namespace tasto {
namespace {

constexpr unsigned char kEsc = 0x1b;

unsigned char byteA(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Parameter and intermediate bytes, then one final byte: ESC [ 1 5 ~ (F5),
// ESC [ A (Up), ESC O 2 P (Shift-F1 on some terminals). `inizio` is the
// index of the first byte after the introducer.
//
// rxvt sends Shift with the keys numbered like Delete as ESC [ 3 $: there
// `$`, an intermediate byte to ECMA-48, ends the key. It does so only right
// after one number, rxvt's form, in a CSI: elsewhere it stays intermediate,
// so that a sequence such as a mode report (ESC [ ? 1 ; 2 $ y) still ends
// at its own final byte and leaves nothing behind to be typed.
std::size_t sequenzaDiControllo(std::string_view letti, std::size_t inizio, bool csi) {
  bool soloCifre = true;
  for (std::size_t i = inizio; i < letti.size(); ++i) {
    const unsigned char b = byteA(letti, i);
    if ((b >= 0x40 && b <= 0x7e) || (csi && b == '$' && soloCifre && i > inizio)) {
      return i + 1;
    }
    if (b < 0x20 || b > 0x3f) {
      return i;  // not part of a sequence: it starts the next key
    }
    soloCifre = soloCifre && b >= '0' && b <= '9';
  }
  return 0;
}

// The body of a control string, from `inizio`: up to BEL or ST (ESC \),
// both its own; CAN and SUB cancel it, and are its own too; any other Esc
// breaks it off and begins the next key.
std::size_t corpoDiStringa(std::string_view letti, std::size_t inizio) {
  constexpr unsigned char kBel = 0x07;
  constexpr unsigned char kCan = 0x18;
  constexpr unsigned char kSub = 0x1a;
  for (std::size_t i = inizio; i < letti.size(); ++i) {
    const unsigned char b = byteA(letti, i);
    if (b == kBel || b == kCan || b == kSub) {
      return i + 1;
    }
    if (b == kEsc) {
      if (i + 1 == letti.size()) {
        return 0;  // perhaps the terminator: its second byte is to come
      }
      return letti[i + 1] == '\\' ? i + 2 : i;
    }
  }
  return 0;
}

std::size_t sequenzaEscape(std::string_view letti) {
  if (letti.size() < 2) {
    return 0;
  }
  if (stringaDiControllo(letti)) {
    return corpoDiStringa(letti, 2);
  }
  const unsigned char introduttore = byteA(letti, 1);
  if (introduttore == '[') {
    // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
    if (letti.size() > 2 && letti[2] == '[') {
      return letti.size() > 3 ? 4 : 0;
    }
    return sequenzaDiControllo(letti, 2, true);
  }
  if (introduttore == 'O') {
    return sequenzaDiControllo(letti, 2, false);
  }
  // Esc before another key is how terminals send Alt with that key.
  const std::size_t resto = lunghezza(letti.substr(1));
  return resto == 0 ? 0 : resto + 1;
}

// The final byte of ESC [ final or ESC O final.
std::optional<Tasto> daFinale(char finale) {
  switch (finale) {
    case 'A':
      return Tasto{Tipo::su};
    case 'B':
      return Tasto{Tipo::giu};
    case 'C':
      return Tasto{Tipo::destra};
    case 'D':
      return Tasto{Tipo::sinistra};
    case 'H':
      return Tasto{Tipo::inizio};
    case 'F':
      return Tasto{Tipo::fine};
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Tasto{Tipo::funzione, 0, finale - 'P' + 1};
    default:
      return std::nullopt;
  }
}

// The number of ESC [ number ~, in the encodings of xterm and the VT220.
std::optional<Tasto> daNumero(int numero) {
  switch (numero) {
    case 1:
    case 7:
      return Tasto{Tipo::inizio};
    case 4:
    case 8:
      return Tasto{Tipo::fine};
    case 2:
      return Tasto{Tipo::inserisci};
    case 3:
      return Tasto{Tipo::cancella};
    case 5:
      return Tasto{Tipo::paginaSu};
    case 6:
      return Tasto{Tipo::paginaGiu};
    default:
      break;
  }
  // F1-F12: 11-15, 17-21, 23, 24.
  constexpr std::array<int, 12> kFunzioni{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (std::size_t i = 0; i < kFunzioni.size(); ++i) {
    if (kFunzioni[i] == numero) {
      return Tasto{Tipo::funzione, 0, static_cast<int>(i) + 1};
    }
  }
  return std::nullopt;
}

// Parameters "a;b" of a control sequence: up to two numbers, nothing else.
struct Parametri {
  int primo = 0;
  int secondo = 0;
};
std::optional<Parametri> parametri(std::string_view testo) {
  Parametri letti;
  int* numero = &letti.primo;
  for (const char c : testo) {
    if (c == ';' && numero == &letti.primo) {
      numero = &letti.secondo;
    } else if (c >= '0' && c <= '9' && *numero < 1000) {
      *numero = *numero * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return letti;
}

// Keys sent with no parameters (after ESC [ when `csi`, else after ESC O)
// whose meaning is not daFinale's.
std::optional<Tasto> senzaParametri(bool csi, char finale) {
  // rxvt's arrows: with Shift ESC [ a .. d, with Ctrl ESC O a .. d.
  if (finale >= 'a' && finale <= 'd') {
    constexpr std::array<Tipo, 4> kFrecce{Tipo::su, Tipo::giu, Tipo::destra, Tipo::sinistra};
    return Tasto{kFrecce.at(static_cast<std::size_t>(finale - 'a')), 0, 0, csi, false, !csi};
  }
  if (csi) {
    // st's Delete for a program that has not asked for the keypad's
    // transmit mode; with parameters (ESC [ 1 ; 2 P) it is F1 still.
    return finale == 'P' ? std::optional<Tasto>(Tasto{Tipo::cancella}) : std::nullopt;
  }
  // The keypad in application mode, left so by another program: its Enter,
  // and the characters its keys type otherwise, ESC O j .. y for
  // * + , - . / 0 .. 9 and ESC O X for =.
  if (finale == 'M') {
    return Tasto{Tipo::controllo, U'\r'};
  }
  if (finale == 'X') {
    return Tasto{Tipo::carattere, U'='};
  }
  if (finale >= 'j' && finale <= 'y') {
    return Tasto{Tipo::carattere, static_cast<char32_t>(finale - 0x40)};
  }
  return std::nullopt;
}

// ESC [ ... or ESC O ..., from the byte after the introducer.
Tasto sequenza(char introduttore, std::string_view corpo) {
  if (corpo.empty()) {
    return {};
  }
  // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
  if (corpo.size() == 2 && corpo[0] == '[' && corpo[1] >= 'A' && corpo[1] <= 'E') {
    return Tasto{Tipo::funzione, 0, corpo[1] - 'A' + 1};
  }
  const char finale = corpo.back();
  const std::string_view testoParametri = corpo.substr(0, corpo.size() - 1);
  if (testoParametri.empty()) {
    if (std::optional<Tasto> tasto = senzaParametri(introduttore == '[', finale)) {
      return *tasto;
    }
  }
  const std::optional<Parametri> letti = parametri(testoParametri);
  if (!letti) {
    return {};
  }
  const int secondo = letti->secondo;
  // rxvt's modifiers follow the key's number: $ Shift, ^ Ctrl, @ both.
  const bool rxvt = introduttore == '[' && (finale == '$' || finale == '^' || finale == '@');
  std::optional<Tasto> tasto = finale == '~' || rxvt ? daNumero(letti->primo) : daFinale(finale);
  if (!tasto || (rxvt && secondo != 0)) {
    return {};
  }
  if (rxvt) {
    tasto->maiuscole = finale != '^';
    tasto->ctrl = finale != '$';
  }
  // xterm's modifiers: 1 + Shift + 2 Alt + 4 Ctrl.
  if (secondo > 1) {
    const int bit = secondo - 1;
    tasto->maiuscole = (bit & 1) != 0;
    tasto->alt = (bit & 2) != 0;
    tasto->ctrl = (bit & 4) != 0;
  }
  return *tasto;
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

bool stringaDiControllo(std::string_view letti) {
  if (letti.size() < 2 || byteA(letti, 0) != kEsc) {
    return false;
  }
  const char introduttore = letti[1];
  return introduttore == ']' || introduttore == 'P' || introduttore == '_' || introduttore == '^' ||
         introduttore == 'X';
}

std::size_t lunghezza(std::string_view letti) {
  if (letti.empty()) {
    return 0;
  }
  const unsigned char primo = byteA(letti, 0);
  std::size_t n = 1;
  const std::size_t massima =
      stringaDiControllo(letti) ? kLunghezzaMassimaStringa : kLunghezzaMassima;
  if (primo == kEsc) {
    n = sequenzaEscape(letti.substr(0, massima));
  } else if (primo >= 0x80) {
    n = carattereUtf8(letti);
  }
  // A key still unfinished at the longest length is cut there.
  return n == 0 && letti.size() >= massima ? massima : n;
}

Tasto decodifica(std::string_view sequenza_) {
  if (sequenza_.empty()) {
    return {};
  }
  if (byteA(sequenza_, 0) == kEsc && sequenza_.size() > 1) {
    const char introduttore = sequenza_[1];
    if (introduttore == '[' || introduttore == 'O') {
      return sequenza(introduttore, sequenza_.substr(2));
    }
    // Esc before another key is how terminals send Alt with that key.
    Tasto conAlt = decodifica(sequenza_.substr(1));
    if (conAlt.tipo != Tipo::altro) {
      conAlt.alt = true;
    }
    return conAlt;
  }
  char32_t c = 0;
  if (utf8::carattere(sequenza_, 0, c) != sequenza_.size()) {
    return {};
  }
  return daCarattere(c);
}

char carattere(const Tasto& premuto) {
  const bool unByte = (premuto.tipo == Tipo::carattere || premuto.tipo == Tipo::controllo) &&
                      premuto.carattere < 0x80;
  return unByte && !premuto.alt && !premuto.ctrl ? static_cast<char>(premuto.carattere)
                                                 : kNessunCarattere;
}

Tasto daCarattere(char32_t c) {
  if (c < 0x20 || c == 0x7F) {
    return Tasto{Tipo::controllo, c};
  }
  const bool surrogato = c >= 0xD800 && c <= 0xDFFF;
  return utf8::stampabile(c) && !surrogato && c <= 0x10FFFF ? Tasto{Tipo::carattere, c} : Tasto{};
}

}  // namespace tasto
