// What the program prints, as the unit and end-to-end tests expect it: an
// employee's fields, a manager's display with its group, and the bytes a
// terminal receives for a printed text.

#ifndef PERSONALE_TESTS_ATTESI_H_
#define PERSONALE_TESTS_ATTESI_H_

#include <string>
#include <string_view>
#include <vector>

// An employee's five fields as the display prints them.
inline std::string datiMostrati(const std::string& nome, const std::string& cognome,
                                const std::string& eta, const std::string& dipartimento,
                                const std::string& stipendio) {
  return "\n\tnome : " + nome + "\tcognome : " + cognome + "\n\teta' : " + eta +
         "\tdipartimento : " + dipartimento + "\n\tstipendio : " + stipendio;
}

// The display of a manager (its fields as datiMostrati gives them), its
// level and its group, each employee's fields as datiMostrati gives them.
inline std::string managerMostrato(const std::string& dati, const std::string& livello,
                                   const std::vector<std::string>& gruppo = {}) {
  std::string testo = "\n\tDati del manager : \n" + dati + "\tlivello : " + livello +
                      "\n\tdipendenti aggiunti al gruppo : " + std::to_string(gruppo.size()) + "\n";
  if (!gruppo.empty()) {
    testo += "\n\tDipendenti del gruppo : ";
    for (std::size_t i = 0; i < gruppo.size(); ++i) {
      testo += "\n\n\tdipendente " + std::to_string(i + 1) + "\n" + gruppo[i];
    }
  }
  return testo;
}

// The terminal's output processing: each LF preceded by CR.
inline std::string comeSulTerminale(std::string_view stampato) {
  std::string risultato;
  for (const char c : stampato) {
    if (c == '\n') {
      risultato += '\r';
    }
    risultato += c;
  }
  return risultato;
}

#endif  // PERSONALE_TESTS_ATTESI_H_
