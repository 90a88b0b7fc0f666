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

// The UTF-8 bytes of a code point up to U+10FFFF.
[[nodiscard]] std::string codifica(char32_t codice);

// True for characters that may be sent to a terminal as they are: all but
// the C0 and C1 control characters and DEL, which would drive it.
[[nodiscard]] bool stampabile(char32_t codice);

}  // namespace utf8

#endif  // PERSONALE_TESTO_UTF8_H_
