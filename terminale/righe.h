// The rows a question's line takes on a terminal: from the column where its
// question leaves it, the text and the terminal's width, where each letter
// is drawn, and the bytes that draw a run of letters, every row ended and
// cleared by the program itself. One rule for every position on the screen.
//
// Letters are laid out as terminals draw them: a letter that does not fit
// on what is left of a row starts the next one, and a letter of no width
// (a mark) stays with the letter before it, even at the end of a full row.

#ifndef PERSONALE_TERMINALE_RIGHE_H_
#define PERSONALE_TERMINALE_RIGHE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace terminale {

// A place on the screen, from the line's first row.
struct Punto {
  std::size_t riga;
  std::size_t colonna;
  friend bool operator==(const Punto&, const Punto&) = default;
};

class Righe {
 public:
  // Where the line starts, and how wide the terminal is.
  struct Misure {
    std::size_t colonnaIniziale;  // of the line's first row
    std::size_t colonne;          // at least one
  };
  void imposta(Misure misure);
  [[nodiscard]] std::size_t colonne() const { return larghezza; }
  [[nodiscard]] std::size_t colonnaIniziale() const { return inizio; }

  // The text from byte `da` on has changed: what was learnt past it is
  // forgotten.
  void cambiatoDa(std::size_t da);

  // Where testo[0, indice) ends, `indice` on a character's boundary: its
  // column may equal the width, when the row is full. Kept as it goes
  // forward, so that a walk to the end costs only the letters added.
  [[nodiscard]] Punto fine(std::string_view testo, std::size_t indice) const;

  // The cell the cursor stands in at byte `indice` (a letter's start, or
  // the end): where a letter put there would be drawn. Never past the last
  // column.
  [[nodiscard]] Punto cella(std::string_view testo, std::size_t indice) const;

  // Where the cell drawn at byte `indice` (a character's start, or the
  // end) begins: `indice` itself, unless a mark is there, which is drawn
  // with the last character before it that takes columns (0 when none).
  [[nodiscard]] static std::size_t lettera(std::string_view testo, std::size_t indice);
  // Where the cell drawn just before byte `indice` begins (0 at the start):
  // a change at `indice` may change it, when marks went or came there.
  [[nodiscard]] static std::size_t cellaPrima(std::string_view testo, std::size_t indice);

  // Appends to `schermo` the bytes that draw testo[da, end) on a terminal
  // whose cursor stands where testo[0, da) ends, or at the next row's start
  // when that row is full (and then testo[da] is no mark). A row that a
  // letter does not fit on is cleared after its last letter and ended with
  // a line break, and so is a full last row: the cursor never waits at the
  // margin. Like all of the program's output, a line break is LF, which
  // the terminal's output processing turns into CR LF.
  // Returns where the cursor is left, and learns where the text ends.
  Punto scrivi(std::string_view testo, std::size_t da, std::string& schermo) const;

 private:
  std::size_t inizio = 0;
  std::size_t larghezza = 1;
  // testo[0, notoFino) ends at `noto`.
  mutable std::size_t notoFino = 0;
  mutable Punto noto{0, 0};
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_RIGHE_H_
