// The keyboard's bytes cut into what they mean: key presses, text that the
// terminal marked as pasted (bracketed paste), and the reports the program
// asked the terminal for.
//
// A key may send several bytes (an escape sequence, a UTF-8 letter), and a
// slow link may deliver them apart: the bytes of one key may come up to half
// a second apart. Where a key ends is decided byte by byte as its bytes
// come (tasto::Cornice), and each byte is dropped once taken: a terminal's
// reply of any length, in any number of reads, is one key, never held
// whole. A lone Esc is a key of its own once 50 ms pass without
// another byte; what follows it within half a second is the rest of its
// sequence, delivered as one key marked `restoDiEsc`. A paste ends with its
// end marker, or after half a second of quiet without it. A wake-up (the
// window resized, the program continued) never ends the wait for the rest
// of a key or of a paste: only the key's or the paste's own deadline does.

#ifndef PERSONALE_TERMINALE_TASTIERA_INGRESSO_H_
#define PERSONALE_TERMINALE_TASTIERA_INGRESSO_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminale/tastiera/arrivo.h"
#include "terminale/tastiera/orologio.h"
#include "terminale/tastiera/tasto.h"

namespace terminale {

// A lone Esc is a key once this passes without another byte.
inline constexpr int kAttesaEscMs = 50;
// The longest gap between two bytes of one key.
inline constexpr int kAttesaSequenzaMs = 500;
// A paste whose end marker has not come after this much quiet has ended.
inline constexpr int kAttesaFineIncollaMs = 500;

class Ingresso {
 public:
  // Appends what the keyboard sends to its argument, waiting until the
  // given time at most.
  using Lettore = std::function<Lettura(Arrivo&, Orologio::time_point)>;
  // The time now, on the clock the reader's deadlines are on.
  using Adesso = std::function<Orologio::time_point()>;

  struct Pezzo {
    bool incollato = false;   // pasted text, not a key
    std::string byte;         // the text, or the key's bytes from a terminal (see tasto::Cornice)
    tasto::Tasto tasto;       // the key, decoded once
    bool restoDiEsc = false;  // the rest of a sequence whose Esc came alone
    // A terminal's report (see chiesta()): no key, no text.
    std::optional<tasto::Risposta> risposta{};
  };

  Ingresso(Lettore leggiTastiera_, Adesso adesso_)
      : leggiTastiera(std::move(leggiTastiera_)), adesso(std::move(adesso_)) {}

  // What ends a wait before its deadline besides what is waited for.
  enum class Sveglia {
    finisce,  // a wake-up: the caller has something to draw again
    attende,  // nothing: a wake-up is waited through
  };

  // The next key or piece of pasted text, waiting until `entro` at most
  // (kSenzaLimite: as long as it takes). Nothing when the time runs out, or
  // at a wake-up when `sveglia` says so. Throws Guasto when the terminal
  // has gone.
  std::optional<Pezzo> prossimo(Orologio::time_point entro, Sveglia sveglia = Sveglia::finisce);

  // True when more input is at hand right now.
  bool subito();

  // True when nothing read can be handed out without waiting: everything
  // was, but the bytes a paste holds back for its next piece.
  [[nodiscard]] bool vuoto() const;

  // The terminal was asked for a report of this kind (ESC [ 6 n for where
  // the cursor is, ESC [ ? mode $ p for a mode). Until it comes, the next
  // sequence of its shape is handed out as that report (Pezzo::risposta),
  // never as a key: so is a key of the same shape meanwhile, such as
  // xterm's Shift+F3, ESC [ 1 ; 2 R. With no cursor report asked for, that
  // shape is the key. A mode report is never a key, asked for or not.
  void chiesta(tasto::Risposta::Tipo tipo);
  // How many reports of this kind were asked for and have not come.
  [[nodiscard]] int inAttesa(tasto::Risposta::Tipo tipo) const;
  // The reports asked for are no longer awaited (the terminal was used by
  // another meanwhile): one that comes after all is what its shape is.
  void dimenticaRisposte() { attesePosizione = atteseModo = 0; }

 private:
  // Reads more; false when the time ran out, or at a wake-up that ends the
  // wait.
  bool riempi(Orologio::time_point entro, Sveglia sveglia);
  // The bytes read and not yet handed out.
  [[nodiscard]] std::string_view daDare() const {
    return std::string_view(arrivo.byte).substr(dato);
  }
  void consuma(std::size_t n) { dato += n; }
  // Puts bytes back before those not yet handed out, to be read first.
  void restituisci(std::string_view byte);
  // Inside a paste, in the bytes at hand: how many are its text now (what
  // could begin the end marker, or end in a cut letter, waits), and
  // whether its end marker follows them.
  struct Incollabile {
    std::size_t quanti;
    bool termine;
  };
  [[nodiscard]] Incollabile incollabile() const;
  std::optional<Pezzo> testoIncollato();
  // Inside a paste: its next piece; nothing with `scaduto` set when the
  // wait ended first, nothing alone when the paste has ended.
  std::optional<Pezzo> dallIncollato(Orologio::time_point entro, Sveglia sveglia, bool& scaduto);
  // The next key press in the bytes at hand, which are not empty; reads on
  // while its bytes come in time.
  Pezzo staccaTasto();
  // Gives the bytes at hand to the key under way, and drops those it
  // takes; true once it has ended.
  bool incornicia(tasto::Cornice& cornice);

  Lettore leggiTastiera;
  Adesso adesso;
  Arrivo arrivo;         // read: bytes from `dato` on, and whole keys
  std::size_t dato = 0;  // bytes of arrivo.byte already handed out
  bool inIncolla = false;
  // Until when bytes that follow a lone Esc are the rest of its sequence.
  std::optional<Orologio::time_point> escFinoA;
  // When the bytes of the paste under way last came.
  Orologio::time_point incollatoUltimo{};
  // Reports asked for and still to come.
  int attesePosizione = 0;
  int atteseModo = 0;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_TASTIERA_INGRESSO_H_
