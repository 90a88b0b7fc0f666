// How many columns of a terminal a character takes.

#ifndef PERSONALE_TESTO_LARGHEZZA_H_
#define PERSONALE_TESTO_LARGHEZZA_H_

#include <cstddef>

namespace unicode {

// The columns a character takes as xterm and libvterm draw it, from
// Unicode's data (utf8proc's, with the terminals' own rules for spacing
// marks and Hangul jamo): 0 for combining marks, zero-width and control
// characters, 2 for wide East Asian letters and emoji, 1 for the rest.
[[nodiscard]] std::size_t larghezza(char32_t carattere);

}  // namespace unicode

#endif  // PERSONALE_TESTO_LARGHEZZA_H_
