// The line a question is answered with, typed at the terminal and edited as
// at a shell prompt.
//
// The editor owns the line and its cursor, not the terminal: each key press
// changes the line, then one refresh brings the screen up to date from the
// model of its rows (righe.h). The rows shown are a window of the screen's
// height at most, around the cursor, never above the rows the question has
// drawn on; the refresh compares each of them with what was last drawn
// there and rewrites each row that differs from its start (the question's
// end on its first), cleared to its end, then places the cursor from the
// model. So a letter and its marks are always written together, and a key
// costs the letters it changes and a screenful at most. Typing at the end
// writes only the new letters. The bytes are appended to a string that the
// caller writes in one go. Only printable characters ever enter the line,
// so what is stored is what is shown.

#ifndef PERSONALE_TERMINALE_SCHERMO_EDITORE_H_
#define PERSONALE_TERMINALE_SCHERMO_EDITORE_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminale/schermo/colonne.h"
#include "terminale/schermo/larghezze.h"
#include "terminale/schermo/righe.h"
#include "terminale/tastiera/tasto.h"

namespace terminale {

class EditorDiLinea {
 public:
  // `ctrlZFineIngresso`: Ctrl-Z then Enter ends input, as on the Windows
  // console; elsewhere Ctrl-Z is a key like any other that does nothing.
  explicit EditorDiLinea(bool ctrlZFineIngresso_ = false) : ctrlZFineIngresso(ctrlZFineIngresso_) {}

  enum class Esito {
    continua,        // the line goes on
    linea,           // the line is finished: prendiLinea() gives it
    lineaPoiChiuso,  // the line is finished and standard input is closed after it
    chiuso,          // standard input is closed here, with no line
  };

  // Starts a new, empty line after `prompt`, what the terminal shows of
  // the current row and those it wrapped onto (the question, usually), on
  // a terminal of size `misura`.
  void inizia(std::string_view prompt, Misura misura, std::string& schermo);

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

  // Lays the line out for a terminal of size `misura`, if it had another,
  // and tells whether the window then starts at the question's first row:
  // only then may what stands above the question be drawn before it
  // (ridisegna() with dopoIlPrompt); otherwise the window fills the screen
  // from its top (schermoPulito).
  [[nodiscard]] bool prepara(Misura misura);

  // Draws the prompt and the line being typed again on a terminal of size
  // `misura`, from where:
  enum class Da {
    rigaDelCursore,  // the start of the cursor's row (the shell wrote above)
    primaRiga,       // the window's first row, over itself (nobody wrote)
    dopoIlPrompt,    // the prompt was just drawn again by the caller
    schermoPulito,   // the screen's top-left corner, just cleared
  };
  void ridisegna(Misura misura, Da da, std::string& schermo);

  // How the terminal draws letters, as it said so far: the editor lays
  // the line out by it. After a change to it, larghezzeCambiate(), then
  // ridisegna().
  [[nodiscard]] Larghezze& larghezze() { return larghezze_; }
  void larghezzeCambiate() { disposto = false; }
  // The letters whose width the terminal was asked since the last call, in
  // the order asked: each with two cursor position reports (ESC [ 6 n),
  // where the cursor stood before it and after it. annullaDomande(): what
  // asked them was not written after all.
  [[nodiscard]] std::vector<std::string> prendiDomande() { return std::exchange(domande, {}); }
  void annullaDomande();

  // Hands the finished line over, without its line end; the editor keeps
  // it in its history too, without a copy (a pasted line may be megabytes
  // long).
  [[nodiscard]] std::shared_ptr<const std::string> prendiLinea();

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
  static constexpr std::string_view kSegnoChiusura = "^Z";

 private:
  // A row of the window as drawn: the question's row `riga` (0 is its
  // first), showing the prompt's part of it and the line's bytes [da, a).
  struct Mostrata {
    std::size_t riga;
    std::size_t da;
    std::size_t a;
    friend bool operator==(const Mostrata&, const Mostrata&) = default;
  };
  // `da` of a row that is blank: no letter of the line, and, on one of the
  // question's rows, not the question either.
  static constexpr std::size_t kVuota = static_cast<std::size_t>(-1);

  // Where the prompt's rows start and where the line does, at the width.
  void disponi();
  // The prompt as just written, laid out: the window holds its rows.
  void partiDalPrompt(std::string& schermo);
  // A window of one row, where the cursor stands, blank below.
  void finestraNuova();
  // Where the window starts when it is drawn anew: at the question's
  // first row when the cursor's row fits on the screen with it.
  [[nodiscard]] std::size_t cimaNuova() const;
  [[nodiscard]] std::size_t rigaDellaLinea() const { return righePrompt.size() - 1; }
  // What the question's row `riga` shows now.
  [[nodiscard]] Mostrata ora(std::size_t riga) const;
  [[nodiscard]] std::string_view pezzoDelPrompt(std::size_t riga) const;
  // Row `attuale.riga` drawn from its start (from the question's end on
  // the line's first row), or continued from byte `da`, its end before.
  void riscrivi(const Mostrata& attuale, std::string& schermo);
  // Writes testo[da, a), each letter still to be measured between two
  // questions of where the cursor stands. `daLettera`: a letter starts at
  // `da` (else what comes first ends a letter begun before).
  void scriviLettere(std::size_t da, std::size_t a, bool daLettera, std::string& schermo);
  // True when the letter that holds the byte before `da` goes on past it
  // and is still to be measured.
  [[nodiscard]] bool estendeDaMisurare(std::size_t da) const;
  void continua(const Mostrata& attuale, std::size_t da, std::string& schermo);
  // True when a row may be continued from its end before, rather than
  // drawn again: nothing of it changed, and what follows begins a cell or
  // is written right after the letter it joins.
  [[nodiscard]] bool siContinua(const Mostrata& vecchia, const Mostrata& attuale) const;
  // Moves the terminal's cursor to `dove`, a question's row (never above
  // the window: a row below it is made with a line feed) and a column.
  void vai(Punto dove, std::string& schermo);
  void vaiAllaRiga(std::size_t riga, std::string& schermo);
  // Moves the window to show the cursor's row; true when the screen is to
  // scroll down to it, through the rows between.
  bool seguiIlCursore(std::size_t rigaCursore);
  // Brings the window's row `riga` up to date; false when the rows after
  // it need nothing (the line ended above).
  bool aggiornaRiga(std::size_t riga, std::string& schermo);
  // A line feed written: the window grows by a row, or scrolls.
  void aCapo();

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

  std::string prompt;
  Misura misura{80, 24};
  // The line, and "^Z" after it once Ctrl-Z has ended input.
  std::string testo;
  std::size_t cursore = 0;
  bool ctrlZFineIngresso;
  bool segnoChiusura = false;
  // Where each of the question's rows starts in the prompt, up to the row
  // the line starts on (past the prompt's end when the prompt filled its
  // row), and where on that row the line starts.
  std::vector<std::size_t> righePrompt{0};
  std::size_t colonnaIniziale = 0;
  bool promptPieno = false;
  Larghezze larghezze_;
  bool disposto = false;  // laid out with the widths as they are
  std::vector<std::string> domande;
  Righe righe;
  // What the screen shows: the window's rows from the question's row
  // `cima` on, as they were drawn when the text was as it is before byte
  // `validoFino`, and the terminal's cursor at
  // `cursoreVisto` (its row in the window; a column equal to the width
  // while it waits at the margin). `scrittoFino`: it stands right after
  // the letter that ends there, written last, as nothing moved it since
  // (kVuota: it does not).
  std::deque<Mostrata> finestra;
  std::size_t cima = 0;
  // The question's rows before this one have left the screen at its top,
  // into the terminal's scrollback: the window never scrolls the screen
  // to show them again below.
  std::size_t spinte = 0;
  std::size_t validoFino = 0;
  Punto cursoreVisto{0, 0};
  std::size_t scrittoFino = kVuota;
  // The line was replaced whole (an earlier one recalled) since the last
  // refresh: its rows are shown, not scrolled through.
  bool rimpiazzata = false;

  std::vector<std::shared_ptr<const std::string>> storia;
  std::size_t voce = 0;  // the line shown: storia.size() is the new one
  std::string nuova;     // the new line, while earlier ones are shown
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_SCHERMO_EDITORE_H_
