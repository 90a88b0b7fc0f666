// UTF-8 as the program checks it: in the words it shows and in the lines
// typed at the terminal.

#ifndef PERSONALE_TESTO_UTF8_H_
#define PERSONALE_TESTO_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// The length in bytes of the well-formed UTF-8 character that starts at
// testo[inizio], storing its code point in `codice`; 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a
// surrogate, a value past U+10FFFF, a truncated sequence).
[[nodiscard]] std::size_t carattere(std::string_view testo, std::size_t inizio, char32_t& codice);

// How many leading bytes of `testo` are whole: all of them, unless it ends
// with the start of a well-formed character whose last bytes have not come
// yet, which waits for them.
[[nodiscard]] std::size_t interi(std::string_view testo);

// The bytes a well-formed character that starts with `primo` takes: 1 for
// ASCII, 2 to 4 after a lead byte, 0 for a byte no character starts with
// (a continuation byte, C0, C1, F5 to FF).
[[nodiscard]] std::size_t lunghezzaDa(unsigned char primo);

// True for a byte that continues a character, never starts one.
[[nodiscard]] constexpr bool continuazione(unsigned char b) { return (b & 0xC0U) == 0x80; }

[[nodiscard]] inline unsigned char byteA(std::string_view testo, std::size_t i) {
  return static_cast<unsigned char>(testo[i]);
}

// Where the character that holds byte `i` starts: back over the bytes that
// continue it (no further back than the text's start).
[[nodiscard]] std::size_t inizioCarattere(std::string_view testo, std::size_t i);

// The first byte from `i` on that is no continuation byte: where whole
// characters start again after a cut (the end, when none).
[[nodiscard]] std::size_t avantiAlCarattere(std::string_view testo, std::size_t i);

// The UTF-8 bytes of a code point up to U+10FFFF.
[[nodiscard]] std::string codifica(char32_t codice);

// True for characters that may be sent to a terminal as they are: all but
// the C0 and C1 control characters and DEL, which would drive it.
[[nodiscard]] bool stampabile(char32_t codice);

}  // namespace utf8

#endif  // PERSONALE_TESTO_UTF8_H_
