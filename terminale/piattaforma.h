// What each platform gives the terminal layer: mechanism only, with no
// policy. terminale_posix.cpp implements it for POSIX terminals,
// terminale_windows.cpp for the Windows console; terminale.cpp decides what
// the keys and words mean.

#ifndef PERSONALE_TERMINALE_PIATTAFORMA_H_
#define PERSONALE_TERMINALE_PIATTAFORMA_H_

#include <chrono>
#include <cstddef>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "terminale/tasto.h"

namespace terminale {

// The one clock of the layer: deadlines and quiet times.
using Orologio = std::chrono::steady_clock;
// A wait without a deadline.
inline constexpr Orologio::time_point kSenzaLimite = Orologio::time_point::max();

// The console failed under the program: the terminal has gone, or output
// cannot be written. It says what failed; it travels up to main, which
// puts the terminal back, has the layer say so and ends with status 1.
class Guasto : public std::runtime_error {
 public:
  enum class Cosa {
    terminale,  // the terminal has gone, or refuses to be read or set
    uscita,     // standard output cannot be written
  };
  explicit Guasto(Cosa cosa_) : std::runtime_error("guasto della console"), cosa(cosa_) {}
  Cosa cosa;
};

namespace piattaforma {

// What the keyboard sends: a terminal's bytes, to be cut into keys and
// pastes, or a console's whole keys, which need no cutting.
struct Arrivo {
  std::string byte;
  std::deque<tasto::Tasto> tasti;
};

enum class Lettura {
  letto,          // bytes or keys were appended
  scaduto,        // the time ran out first
  ripreso,        // stopped and brought back, and the terminal was used meanwhile:
                  // what the program showed is to be drawn again, anew
  daRidisegnare,  // the window changed size, or the program was stopped and
                  // brought back with nobody touching the terminal: the
                  // current line is to be drawn again where it stands
};

// Opens the keyboard and makes sure every way out puts the terminal back.
// Standard input, output and error are open once this returns: one that was
// closed reads as empty and refuses writes. False when there is no terminal.
[[nodiscard]] bool apri();

// True when standard input, or standard output, is that same terminal.
[[nodiscard]] bool ingressoDalTerminale();
[[nodiscard]] bool uscitaSulTerminale();

// Takes the terminal for the program: its settings as found are kept, keys
// come one by one without echo, and the terminal is asked to mark pastes.
// Where the platform has job control, a program in the background waits
// until it is brought to the foreground. Does nothing when the terminal is
// already taken. Only the policy takes the terminal: nothing below does it
// on its own.
void prendi();

// Puts the terminal back as it was found. Safe at any time, also twice.
void rilascia() noexcept;

// Appends to `arrivo` what the keyboard sends, waiting for it until `entro`
// (kSenzaLimite: as long as it takes). The terminal is taken (prendi()); a
// stop gives it back, and the read then returns `ripreso` for the policy to
// take it again. Throws Guasto when the terminal has gone.
[[nodiscard]] Lettura leggiTastiera(Arrivo& arrivo, Orologio::time_point entro);

// Writes the layer's own output (echo, line editing) on the terminal;
// throws Guasto when it cannot.
void scriviTerminale(std::string_view byte);

// Writes all of `byte` on standard output; false when it could not.
[[nodiscard]] bool scriviUscitaStandard(std::string_view byte);

// Reads up to `quanti` bytes of standard input (when it is not the
// terminal) into `dove`; 0 at its end or on an error.
[[nodiscard]] std::size_t leggiIngressoStandard(char* dove, std::size_t quanti);

// True where Ctrl-Z then Enter ends standard input (the Windows console's
// convention); elsewhere Ctrl-Z at a question is a key that does nothing.
[[nodiscard]] bool ctrlZFineIngresso();

// How wide the terminal is, in columns; 0 when it cannot tell.
[[nodiscard]] std::size_t colonne();

}  // namespace piattaforma
}  // namespace terminale

#endif  // PERSONALE_TERMINALE_PIATTAFORMA_H_
