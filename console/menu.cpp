// The menu screen.

#include "console/menu.h"

#include <iostream>

#include "terminale/terminale.h"

char menu() {
  terminale::pulisci();
  std::cout << "\n\tmenu' \n\n"
            << "\n\t1 - aggiungi manager"
            << "\n\t2 - aggiungi impiegato al gruppo"
            << "\n\t3 - visualizza manager"
            << "\n\te - esci\n";
  // The menu text reaches the screen only here, because attendiTasto flushes std::cout before it
  // waits for the key.
  return terminale::attendiTasto();
}
