// personale: keeps the manager of one working group and its employees,
// entered from a single-key menu that enforces the order of work: the
// manager first and only once, then employees and the display.

#include <cstdio>
#include <iostream>

#include "console/aggiungi.h"
#include "console/menu.h"
#include "console/terminale.h"
#include "records/Manager.h"

namespace {

void pausa() { static_cast<void>(terminale::attendiTasto()); }

void primaIlManager() {
  std::cout << "\n\n\tAggiungere prima il manager!!\n";
  pausa();
}

}  // namespace

int main() {
  // Standard output fully buffered: each screen reaches the terminal in one
  // write, at the flush that comes before every wait for a key or a word.
  static_cast<void>(std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ));
  if (!terminale::apri()) {
    std::cerr << "\n\tpersonale va avviato da un terminale: nessun terminale trovato!!\n";
    return 1;
  }

  Manager manager;
  bool managerInserito = false;
  for (;;) {
    const char scelta = menu();
    if (scelta == 'e') {
      break;
    }
    switch (scelta) {
      case '1':
        if (managerInserito) {
          std::cout << "\n\n\tmanager gia' inserito!!";
          pausa();
        } else {
          manager.setDatiMan();
          managerInserito = true;
        }
        break;
      case '2':
        if (managerInserito) {
          aggiungi(manager);
        } else {
          primaIlManager();
        }
        break;
      case '3':
        if (managerInserito) {
          terminale::pulisci();
          manager.outMan();
          pausa();
        } else {
          primaIlManager();
        }
        break;
      default:
        break;
    }
  }
  terminale::chiudi();
  return 0;
}
