// The program this test program runs: PERSONALE, its path, and
// PERSONALE_EMULATORE, what runs it where it cannot run by itself, as the
// test program's target defines them.

#include "sessione.h"

std::string programmaDaProvare() { return PERSONALE; }

std::vector<std::string> prefissoDaProvare() {
#ifdef PERSONALE_EMULATORE
  return {PERSONALE_EMULATORE};
#else
  return {};
#endif
}
