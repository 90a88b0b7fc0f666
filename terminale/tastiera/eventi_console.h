// The Windows console's key events as keys: each is the same key value
// that a terminal's bytes decode to (tasto.h), so that the policy and the
// line editor are one on every platform.
//
// The console gives a character as UTF-16: a character beyond U+FFFF comes
// as two events, one per half, as two key presses or, for a character not
// on the keyboard's layout (a paste), on two releases of Alt after keypad
// digits. The halves are joined however they come; a half whose partner
// never comes is dropped, never given as a key.

#ifndef PERSONALE_TERMINALE_TASTIERA_EVENTI_CONSOLE_H_
#define PERSONALE_TERMINALE_TASTIERA_EVENTI_CONSOLE_H_

#include <deque>

#include "terminale/tastiera/tasto.h"

namespace tasto {

// A key event as the console reports it (KEY_EVENT_RECORD): the UTF-16
// unit it types (0 for keys that type none, such as arrows and F1-F12),
// its virtual-key code, how many times it repeats, whether it is pressed
// or released, and the modifiers held.
struct EventoConsole {
  char16_t unita = 0;
  unsigned tastoVirtuale = 0;
  unsigned ripetizioni = 1;
  bool premuto = true;
  bool maiuscole = false;
  bool alt = false;
  bool ctrl = false;
};

class EventiConsole {
 public:
  // Appends the keys of one event: a key pressed, as often as it repeats,
  // or the character that Alt + keypad digits made, which comes when Alt
  // is released, once. Releases, modifiers alone and the keypad digits
  // typed with Alt held are no key. AltGr (Alt and Ctrl together) types its
  // character plainly. A key that a terminal sends as a control byte is
  // that key, whatever character the event carries: Ctrl+Space is NUL,
  // Ctrl+Alt+A is Alt + Ctrl-A.
  void traduci(const EventoConsole& evento, std::deque<Tasto>& tasti);

 private:
  // A unit that types a character: a half waits for its partner.
  void daUnita(char16_t unita, const EventoConsole& evento, std::deque<Tasto>& tasti);

  char16_t altoInSospeso = 0;  // a high half whose low half is still to come
};

}  // namespace tasto

#endif  // PERSONALE_TERMINALE_TASTIERA_EVENTI_CONSOLE_H_
