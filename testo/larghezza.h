// How many columns of a terminal a character takes.

#ifndef PERSONALE_TESTO_LARGHEZZA_H_
#define PERSONALE_TESTO_LARGHEZZA_H_

#include <cstddef>

namespace unicode {

// The columns a character takes: 0 for combining marks and zero-width
// characters, 2 for wide East Asian letters and emoji, 1 for the rest.
[[nodiscard]] std::size_t larghezza(char32_t carattere);

}  // namespace unicode

#endif  // PERSONALE_TESTO_LARGHEZZA_H_
