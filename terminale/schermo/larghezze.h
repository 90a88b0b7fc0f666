// What the terminal in use says of how it draws letters: where its first
// tab stop is, whether it lays letters out as grapheme clusters (DEC mode
// 2027), and the columns it gave each letter whose width terminals
// disagree on (unicode::ColonneLettera::incerta()). Until it says, tab
// stops every eight columns, letters character by character, and the
// tables' widths; a letter of uncertain width is then given room for the
// most a terminal may draw it in, so that a row never spills over.

#ifndef PERSONALE_TERMINALE_SCHERMO_LARGHEZZE_H_
#define PERSONALE_TERMINALE_SCHERMO_LARGHEZZE_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "testo/larghezza.h"

namespace terminale {

class Larghezze {
 public:
  // Where tab stops are: every this many columns.
  std::size_t tabulazione = 8;
  // The terminal draws each grapheme cluster in the columns mode 2027
  // gives it.
  bool grafemi = false;
  // The terminal can be asked how wide it drew a letter: letters of
  // uncertain width are measured as they are drawn.
  bool misurabili = false;

  // How a letter is laid out: the columns it takes, those it needs free on
  // its row, and whether it is one block, never cut at the row's end
  // (otherwise its characters are laid out one by one).
  struct Disposizione {
    std::size_t colonne;
    std::size_t spazio;
    bool intera;
  };
  [[nodiscard]] Disposizione disposizione(const unicode::ColonneLettera& colonne,
                                          std::string_view lettera) const;

  // True when `lettera`, of these columns, is to be measured when it is
  // drawn: of uncertain width, neither measured nor asked about.
  [[nodiscard]] bool daMisurare(const unicode::ColonneLettera& colonne,
                                std::string_view lettera) const;
  // The terminal is asked how wide it draws `lettera`; until it answers,
  // the letter is asked about.
  void chiesta(std::string_view lettera) { chieste.emplace(lettera); }
  // The question about `lettera` was never asked after all: it is to be
  // asked again.
  void annullata(std::string_view lettera) { chieste.erase(std::string(lettera)); }
  // The terminal drew `lettera` in `colonne` columns. False when that is
  // what the layout took already.
  bool misurata(std::string_view lettera, std::size_t colonne);
  // The questions asked went unanswered (the terminal was used by
  // another meanwhile): the letters asked about are asked about again.
  void dimenticaDomande() { chieste.clear(); }

 private:
  // The letters remembered: a bound on them, and on their length.
  static constexpr std::size_t kMassimoLettere = 256;

 public:
  static constexpr std::size_t kLetteraPiuLunga = 64;

 private:
  std::unordered_map<std::string, std::size_t> misure;
  std::unordered_set<std::string> chieste;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMO_LARGHEZZE_H_
