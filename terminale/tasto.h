// Tells where one key press ends in the bytes a terminal sends for it.
//
// A key can send several bytes: an escape sequence for arrows, Home, Delete
// or F1-F12, or a multi-byte UTF-8 character such as "è". Each is one key
// press, and none of its bytes may be taken as a key of its own.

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
// read so far counts as one key (a lone Esc, a truncated sequence).
[[nodiscard]] std::size_t lunghezza(std::string_view letti);

// The character a whole key press gives: its byte for a one-byte key, and
// `kNessunCarattere` for keys of several bytes, which are never menu choices.
[[nodiscard]] char carattere(std::string_view premuto);

inline constexpr char kNessunCarattere = '\0';

// A key press as the Windows console reports it, as the bytes a terminal
// sends for it, so that one decoder and one line editor serve both:
// `carattere` is the character it types (0 for keys that type none, such
// as arrows and F1-F12), `tastoVirtuale` its virtual-key code, and the
// modifiers held. Alt with a character sends Esc before it; AltGr (Alt and
// Ctrl together) types its character plainly. Keys without a character
// send the xterm sequence, with the modifiers as its parameter; other keys
// send "\x1b[0~", one key that means nothing.
struct TastoConsole {
  char32_t carattere = 0;
  unsigned tastoVirtuale = 0;
  bool maiuscole = false;
  bool alt = false;
  bool ctrl = false;
};
[[nodiscard]] std::string sequenzaConsole(const TastoConsole& premuto);

// The longest key this decoder waits for; a longer unfinished one is cut there.
inline constexpr std::size_t kLunghezzaMassima = 32;

}  // namespace tasto

#endif  // PERSONALE_TERMINALE_TASTO_H_
