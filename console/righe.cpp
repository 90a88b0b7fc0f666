// Line-at-a-time standard input and the output check, for both platforms.

#include "console/righe.h"

#include <cstdlib>
#include <iostream>

namespace terminale {

void scriviTutto() {
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "\n\tpersonale: impossibile scrivere l'uscita!!\n";
    std::exit(1);
  }
}

bool IngressoARighe::prendiRiga() {
  if (!fineLetta && !leggi()) {
    fineLetta = true;
  }
  return !fineLetta;
}

IngressoARighe::int_type IngressoARighe::underflow() {
  if (gptr() < egptr()) {
    return traits_type::to_int_type(*gptr());
  }
  if (fineLetta) {
    fineLetta = false;
    return traits_type::eof();
  }
  // The question must be on the screen before the wait for its answer.
  scriviTutto();
  if (!leggi()) {
    return traits_type::eof();
  }
  return traits_type::to_int_type(*gptr());
}

bool IngressoARighe::leggi() {
  dati.erase(0, static_cast<std::size_t>(gptr() - eback()));
  const std::size_t prima = dati.size();
  bool letta = true;
  while (letta && dati.size() == prima) {
    letta = leggiRiga(dati);
  }
  setg(dati.data(), dati.data(), dati.data() + dati.size());
  return letta;
}

}  // namespace terminale
