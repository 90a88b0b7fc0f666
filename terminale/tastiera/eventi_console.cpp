// Console key events as key values.

#include "terminale/tastiera/eventi_console.h"

#include <algorithm>
#include <array>

namespace tasto {
namespace {

constexpr unsigned kAlt = 0x12;
constexpr unsigned kTastierino0 = 0x60;
constexpr unsigned kTastierino9 = 0x69;

// Virtual-key codes and the keys they are.
struct Virtuale {
  unsigned codice;
  Tipo tipo;
  int numero;
};
constexpr std::array<Virtuale, 22> kVirtuali{{
    {0x26, Tipo::su, 0},        {0x28, Tipo::giu, 0},       {0x27, Tipo::destra, 0},
    {0x25, Tipo::sinistra, 0},  {0x24, Tipo::inizio, 0},    {0x23, Tipo::fine, 0},
    {0x2D, Tipo::inserisci, 0}, {0x2E, Tipo::cancella, 0},  {0x21, Tipo::paginaSu, 0},
    {0x22, Tipo::paginaGiu, 0}, {0x70, Tipo::funzione, 1},  {0x71, Tipo::funzione, 2},
    {0x72, Tipo::funzione, 3},  {0x73, Tipo::funzione, 4},  {0x74, Tipo::funzione, 5},
    {0x75, Tipo::funzione, 6},  {0x76, Tipo::funzione, 7},  {0x77, Tipo::funzione, 8},
    {0x78, Tipo::funzione, 9},  {0x79, Tipo::funzione, 10}, {0x7A, Tipo::funzione, 11},
    {0x7B, Tipo::funzione, 12},
}};

// Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll Lock, the Windows keys: no
// key by themselves.
constexpr std::array<unsigned, 8> kModificatori{0x10, 0x11, 0x12, 0x14, 0x90, 0x91, 0x5B, 0x5C};

bool alto(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool basso(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void ripeti(const Tasto& tasto, unsigned volte, std::deque<Tasto>& tasti) {
  tasti.insert(tasti.end(), std::max(volte, 1U), tasto);
}

}  // namespace

void EventiConsole::daUnita(char16_t unita, const EventoConsole& evento, std::deque<Tasto>& tasti) {
  char32_t codice = unita;
  if (alto(unita)) {
    altoInSospeso = unita;  // an earlier half still alone is dropped
    return;
  }
  if (basso(unita)) {
    if (altoInSospeso == 0) {
      return;
    }
    codice = 0x10000 + ((static_cast<char32_t>(altoInSospeso) - 0xD800) << 10) +
             (static_cast<char32_t>(unita) - 0xDC00);
  }
  altoInSospeso = 0;
  Tasto tasto = daCarattere(codice);
  if (evento.premuto && evento.ctrl && !evento.alt && tasto.tipo == Tipo::stampabile) {
    // Ctrl with a key that types a character (Ctrl+Space gives a space):
    // a terminal sends NUL, which does nothing.
    tasto = daCarattere(0);
  }
  // AltGr is Alt and Ctrl together: its character, plainly. Ctrl+Alt with a
  // letter gives that letter's control, which is Alt + it as a terminal
  // sends it (Esc then the control). A character made on Alt's release is
  // no Alt + key.
  const bool altGr = evento.ctrl && tasto.tipo == Tipo::stampabile;
  tasto.alt = evento.premuto && evento.alt && !altGr && tasto.tipo != Tipo::altro;
  ripeti(tasto, evento.premuto ? evento.ripetizioni : 1, tasti);
}

void EventiConsole::traduci(const EventoConsole& evento, std::deque<Tasto>& tasti) {
  if (!evento.premuto) {
    // Alt released after keypad digits: the character they made.
    if (evento.tastoVirtuale == kAlt && evento.unita != 0) {
      daUnita(evento.unita, evento, tasti);
    }
    return;
  }
  if (std::find(kModificatori.begin(), kModificatori.end(), evento.tastoVirtuale) !=
      kModificatori.end()) {
    return;
  }
  if (evento.unita != 0) {
    daUnita(evento.unita, evento, tasti);
    return;
  }
  if (evento.alt && evento.tastoVirtuale >= kTastierino0 && evento.tastoVirtuale <= kTastierino9) {
    return;  // a digit of a character typed with Alt held
  }
  Tasto tasto{};
  for (const Virtuale& v : kVirtuali) {
    if (v.codice == evento.tastoVirtuale) {
      tasto = Tasto{v.tipo, 0, v.numero, evento.maiuscole, evento.alt, evento.ctrl};
    }
  }
  ripeti(tasto, evento.ripetizioni, tasti);
}

}  // namespace tasto
