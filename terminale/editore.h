// The line a question is answered with, typed at the terminal and edited as
// at a shell prompt.
//
// The editor owns the line and its cursor, not the terminal: each key press
// changes the line, then one refresh brings the screen up to date from the
// model of its rows (righe.h): what the screen shows of the line is known
// (the line as it was up to where it first changed, and where the cursor
// stands), and the refresh rewrites from the first letter that differs,
// each row ended and cleared by itself, then places the cursor from the
// model. Typing at the end writes only the new letters. The bytes are
// appended to a string that the caller writes in one go. Lines longer than
// the terminal is wide wrap onto the next rows and are still edited in
// place. Only printable characters ever enter the line, so what is stored
// is what is shown.

#ifndef PERSONALE_TERMINALE_EDITORE_H_
#define PERSONALE_TERMINALE_EDITORE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminale/righe.h"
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
  // emoji with its skin tone or ZWJ sequence, a flag. The screen is brought
  // up to date by aggiorna(), but for a line that ends: its last refresh
  // and its line end are appended to `schermo`.
  Esito premi(const tasto::Tasto& premuto, std::string& schermo);

  // Inserts pasted text at the cursor. Tabs become spaces; control
  // characters and bytes that are not UTF-8 are left out. `incollato` holds
  // no line end: the caller finishes the line with Enter.
  void incolla(std::string_view incollato);

  // Appends to `schermo` what brings the screen up to date with the line
  // and its cursor, after any number of keys: so a burst of keys costs one
  // refresh.
  void aggiorna(std::string& schermo);

  // Draws the prompt and the line being typed again on a terminal `colonne`
  // wide, from where:
  enum class Da {
    rigaDelCursore,  // the start of the cursor's row (the shell wrote above)
    primaRiga,       // the question's first row, over itself (nobody wrote)
    dopoIlPrompt,    // the prompt was just drawn again by the caller
  };
  void ridisegna(std::size_t colonne, Da da, std::string& schermo);

  // Hands the finished line over, without its line end; the editor keeps
  // it in its history too, without a copy (a pasted line may be megabytes
  // long).
  [[nodiscard]] std::shared_ptr<const std::string> prendiRiga();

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

  // What Ctrl-Z shows after the line, as the Windows console does.
  static constexpr std::string_view kSegnoFine = "^Z";

 private:
  void partiDalPrompt(std::string& schermo);
  void inserisci(std::string_view byte);
  void modifica(Azione azione);
  [[nodiscard]] std::size_t inizioParola() const;
  Esito finisci(std::string& schermo);
  void mostraVoce(std::size_t indice);
  void cancellaTra(std::size_t da, std::size_t a);
  [[nodiscard]] std::size_t precedente(std::size_t i) const;
  [[nodiscard]] std::size_t seguente(std::size_t i) const;
  // The text from byte `da` on changed.
  void cambiatoDa(std::size_t da);
  // Moves the terminal's cursor to `dove`.
  void vai(Punto dove, std::string& schermo);

  std::string prompt;
  // The line, and "^Z" after it once Ctrl-Z has ended input.
  std::string testo;
  std::size_t cursore = 0;
  bool ctrlZFineIngresso;
  bool segnoFine = false;
  std::size_t righeDelPrompt = 0;  // the rows above the line's first that the prompt wrapped onto
  Righe righe;
  // What the screen shows: testo[0, mostratoFino) as the rows lay it out
  // (nothing after its end), as the text was before it changed from byte
  // `validoFino`, and the terminal's cursor at `cursoreVisto`.
  std::size_t mostratoFino = 0;
  std::size_t validoFino = 0;
  Punto cursoreVisto{0, 0};

  std::vector<std::shared_ptr<const std::string>> storia;
  std::size_t voce = 0;  // the line shown: storia.size() is the new one
  std::string nuova;     // the new line, while earlier ones are shown
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_EDITORE_H_
