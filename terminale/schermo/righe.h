// The rows a question's line takes on a terminal: from the column where its
// question leaves it, the text, the terminal's width and how it draws
// letters (larghezze.h), where each letter is drawn and where each row
// starts.
//
// Letters are laid out as terminals draw them: a letter that does not fit
// on what is left of a row starts the next one, and a letter of no width
// (a mark) stays with the letter before it, even at the end of a full row.
// Character by character as most terminals draw, or a letter as one block
// where the terminal draws it so (in grapheme-cluster mode, or a letter of
// uncertain width it measured or is to measure).
//
// What is learnt is kept until the text changes before it: the row starts
// up to the furthest point laid out, so that a change costs only the rows
// from the one it falls in, and a walk forward only the letters it passes.

#ifndef PERSONALE_TERMINALE_SCHERMO_RIGHE_H_
#define PERSONALE_TERMINALE_SCHERMO_RIGHE_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "terminale/schermo/larghezze.h"
#include "testo/larghezza.h"
#include "testo/lettere.h"

namespace terminale {

// A place on the screen, from the line's first row.
struct Punto {
  std::size_t riga;
  std::size_t colonna;
  friend bool operator==(const Punto&, const Punto&) = default;
};

class Righe {
 public:
  // Where the line starts, how wide the terminal is, and how it draws.
  struct Misure {
    std::size_t colonnaIniziale;  // of the line's first row
    std::size_t colonne;          // at least one
    const Larghezze* larghezze;   // never null, outliving this
  };
  // Forgets all that was learnt.
  void imposta(Misure misure);
  [[nodiscard]] std::size_t colonne() const { return larghezza; }
  [[nodiscard]] std::size_t colonnaIniziale() const { return inizio; }

  // The text from byte `da` on has changed: what was learnt past it is
  // forgotten.
  void cambiatoDa(std::size_t da);

  // Where testo[0, indice) ends, `indice` on a letter's boundary: its
  // column may equal the width, when the row is full.
  [[nodiscard]] Punto dopo(std::string_view testo, std::size_t indice) const;

  // The cell the cursor stands in at byte `indice` (a letter's start, or
  // the end): where a letter put there would be drawn. Never past the last
  // column but on a terminal narrower than the letter.
  [[nodiscard]] Punto cella(std::string_view testo, std::size_t indice) const;

  // The byte row `riga` starts at, or kNessuna when no letter of the line
  // is drawn on it. Costs the letters laid out to reach it, once.
  [[nodiscard]] std::size_t inizioRiga(std::string_view testo, std::size_t riga) const;
  static constexpr std::size_t kNessuna = static_cast<std::size_t>(-1);

 private:
  // Where a row starts, and where the row before it ended.
  struct Inizio {
    std::size_t byte;
    std::size_t colonnaPrima;
  };
  // The letter being laid out: where it starts and where the line stood
  // before it, what it is so far, and whether it was laid out as a block.
  struct Lettera {
    std::size_t da = 0;
    Punto prima{0, 0};
    unicode::Segmentatore segmenti;
    unicode::ColonneLettera colonne;
    bool intera = false;
  };
  // A walk through the text: where it stands, after the bytes before
  // `fino`, and the letter it is in.
  struct Cammino {
    std::size_t fino = 0;
    Punto punto{0, 0};
    Lettera lettera;
  };

  // Walks `cammino` on up to byte `fino` (at least up to there, to the end
  // of a character), or until row `riga` has started, whichever comes
  // first; the rows it starts are kept in `inizi` when it is given.
  void cammina(std::string_view testo, Cammino& cammino, std::size_t fino, std::size_t riga,
               std::vector<Inizio>* nuovi) const;
  // Lays out the character at testo[i].
  void metti(std::string_view testo, Cammino& cammino, std::size_t i,
             std::vector<Inizio>* nuovi) const;
  // Puts at `p` what starts at `byte`, laid out as `disposta` says: on the
  // row it stands on if it finds the room it needs there, or else at the
  // start of the next.
  void colloca(Punto& p, std::size_t byte, Larghezze::Disposizione disposta,
               std::vector<Inizio>* nuovi) const;
  // A walk from the start of row `riga`.
  [[nodiscard]] Cammino daRiga(std::size_t riga) const;
  // Lays out up to byte `fino`, or until row `riga` has started.
  void avanza(std::string_view testo, std::size_t fino, std::size_t riga) const;

  std::size_t inizio = 0;
  std::size_t larghezza = 1;
  const Larghezze* larghezze = nullptr;
  // inizi[r] is where row r starts, for each row up to the walk's.
  mutable std::vector<Inizio> inizi{{0, 0}};
  mutable Cammino noto;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMO_RIGHE_H_
