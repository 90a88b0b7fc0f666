// What the terminal layer shares with the program beside its functions: the
// failure it throws when the console fails under it.

#ifndef PERSONALE_TERMINALE_PIATTAFORMA_GUASTO_H_
#define PERSONALE_TERMINALE_PIATTAFORMA_GUASTO_H_

#include <stdexcept>

namespace terminale {

// The console failed under the program. It says what failed; it travels up
// to main, which has the layer put the terminal back and say so, and ends
// with status 1.
class Guasto : public std::runtime_error {
 public:
  enum class Cosa {
    avvio,      // a terminal was found, but it cannot be made ready
    terminale,  // the terminal has gone, or refuses to be read or set
    uscita,     // standard output cannot be written
  };
  explicit Guasto(Cosa cosa_) : std::runtime_error("guasto della console"), cosa(cosa_) {}
  Cosa cosa;
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_PIATTAFORMA_GUASTO_H_
