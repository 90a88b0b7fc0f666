// What each platform gives the terminal layer: mechanism only, with no
// policy. terminale_posix.cpp implements it for POSIX terminals,
// terminale_windows.cpp for the Windows console; terminale.cpp decides what
// the keys and words mean.

#ifndef PERSONALE_TERMINALE_PIATTAFORMA_H_
#define PERSONALE_TERMINALE_PIATTAFORMA_H_

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace terminale {

// The console failed under the program: the terminal has gone, or output
// cannot be written. It travels up to main, which puts the terminal back,
// says so and ends with status 1.
class Guasto : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the program says on standard error for each failure.
inline constexpr const char* kTerminalePerso = "\n\tpersonale: il terminale non risponde piu'!!\n";
inline constexpr const char* kUscitaImpossibile =
    "\n\tpersonale: impossibile scrivere l'uscita!!\n";

namespace piattaforma {

enum class Lettura {
  letto,    // bytes were appended
  scaduto,  // the time ran out first
  ripreso,  // the program was stopped and brought back meanwhile
};

// Opens the keyboard and makes sure every way out puts the terminal back.
// Standard input, output and error are open once this returns (a closed one
// is opened on /dev/null, read-only). False when there is no terminal.
[[nodiscard]] bool apri();

// True when standard input, or standard output, is that same terminal.
[[nodiscard]] bool ingressoDalTerminale();
[[nodiscard]] bool uscitaSulTerminale();

// Takes the terminal for the program: its settings as found are kept, keys
// come one by one without echo, and the terminal is asked to mark pastes. A
// program in the background is stopped until it is brought to the
// foreground. Does nothing when the terminal is already taken.
void prendi();

// Puts the terminal back as it was found. Safe at any time, also twice.
void rilascia() noexcept;

// Appends to `byte` what the keyboard sends, waiting for it at most
// `attesaMs` milliseconds (without limit when negative). Throws Guasto when
// the terminal has gone.
[[nodiscard]] Lettura leggi(std::string& byte, int attesaMs);

// Writes the layer's own output (echo, line editing) on the terminal;
// throws Guasto when it cannot.
void scrivi(std::string_view byte);

// Writes all of `byte` on standard output; false when it could not.
[[nodiscard]] bool scriviUscita(std::string_view byte);

// Reads up to `quanti` bytes of standard input (when it is not the
// terminal) into `dove`; 0 at its end or on an error.
[[nodiscard]] std::size_t leggiIngresso(char* dove, std::size_t quanti);

// How wide the terminal is, in columns.
[[nodiscard]] std::size_t colonne();

// True when the screen is blanked by pulisci() below, once standard output
// is flushed; false when the clearing sequence is to be written to it.
[[nodiscard]] bool pulisceLoSchermo();
void pulisci();

}  // namespace piattaforma
}  // namespace terminale

#endif  // PERSONALE_TERMINALE_PIATTAFORMA_H_
