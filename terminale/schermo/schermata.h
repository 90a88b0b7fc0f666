// The record of the screen: what the program showed on the terminal since
// it last cleared it (standard output's text, and each answer after its
// question), so that the screen can be drawn again after a stop or a
// resize; and the row that output has reached, which a question's line
// follows.
//
// Only what can still be on the screen is kept: the last lines, as many as
// fill it twice over at the size it has when they are written, each cut to
// what that many rows can show. So the record costs a screenful or two,
// however much was shown since the clearing.

#ifndef PERSONALE_TERMINALE_SCHERMO_SCHERMATA_H_
#define PERSONALE_TERMINALE_SCHERMO_SCHERMATA_H_

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "terminale/schermo/colonne.h"

namespace terminale {

// The bytes that blank the screen, on a terminal and on the Windows console
// alike: cursor home, then erase the whole display.
inline constexpr std::string_view kSequenzaPulisci = "\x1b[H\x1b[2J";

class Schermata {
 public:
  // Standard output's text, as written on the terminal: from its last
  // clearing on, it is the screen, of size `misura`.
  void scritto(std::string_view testo, Misura misura);
  // An answer, shown after its question as these pieces, then its line
  // end.
  void risposta(std::initializer_list<std::string_view> pezzi, Misura misura);

  // True when the screen is known, from its clearing: writing testo()
  // draws it again.
  [[nodiscard]] bool nota() const { return pulita; }
  // The clearing, then the lines kept and the current row.
  [[nodiscard]] std::string testo() const;
  // What the output has written on the current row since its last line
  // end: a question's prompt.
  [[nodiscard]] const std::string& rigaCorrente() const { return riga; }

 private:
  // Keeps `testo` at the record's end, its rows known when its last line
  // ends.
  void aggiungi(std::string_view testo, Misura misura);
  // Drops the oldest lines once the record is much longer than the screen
  // can show.
  void limita(Misura misura);

  bool pulita = false;  // cleared since the start: `schermo` is the screen
  // The text since the clearing (without the clearing itself), and where
  // its last row starts.
  std::string schermo;
  std::string riga;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMO_SCHERMATA_H_
