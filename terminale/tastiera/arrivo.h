// What a read of the keyboard gives the keyboard's cutter (ingresso.h):
// a terminal's bytes, or a console's whole keys, and why the read ended.

#ifndef PERSONALE_TERMINALE_TASTIERA_ARRIVO_H_
#define PERSONALE_TERMINALE_TASTIERA_ARRIVO_H_

#include <deque>
#include <string>

#include "terminale/tastiera/tasto.h"

namespace terminale {

// What the keyboard sends: a terminal's bytes, to be cut into keys and
// pastes, or a console's whole keys, which need no cutting.
struct Arrivo {
  std::string byte;
  std::deque<tasto::Tasto> tasti;
};

// Why a read of the keyboard ended.
enum class Lettura {
  letto,      // bytes or keys were appended
  scaduto,    // the time ran out first
  svegliato,  // something happened to the terminal: prendi() tells what
};

}  // namespace terminale

#endif  // PERSONALE_TERMINALE_TASTIERA_ARRIVO_H_
