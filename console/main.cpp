// personale: keeps the manager of one working group and its employees,
// entered from a single-key menu that enforces the order of work: the
// manager first and only once, then employees and the display.

#include <iostream>

#include "console/aggiungi.h"
#include "console/menu.h"
#include "records/Manager.h"
#include "terminale/terminale.h"

namespace {

void pausa() { static_cast<void>(terminale::attendiTasto()); }

void primaIlManager() {
  std::cout << "\n\n\tAggiungere prima il manager!!\n";
  pausa();
}

void menuPrincipale() {
  Manager manager;
  bool managerInserito = false;
  for (;;) {
    const char scelta = menu();
    if (scelta == 'e') {
      return;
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
}

}  // namespace

int main() {
  // The terminal gone or output that cannot be written ends the run here,
  // with the terminal as it was found.
  try {
    if (!terminale::apri()) {
      std::cerr << "\n\tpersonale va avviato da un terminale: nessun terminale trovato!!\n";
      return 1;
    }
    menuPrincipale();
    terminale::chiudi();
  } catch (const terminale::Guasto& guasto) {
    return terminale::termina(guasto);
  }
  return 0;
}
