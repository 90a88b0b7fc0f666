// Keys: where one key press ends in the bytes a terminal sends for it, and
// what it is. Bytes are decoded here once into a key value; the menu, the
// policy and the line editor look at that value only. The Windows console
// gives key values directly.
//
// A key can send several bytes: an escape sequence for arrows, Home, Delete
// or F1-F12, or a multi-byte UTF-8 character such as "è". Each is one key
// press, and none of its bytes may be taken as a key of its own. The
// sequences are those that xterm, rxvt, the Linux console, the VT220 and the
// terminals that follow them send; the tests check every key the terminfo
// database lists for them, which the program itself never reads.

#ifndef PERSONALE_TERMINALE_TASTO_H_
#define PERSONALE_TERMINALE_TASTO_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace tasto {

// Given the bytes read so far (at least one), returns how many of the
// leading ones form the first key press, or 0 when they are the start of a
// key that needs more bytes. A result below letti.size() means the later
// bytes begin the next key. When no more bytes come in time, everything
// read so far counts as one key (a lone Esc, a truncated sequence). An
// escape sequence ends at its final byte as ECMA-48 has it, or at the `$`
// of rxvt's ESC [ number $. A control string (OSC, DCS, APC, PM, SOS: a
// terminal's reply that came unasked) ends at its terminator, BEL or
// ESC \, or where CAN, SUB or another Esc breaks it off: one key, however
// long its text.
[[nodiscard]] std::size_t lunghezza(std::string_view letti);

// True when the bytes begin a control string: ESC ], ESC P, ESC _, ESC ^,
// ESC X. Its bytes come in one burst, as a terminal writes a reply.
[[nodiscard]] bool stringaDiControllo(std::string_view letti);

// The longest key this decoder waits for; a longer unfinished one is cut
// there. A control string may be longer.
inline constexpr std::size_t kLunghezzaMassima = 32;
inline constexpr std::size_t kLunghezzaMassimaStringa = 4096;

enum class Tipo : unsigned char {
  carattere,  // a printable character
  controllo,  // a C0 control or DEL: Enter (CR), Tab, Backspace, Esc, Ctrl + letter
  su,
  giu,
  destra,
  sinistra,
  inizio,
  fine,
  inserisci,
  cancella,
  paginaSu,
  paginaGiu,
  funzione,  // F1-F12
  altro,     // any other sequence, or bytes that are no key: means nothing here
};

struct Tasto {
  Tipo tipo = Tipo::altro;
  char32_t carattere = 0;  // of a character or a control
  int numero = 0;          // of a function key, 1 to 12
  bool maiuscole = false;
  bool alt = false;
  bool ctrl = false;
  friend bool operator==(const Tasto&, const Tasto&) = default;
};

// The key the bytes of one whole key press stand for (as lunghezza() cuts
// them). Alt + key is Esc before the key's bytes; modifiers of arrows and
// function keys come as xterm sends them (ESC [ 1 ; 5 C is Ctrl + Right) or
// as rxvt does (ESC [ 3 $ Shift + Delete, ^ for Ctrl, @ for both; ESC [ a
// Shift + Up, ESC O a Ctrl + Up). ESC [ P alone, as st sends Delete, is
// Delete. The keypad in application mode is what it is otherwise: ESC O M
// is Enter (CR), ESC O j .. y and ESC O X the characters * + , - . / 0 .. 9
// and =.
[[nodiscard]] Tasto decodifica(std::string_view sequenza);

// The key that types code point `c`: a control (C0 or DEL), a printable
// character, or a key that means nothing for what may not be shown (C1
// controls, surrogates).
[[nodiscard]] Tasto daCarattere(char32_t c);

// The character a key gives at the menu: a one-byte character or control
// without Alt; `kNessunCarattere` for every other key, never a choice.
[[nodiscard]] char carattere(const Tasto& premuto);

inline constexpr char kNessunCarattere = '\0';

// What xterm sends for the keys that mean something, without modifiers:
// spelled here once, for the tests as for anyone who needs the bytes.
inline constexpr std::string_view kSu = "\x1b[A";
inline constexpr std::string_view kGiu = "\x1b[B";
inline constexpr std::string_view kDestra = "\x1b[C";
inline constexpr std::string_view kSinistra = "\x1b[D";
inline constexpr std::string_view kInizio = "\x1b[H";
inline constexpr std::string_view kFine = "\x1b[F";
inline constexpr std::string_view kCancella = "\x1b[3~";
inline constexpr std::string_view kF5 = "\x1b[15~";

}  // namespace tasto

#endif  // PERSONALE_TERMINALE_TASTO_H_
