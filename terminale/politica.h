// The key-wait and question policy, the same on every platform: what a key
// wait takes and drops, where typed and pasted text goes, and how a
// question's line is read and edited.
//
// It is built from what it needs of the platform (a keyboard to read with a
// deadline, a clock, the terminal to write on, a way to take the terminal,
// its width), so that a test can drive it with scripted input and a clock
// of its own: no terminal and no sleep.

#ifndef PERSONALE_TERMINALE_POLITICA_H_
#define PERSONALE_TERMINALE_POLITICA_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminale/editore.h"
#include "terminale/ingresso.h"
#include "terminale/piattaforma.h"

namespace terminale {

// Bytes that follow a key within this are part of its burst.
inline constexpr int kAttesaRafficaMs = 50;
// The width assumed when the terminal cannot tell its own.
inline constexpr std::size_t kColonneSenzaMisura = 80;

class Politica {
 public:
  struct Meccanismo {
    Ingresso::Lettore leggiTastiera;
    Ingresso::Adesso adesso;
    std::function<void(std::string_view)> scriviTerminale;
    std::function<void()> prendi;          // takes the terminal, if not yet taken
    std::function<std::size_t()> colonne;  // 0: the terminal cannot tell
    bool ctrlZFineIngresso = false;        // Ctrl-Z then Enter ends input
    // Draws again what the program showed since the screen was last
    // cleared (the current question last); false when it is not known.
    std::function<bool()> ridisegnaSchermo = [] { return false; };
  };

  explicit Politica(Meccanismo meccanismo);

  // Waits for one key press and returns its character as tasto::carattere()
  // gives it: tasto::kNessunCarattere for an arrow, a function key or a
  // letter of several bytes; the keypad in application mode gives the
  // characters of its keys. Whatever arrives together with the key is
  // dropped, unless it is pasted text, which is kept as words for the next
  // questions. Throws Guasto when the terminal has gone.
  [[nodiscard]] char attendiTasto();

  // Reads the next answer, after `prompt` (what the terminal's current row
  // shows): a line typed ahead or pasted, shown after the prompt as if typed
  // now, or else typed and edited now. Stores it in `riga` with its LF;
  // false once input has ended (Ctrl-D on an empty line, Ctrl-Z Enter).
  [[nodiscard]] bool leggiRiga(std::string& riga, std::string_view prompt);

 private:
  // Drops the words the questions have taken.
  void lasciaLeParoleDate();
  // Keeps `testo` for the questions, CR and CR LF as LF.
  void aggiungiParole(std::string_view testo);
  // At a key wait, after each read: the screen again if the program was
  // stopped and the terminal used meanwhile.
  void ridisegnaSeRipreso();
  // What a burst holds, taken piece by piece: the choice it makes, unless
  // it proves to be pasted text.
  struct Raffica {
    std::size_t tasti = 0;
    bool conACapo = false;
    bool conIncollato = false;
    std::optional<char> scelta;
  };
  void accogli(Raffica& raffica, const Ingresso::Pezzo& pezzo);
  // The first key and whatever comes with it: the choice they make, if
  // any; pasted text goes to `parole`. `soloParole`: they belong to pasted
  // text before them.
  std::optional<char> giudica(const Ingresso::Pezzo& primo, bool soloParole);
  [[nodiscard]] std::string_view paroleDaDare() const {
    return std::string_view(parole).substr(paroleDate);
  }
  // A question's next step: a line typed or pasted ahead, or what the
  // keyboard gives (redrawing after a stop or a resize).
  EditorDiRiga::Esito dalleParole(std::string_view pendenti, std::string& schermo);
  EditorDiRiga::Esito dallaTastiera(std::string& schermo);
  // Writes what the line editor asked for, in one write.
  void mostra(std::string& schermo) const;
  [[nodiscard]] std::size_t colonne() const;

  Meccanismo m;
  Ingresso ingresso;
  EditorDiRiga editor;
  // Text typed or pasted ahead, for the next questions; lines end in LF.
  // The first `paroleDate` bytes were given already.
  std::string parole;
  std::size_t paroleDate = 0;
  bool crInSospeso = false;  // the last text ended in CR: an LF after it is the same line end
  // Until when a piece without line end continues the words before it: a
  // pasted line cut in two gets as long as the bytes of one key.
  Orologio::time_point paroleAperteFinoA{};
  // Until when keys are part of the burst of pasted text just taken.
  Orologio::time_point incollatoFinoA{};
  bool ingressoFinito = false;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_POLITICA_H_
