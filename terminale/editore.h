// The line a question is answered with, typed at the terminal and edited as
// at a shell prompt.
//
// The editor owns the line and its cursor, not the terminal: each key press
// changes the line and appends to a string the bytes that bring the screen
// up to date (echo, cursor movement, the tail of the line drawn again), which
// the caller writes in one go. Like the rest of the program's output, a line
// break is LF, which the terminal's output processing turns into CR LF.
// Lines longer than the terminal is wide wrap onto the next rows and are
// still edited in place. Only printable characters ever enter the line, so
// what is stored is what is shown.

#ifndef PERSONALE_TERMINALE_EDITORE_H_
#define PERSONALE_TERMINALE_EDITORE_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminale/tasto.h"

namespace terminale {

class EditorDiRiga {
 public:
  // `ctrlZFineIngresso`: Ctrl-Z then Enter ends input, as on the Windows
  // console; elsewhere Ctrl-Z is a key like any other that does nothing.
  explicit EditorDiRiga(bool ctrlZFineIngresso_ = false) : ctrlZFineIngresso(ctrlZFineIngresso_) {}

  enum class Esito {
    continua,     // the line goes on
    riga,         // the line is finished: prendiRiga() gives it
    rigaPoiFine,  // the line is finished and standard input ends after it
    fine,         // standard input ends here, with no line
  };

  // Starts a new, empty line after `prompt`, what the terminal shows of
  // the current row and those it wrapped onto (the question, usually), on
  // a terminal `colonne` wide.
  void inizia(std::string_view prompt, std::size_t colonne, std::string& schermo);

  // Applies one key press:
  //   printable characters, and Tab as a space     insert at the cursor
  //   Enter (CR or LF)                             finish the line
  //   Left, Right, Ctrl-B, Ctrl-F                  move by one character
  //   Home, End, Ctrl-A, Ctrl-E                    go to the start, the end
  //   Backspace (DEL or BS), Delete                delete one character
  //   Ctrl-U, Ctrl-K                               delete before, after the cursor
  //   Ctrl-W                                       delete the word before the cursor
  //   Up, Down                                     earlier lines of the run
  //   Ctrl-D                                       end of input on an empty
  //                                                line, else Delete
  //   Ctrl-Z                                       with ctrlZFineIngresso, as
  //                                                the Windows console: shown
  //                                                "^Z", and input ends after
  //                                                the line; else ignored
  // Arrows, Home, End and Delete with a modifier, Alt + any key, and any
  // other key are ignored: nothing of them enters the line. A character is
  // a letter as a reader sees it (unicode::fineLettera): with its marks, an
  // emoji with its skin tone or ZWJ sequence, a flag.
  Esito premi(const tasto::Tasto& premuto, std::string& schermo);

  // Inserts pasted text at the cursor. Tabs become spaces; control
  // characters and bytes that are not UTF-8 are left out. `incollato` holds
  // no line end: the caller finishes the line with Enter.
  void incolla(std::string_view incollato, std::string& schermo);

  // Draws the prompt and the line being typed again on a terminal `colonne`
  // wide, from where:
  enum class Da {
    rigaDelCursore,  // the start of the cursor's row (the shell wrote above)
    primaRiga,       // the line's first row, over itself (nobody wrote)
    dopoIlPrompt,    // the prompt was just drawn again by the caller
  };
  void ridisegna(std::size_t colonne, Da da, std::string& schermo);

  // The finished line, without its line end.
  // Hands the finished line over, without its line end; the editor keeps
  // it only in its history (a pasted line may be megabytes long).
  [[nodiscard]] std::string prendiRiga();

  // What a key does.
  enum class Azione {
    nessuna,
    inserisci,
    invio,
    indietro,
    cancella,
    sinistra,
    destra,
    inizio,
    fine,
    su,
    giu,
    tagliaPrima,
    tagliaDopo,
    tagliaParola,
    ctrlD,
    ctrlZ,
  };

  // A cell of the screen, from the line's first row.
  struct Punto {
    std::size_t riga;
    std::size_t colonna;
  };

 private:
  void partiDalPrompt(std::string& schermo);
  void inserisci(std::string_view byte, std::string& schermo);
  void modifica(Azione azione, std::string& schermo);
  void sposta(Azione azione, std::string& schermo);
  [[nodiscard]] std::size_t inizioParola() const;
  Esito finisci(std::string& schermo);
  void mostraVoce(std::size_t indice, std::string& schermo);
  void cancellaTra(std::size_t da, std::size_t a, std::string& schermo);

  [[nodiscard]] std::size_t precedente(std::size_t i) const;
  [[nodiscard]] std::size_t seguente(std::size_t i) const;
  // The line's layout, one rule for every position on the screen: from
  // `p`, where the letter before ended (its column may equal the width:
  // the terminal's pending wrap), past the letters of testo[da, a). With
  // `scritto`, also appends those letters to it as the terminal must get
  // them to show them so.
  Punto piega(Punto p, std::string_view testo_, std::size_t da, std::size_t a,
              std::string* scritto = nullptr) const;
  // Where testo[0, indice) ends, `indice` on a letter's boundary; kept as
  // it goes forward, so that typing at the end costs only its own letters.
  [[nodiscard]] Punto piegaFino(std::size_t indice) const;
  // The layout before testo[da] is no longer what was kept.
  void cambiatoDa(std::size_t da);
  // Where the shown line ends.
  [[nodiscard]] Punto fineMostrata() const;
  // The cell where the character at byte `indice` of the shown line is
  // drawn; at the end of the line, where the next one would go.
  [[nodiscard]] Punto punto(std::size_t indice) const;
  // Draws the shown line from byte `da` to its end, clears what is left
  // of a longer line, and puts the cursor back in its place.
  void scriviDa(std::size_t da, std::string& schermo);
  void vai(Punto dove, std::string& schermo);
  void dopoLaScrittura(std::string& schermo);

  std::string prompt;
  std::string testo;
  std::size_t cursore = 0;
  bool ctrlZFineIngresso;
  bool segnoFine = false;  // Ctrl-Z typed: input ends after this line
  std::size_t colonnaIniziale = 0;
  std::size_t righeDelPrompt = 0;  // the rows above the line's first that the prompt wrapped onto
  // The narrowest terminal the line is laid out for; inizia() sets the width.
  static constexpr std::size_t kColonneMinime = 1;
  std::size_t colonne = kColonneMinime;
  Punto qui{0, 0};                      // where the terminal's cursor is, from the line's first row
  mutable std::size_t piegatoFino = 0;  // testo[0, piegatoFino) ends at `piegato`
  mutable Punto piegato{0, 0};

  std::vector<std::string> storia;
  std::size_t voce = 0;  // the line shown: storia.size() is the new one
  std::string nuova;     // the new line, while earlier ones are shown
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_EDITORE_H_
