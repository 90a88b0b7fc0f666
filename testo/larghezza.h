// How many columns of a terminal a character, and a letter, take.

#ifndef PERSONALE_TESTO_LARGHEZZA_H_
#define PERSONALE_TESTO_LARGHEZZA_H_

#include <cstddef>
#include <string_view>

namespace unicode {

// The columns a character takes as xterm and libvterm draw it, from
// Unicode's data (utf8proc's, with the terminals' own rules for spacing
// marks and Hangul jamo): 0 for combining marks, zero-width and control
// characters, 2 for wide East Asian letters and emoji, 1 for the rest.
[[nodiscard]] std::size_t larghezza(char32_t carattere);

// True for the code points that the tables' Unicode assigns; and for
// those it assigned recently (13.0 on), which many terminals in use do not
// know yet.
[[nodiscard]] bool assegnato(char32_t carattere);
[[nodiscard]] bool recente(char32_t carattere);

// What the columns of one letter (an extended grapheme cluster) depend on,
// gathered as its characters come, one by one.
//
// Terminals agree on most letters: a character's columns as larghezza()
// gives them, a letter's the sum of its characters'. They disagree on
// some: a ZWJ sequence, a letter with a variation selector (VS15, VS16),
// a flag, an emoji with a skin tone, a Hangul syllable of jamo, a prefix
// sign (U+0600 to U+0605, U+06DD, ...), a character this Unicode does not
// assign or assigned recently. Such a letter is incerta(): a terminal draws it in as many as
// massima() columns, where the table's sum says somma(). A terminal in
// grapheme-cluster mode (DEC mode 2027) draws every letter in grafema().
class ColonneLettera {
 public:
  // Those of a whole letter, given as UTF-8 (a byte that is not is U+FFFD).
  [[nodiscard]] static ColonneLettera di(std::string_view lettera);

  void aggiungi(char32_t carattere);

  [[nodiscard]] std::size_t somma() const { return totale; }
  [[nodiscard]] bool incerta() const;
  [[nodiscard]] std::size_t massima() const;
  // The letter's first character that takes columns decides, but a flag
  // and a letter with VS16 take two, one with VS15 one.
  [[nodiscard]] std::size_t grafema() const;

 private:
  std::size_t totale = 0;
  std::size_t piuLarga = 0;  // the sum, a column at least for each character that may take one
  std::size_t prima = 0;     // the first character's that takes columns
  bool conPrima = false;
  int regionali = 0;
  bool conZwj = false;
  bool testo = false;  // VS15
  bool emoji = false;  // VS16
  // A skin tone, a jamo vowel or final, a prefix sign, a character not
  // assigned or assigned recently.
  bool altro = false;
};

}  // namespace unicode

#endif  // PERSONALE_TESTO_LARGHEZZA_H_
