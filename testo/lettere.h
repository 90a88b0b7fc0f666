// Letters as a reader sees them: where one extended grapheme cluster ends
// and the next begins, by Unicode's rules (UAX #29): a letter with its
// marks, an emoji with its skin tone or its ZWJ sequence, a flag's two
// regional indicators, a Hangul syllable of jamo, an Indic vowel sign with
// its consonant are each one letter.

#ifndef PERSONALE_TESTO_LETTERE_H_
#define PERSONALE_TESTO_LETTERE_H_

#include <cstddef>
#include <string_view>

#include "testo/classe.h"

namespace unicode {

// The class of a code point in those rules.
[[nodiscard]] Classe classe(char32_t codice);

// Where the letter that starts at testo[inizio] ends (inizio < size). A
// byte that is not UTF-8 is a letter of its own.
[[nodiscard]] std::size_t fineLettera(std::string_view testo, std::size_t inizio);

// Where the letter that ends at testo[fine] (fine > 0) begins, for text
// whose letters start at 0.
[[nodiscard]] std::size_t inizioLettera(std::string_view testo, std::size_t fine);

}  // namespace unicode

#endif  // PERSONALE_TESTO_LETTERE_H_
