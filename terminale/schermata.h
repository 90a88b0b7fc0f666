// The record of the screen: what the program showed on the terminal since
// it last cleared it (standard output's text, and each answer after its
// question), so that the whole screen can be drawn again after a stop or a
// resize; and the row that output has reached, which a question's line
// follows.

#ifndef PERSONALE_TERMINALE_SCHERMATA_H_
#define PERSONALE_TERMINALE_SCHERMATA_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace terminale {

// The bytes that blank the screen, on a terminal and on the Windows console
// alike: cursor home, then erase the whole display.
inline constexpr std::string_view kSequenzaPulisci = "\x1b[H\x1b[2J";

class Schermata {
 public:
  // The most of a screen kept; a longer one is no longer known.
  static constexpr std::size_t kMassimo = 1 << 16;
  // How much of the current row is kept (its last bytes).
  static constexpr std::size_t kRigaMassima = 4096;

  // Standard output's text, as written on the terminal: from its last
  // clearing on, it is the screen.
  void scritto(std::string_view testo);
  // An answer, shown after its question as these pieces, then its line
  // end.
  void risposta(std::initializer_list<std::string_view> pezzi);

  // True when the screen is known whole, from its clearing: writing
  // testo() draws it again.
  [[nodiscard]] bool nota() const;
  [[nodiscard]] const std::string& testo() const { return schermo; }
  // What the output has written on the current row since its last line
  // end: a question's prompt.
  [[nodiscard]] const std::string& rigaCorrente() const { return riga; }

 private:
  void aggiungi(std::string_view testo);

  std::string schermo;
  bool intera = true;  // nothing was left out of `schermo`
  std::string riga;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMATA_H_
