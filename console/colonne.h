// Where text leaves the cursor on a terminal: the UTF-8 characters a line is
// made of, the columns each one takes, and the column after a run of text,
// wrapping at the right margin included.

#ifndef PERSONALE_CONSOLE_COLONNE_H_
#define PERSONALE_CONSOLE_COLONNE_H_

#include <cstddef>
#include <string_view>

namespace terminale {

// The length in bytes of the well-formed UTF-8 character that starts at
// testo[inizio], storing its code point in `carattere`; 0 when the bytes
// there are not one (a stray continuation byte, an overlong form, a
// surrogate, a truncated sequence).
[[nodiscard]] std::size_t carattereUtf8(std::string_view testo, std::size_t inizio,
                                        char32_t& carattere);

// True for characters a line may hold: everything but the C0 and C1 control
// characters and DEL.
[[nodiscard]] bool stampabile(char32_t carattere);

// The columns a character takes: 0 for combining marks and zero-width
// characters, 2 for wide East Asian letters and emoji, 1 for the rest.
[[nodiscard]] std::size_t larghezza(char32_t carattere);

// The column, from 0 to `colonne`, where the cursor stands once `testo` has
// been written from the start of a line on a terminal `colonne` wide. A
// result of `colonne` means that the line is full and the next character
// starts a new one. Tabs stop every eight columns; escape sequences take no
// room; CR and LF go back to column 0.
[[nodiscard]] std::size_t colonnaDopo(std::string_view testo, std::size_t colonne);

}  // namespace terminale

#endif  // PERSONALE_CONSOLE_COLONNE_H_
