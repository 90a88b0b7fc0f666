// Entry and display of the manager, and the group it keeps.

#include "records/Manager.h"

#include <cassert>
#include <iostream>

namespace {

// Callers pass indices from 0 up to numDipendenti, so the conversion to an array position never
// starts from a negative value.
std::size_t posto(std::int32_t i) { return static_cast<std::size_t>(i); }

}  // namespace

Manager::Manager() : livello(), numDipendenti(0), gruppo() {}

void Manager::setDatiMan() {
  setDatiImp();
  livello = inserisciStringa("\tlivello : ");
}

void Manager::outMan() const {
  std::cout << "\n\tDati del manager : \n";
  outImp();
  // outImp leaves the salary's line open, so the level follows it on the same line after a tab.
  std::cout << "\tlivello : " << visibile(livello) << std::endl;
  std::cout << "\tdipendenti aggiunti al gruppo : " << numDipendenti << std::endl;
  if (numDipendenti > 0) {
    std::cout << "\n\tDipendenti del gruppo : ";
    for (std::int32_t i = 0; i < numDipendenti; ++i) {
      std::cout << "\n\n\tdipendente " << i + 1 << std::endl;
      // Only the first numDipendenti slots have been filled by addToGrp, so each pointer reached
      // here holds an employee.
      gruppo[posto(i)]->outImp();
    }
  }
}

void Manager::addToGrp(const Impiegato& dipendente) {
  if (numDipendenti >= kMaxDipendenti) {
    std::cout << "\n\tnumero di dipendenti massimi raggiunto!!\n";
    return;
  }
  // The copy goes into the first free slot and the count rises after it, so slots from 0 below
  // numDipendenti always hold an employee.
  gruppo[posto(numDipendenti)] = std::make_unique<Impiegato>(dipendente);
  ++numDipendenti;
}

const Impiegato& Manager::getDipendente(std::int32_t i) const {
  assert(i >= 0 && i < numDipendenti && "getDipendente: i below getNumDipendenti()");
  return *gruppo[posto(i)];
}
