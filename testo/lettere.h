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

// Letters cut as their code points come, one by one.
class Segmentatore {
 public:
  // True when a code point of class `dopo` continues the letter so far;
  // false for the first, and for one that starts a new letter.
  bool unisce(Classe dopo);
  // The class of the last code point given.
  [[nodiscard]] Classe ultima() const { return prima; }

 private:
  // What the rules need to know of the letter so far.
  bool iniziato = false;
  Classe prima = Classe::altro;
  int regionali = 0;            // regional indicators just before
  bool inUnEmoji = false;       // an emoji, then marks only
  bool zwjDopoUnEmoji = false;  // an emoji, marks, then ZWJ
};

// Where the letter that starts at testo[inizio] ends (inizio < size). A
// byte that is not UTF-8 is a letter of its own.
[[nodiscard]] std::size_t fineLettera(std::string_view testo, std::size_t inizio);

// Where the letter that ends at testo[fine] (fine > 0) begins, for text
// whose letters start at 0.
[[nodiscard]] std::size_t inizioLettera(std::string_view testo, std::size_t fine);
// The same, looking no further back than `limite` bytes before `fine`: no
// more than a bounded cost, and kNessuno for a letter that goes back
// further.
[[nodiscard]] std::size_t inizioLetteraEntro(std::string_view testo, std::size_t fine,
                                             std::size_t limite);
inline constexpr std::size_t kNessuno = static_cast<std::size_t>(-1);

}  // namespace unicode

#endif  // PERSONALE_TESTO_LETTERE_H_
