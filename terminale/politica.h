// The key-wait and question policy, the same on every platform: what a key
// wait takes and drops, where typed and pasted text goes, how a question's
// line is read and edited, and what is drawn again, and when, after a stop
// or a resize.
//
// It is built from a description of the platform (piattaforma.h), so that a
// test can drive it with scripted input and a clock of its own: no terminal
// and no sleep. It owns the record of the screen: standard output's text
// comes through it on its way to the terminal.

#ifndef PERSONALE_TERMINALE_POLITICA_H_
#define PERSONALE_TERMINALE_POLITICA_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "terminale/piattaforma/piattaforma.h"
#include "terminale/schermo/editore.h"
#include "terminale/schermo/schermata.h"
#include "terminale/tastiera/ingresso.h"

namespace terminale {

// Bytes that follow a key within this are part of its burst.
inline constexpr int kAttesaRafficaMs = 50;
// A window whose size changes is drawn again once it has kept its size
// this long: dragging its edge draws it once, not at every step.
inline constexpr int kQuieteFinestraMs = 100;
// Reports the terminal still owes are waited for at the end this long
// after they were asked for, at most: enough for a slow link, and a
// terminal that answers nothing delays only a run shorter than this.
inline constexpr int kAttesaRisposteMs = 1000;
// The size assumed when the terminal cannot tell its own, a VT100's.
inline constexpr std::size_t kColonneSenzaMisura = 80;
inline constexpr std::size_t kRigheSenzaMisura = 24;

class Politica {
 public:
  struct Regole {
    // Ctrl-Z then Enter ends standard input, as on the Windows console;
    // elsewhere Ctrl-Z at a question is a key that does nothing.
    bool ctrlZFineIngresso = false;
  };

  Politica(Piattaforma piattaforma_, Regole regole_);

  // Standard output's text on its way out. On the terminal it is kept in
  // the record of the screen and written only once the terminal is the
  // program's (never from the background); the whole screen instead when
  // it is to be drawn again. Throws Guasto when it cannot be written.
  void scriviUscita(std::string_view testo);

  // Waits for one key press and returns its character as tasto::scelta()
  // gives it: tasto::kNessunaScelta for an arrow, a function key or a
  // letter of several bytes; the keypad in application mode gives the
  // characters of its keys. Whatever arrives together with the key is
  // dropped, unless it is pasted text, which is kept as words for the next
  // questions. Throws Guasto when the terminal has gone.
  [[nodiscard]] char attendiTasto();

  // Reads the next answer, after the question on the screen's current row:
  // a line typed ahead or pasted, shown after the question as if typed now,
  // or else typed and edited now. Gives it without its line end; nothing
  // once input has ended (Ctrl-D on an empty line, Ctrl-Z Enter).
  [[nodiscard]] std::shared_ptr<const std::string> leggiLinea();

  // The end: waits a moment at most for the reports the terminal still
  // owes, so that none reaches the shell.
  void concludi();

  [[nodiscard]] const Schermata& schermata() const { return record; }

 private:
  // What is drawn again after what happened to the terminal, from the
  // least to the most: decided here alone.
  enum class Ridisegno : unsigned char {
    nulla,     // the screen is as the program left it
    linea,     // stopped and continued with nobody touching the terminal: the line over itself
    finestra,  // the window changed size, lines cut or reflowed: the screen, once it is still
    schermo,   // the terminal was used meanwhile (a shell wrote on it): the screen anew
  };
  // Takes the terminal, and notes what is to be drawn again.
  void prendi();
  // When the next wait must end to draw again: once the window is still.
  [[nodiscard]] Orologio::time_point scadenza() const;
  // True when what is to be drawn again is due now.
  [[nodiscard]] bool ridisegnoDovuto() const;
  // At a key wait: the screen again, if due.
  void ridisegnaAllAttesa();
  // At a question: the screen and the line again, if due, in `schermo`.
  void ridisegnaAllaDomanda(std::string& schermo);

  // Drops the words the questions have taken.
  void lasciaLeParoleDate();
  // Keeps `testo` for the questions, CR and CR LF as LF.
  void aggiungiParole(std::string_view testo);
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
  // keyboard gives (drawing again after a stop or a resize).
  EditorDiLinea::Esito dalleParole(std::string_view pendenti, std::string& schermo);
  EditorDiLinea::Esito dallaTastiera(std::string& schermo);
  // Writes what the line editor asked for, in one write; the reports it
  // asks the terminal for are then due.
  void mostra(std::string& schermo);
  // What the line editor asked for and was not written after all.
  void scarta(std::string& schermo);
  // Asks the terminal, once, how it draws: its grapheme-cluster mode and
  // its first tab stop.
  void chiediComeDisegna();
  // A report of the terminal, on how it draws. `schermo`: the question's,
  // when a line is being typed, drawn again if the report changes it.
  void risposta(const tasto::Risposta& risposta, std::string* schermo);
  // Reports asked for that will not come: not waited for any more.
  void dimenticaRisposte();
  [[nodiscard]] Misura misura() const;

  Piattaforma piattaforma;
  Regole regole;
  Ingresso ingresso;
  EditorDiLinea editor;
  Schermata record;
  // What is to be drawn again, and, for a resize, from when.
  Ridisegno daRidisegnare = Ridisegno::nulla;
  Orologio::time_point finestraFerma{};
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
  bool ingressoChiuso = false;
  // What each cursor position report due answers, in the order asked: the
  // first tab stop, or where the cursor stood before or after a letter
  // measured; and the report before it, for the one after.
  struct Scopo {
    enum class Cosa : unsigned char { tabulazione, prima, dopo } cosa;
    std::string lettera{};
  };
  std::deque<Scopo> scopi;
  std::optional<tasto::Risposta> primaDellaLettera;
  bool chiesto = false;          // how the terminal draws
  bool tabulazioneNota = false;  // its answer on the tab stop came
  Orologio::time_point ultimaDomanda{};
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_POLITICA_H_
