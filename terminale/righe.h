// The rows a question's line takes on a terminal: from the column where its
// question leaves it, the text and the terminal's width, where each letter
// is drawn and where each row starts.
//
// Letters are laid out as terminals draw them: a letter that does not fit
// on what is left of a row starts the next one, and a letter of no width
// (a mark) stays with the letter before it, even at the end of a full row.
//
// What is learnt is kept until the text changes before it: the row starts
// up to the furthest point laid out, so that a change costs only the rows
// from the one it falls in, and a walk forward only the letters it passes.

#ifndef PERSONALE_TERMINALE_RIGHE_H_
#define PERSONALE_TERMINALE_RIGHE_H_

#include <cstddef>
#include <string_view>
#include <vector>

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
  // Forgets all that was learnt.
  void imposta(Misure misure);
  [[nodiscard]] std::size_t colonne() const { return larghezza; }
  [[nodiscard]] std::size_t colonnaIniziale() const { return inizio; }

  // The text from byte `da` on has changed: what was learnt past it is
  // forgotten.
  void cambiatoDa(std::size_t da);

  // Where testo[0, indice) ends, `indice` on a character's boundary: its
  // column may equal the width, when the row is full.
  [[nodiscard]] Punto fine(std::string_view testo, std::size_t indice) const;

  // The cell the cursor stands in at byte `indice` (a letter's start, or
  // the end): where a letter put there would be drawn. Never past the last
  // column but on a terminal narrower than the letter.
  [[nodiscard]] Punto cella(std::string_view testo, std::size_t indice) const;

  // The byte row `riga` starts at, or kNessuna when no letter of the line
  // is drawn on it. Costs the letters laid out to reach it, once.
  [[nodiscard]] std::size_t inizioRiga(std::string_view testo, std::size_t riga) const;
  static constexpr std::size_t kNessuna = static_cast<std::size_t>(-1);

  // True when a letter put on the screen at byte `i` begins a cell of its
  // own, so that it can be written after the cell before it was: the end,
  // or a character that takes columns.
  [[nodiscard]] static bool iniziaUnaCella(std::string_view testo, std::size_t i);

 private:
  // Lays out from the furthest point known up to byte `fino`, or until row
  // `riga` has started, whichever comes first; a run of plain ASCII letters
  // is laid out whole.
  void avanza(std::string_view testo, std::size_t fino, std::size_t riga) const;

  std::size_t inizio = 0;
  std::size_t larghezza = 1;
  // inizi[r] is where row r starts, for each row up to noto.riga;
  // testo[0, notoFino) ends at `noto`.
  mutable std::vector<std::size_t> inizi{0};
  mutable std::size_t notoFino = 0;
  mutable Punto noto{0, 0};
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_RIGHE_H_
