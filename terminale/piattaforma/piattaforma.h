// What each platform gives the terminal layer, mechanism only: one
// description, built by posix.cpp for POSIX terminals, by windows.cpp for
// the Windows console, and by the tests with a
// keyboard and a clock of their own. What the keys and words mean, and what
// the screen shows, is the policy's (politica.h). Private to the layer.

#ifndef PERSONALE_TERMINALE_PIATTAFORMA_PIATTAFORMA_H_
#define PERSONALE_TERMINALE_PIATTAFORMA_PIATTAFORMA_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "terminale/piattaforma/guasto.h"
#include "terminale/tastiera/arrivo.h"
#include "terminale/tastiera/orologio.h"

namespace terminale {

// What happened to the terminal since the program last took it, as the
// platform saw it. What to draw again is the policy's to decide.
struct Accaduto {
  bool ripreso = false;         // the program was stopped and continued
  bool usato = false;           // meanwhile another used the terminal (a shell took it
                                // back), and what the program wrote may be lost
  bool ridimensionato = false;  // the window, or the console's buffer, changed size
  Accaduto& operator|=(const Accaduto& altro) {
    ripreso = ripreso || altro.ripreso;
    usato = usato || altro.usato;
    ridimensionato = ridimensionato || altro.ridimensionato;
    return *this;
  }
};

// What the terminal may be asked of how it draws.
enum class Domande : unsigned char {
  nessuna,    // nothing: it never answers
  posizione,  // where the cursor stands after a letter (ESC [ 6 n), answered at once
  tutte,      // that, where a tab stops, and its modes (ESC [ ? mode $ p), answered
              // through the keyboard
};

struct Piattaforma {
  // Appends to the arrival what the keyboard sends, waiting for it until
  // the deadline (kSenzaLimite: as long as it takes). A terminal that a
  // stop took from the program is taken again first, once the program is
  // in the foreground. Throws Guasto when the terminal has gone.
  std::function<Lettura(Arrivo&, Orologio::time_point)> leggiTastiera;
  // The time now, on the clock of the deadlines.
  std::function<Orologio::time_point()> adesso;
  // Takes the terminal for the program, once it is in the foreground: its
  // settings as found are kept, keys come one by one without echo, pastes
  // are marked. Tells what happened to it since it last told, and forgets
  // it. Only after it may the program write on the terminal.
  std::function<Accaduto()> prendi;
  // Puts the terminal back as it was found. Safe at any time, also twice,
  // also from a terminate handler.
  void (*rilascia)() noexcept = nullptr;
  // Writes the layer's own output (echo, line editing, redraws) on the
  // terminal; throws Guasto when it cannot.
  std::function<void(std::string_view)> scriviTerminale;
  // Writes all of it on standard output; false when it could not.
  std::function<bool(std::string_view)> scriviUscita;
  // Reads up to the given number of bytes of standard input (when it is
  // not the terminal); 0 at its end or on an error.
  std::function<std::size_t(char*, std::size_t)> leggiIngresso;
  // How wide the terminal is, in columns; 0 when it cannot tell.
  std::function<std::size_t()> colonne;
  // How tall the terminal is, in rows; 0 when it cannot tell.
  std::function<std::size_t()> righe;
  // From now on, while the program holds the terminal, the terminal is
  // in grapheme-cluster mode (DEC mode 2027): set now, set again each time
  // the terminal is taken, reset each time it is put back.
  std::function<void()> tieniGrafemi = [] {};
  Domande domande = Domande::nessuna;
  // Standard input, and standard output, are that same terminal.
  bool ingressoDalTerminale = false;
  bool uscitaSulTerminale = false;
};

namespace piattaforma {

// Opens the keyboard, makes sure every way out puts the terminal back, and
// gives the platform. Standard input, output and error are open once this
// returns: one that was closed reads as empty and refuses writes. Nothing
// when there is no terminal; throws Guasto (avvio) when there is one that
// cannot be made ready, leaving nothing open.
[[nodiscard]] std::optional<Piattaforma> apri();

}  // namespace piattaforma
}  // namespace terminale

#endif  // PERSONALE_TERMINALE_PIATTAFORMA_PIATTAFORMA_H_
