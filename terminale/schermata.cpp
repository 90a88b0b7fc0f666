// The record of the screen.

#include "terminale/schermata.h"

namespace terminale {

// Once the record has dropped its text for growing too big, nothing is added until a clearing in
// scritto() starts it afresh.
void Schermata::aggiungi(std::string_view testo) {
  if (!intera) {
    return;
  }
  // At most kMassimo bytes: one more drops the whole record rather than keeping a screen with its
  // start missing.
  if (schermo.size() + testo.size() > kMassimo) {
    schermo = {};
    intera = false;
    return;
  }
  schermo += testo;
}

void Schermata::scritto(std::string_view testo) {
  // The last clearing, looked for at each Esc: the program's text holds
  // few of them.
  std::size_t pulito = std::string_view::npos;
  for (std::size_t esc = testo.find(kSequenzaPulisci.front()); esc != std::string_view::npos;
       esc = testo.find(kSequenzaPulisci.front(), esc + 1)) {
    if (testo.substr(esc).starts_with(kSequenzaPulisci)) {
      pulito = esc;
    }
  }
  // Only the text from the last clearing on is kept: whatever came before it is no longer on the
  // screen.
  if (pulito != std::string_view::npos) {
    schermo.clear();
    intera = true;
    riga.clear();
    testo.remove_prefix(pulito);
  }
  aggiungi(testo);
  // The current row is the text after its last LF, or, with no LF, the row so far with this text
  // added.
  const std::size_t aCapo = testo.rfind('\n');
  if (aCapo == std::string_view::npos) {
    riga += testo;
  } else {
    riga.assign(testo.substr(aCapo + 1));
  }
  if (riga.size() > kRigaMassima) {
    riga.erase(0, riga.size() - kRigaMassima);
  }
}

void Schermata::risposta(std::initializer_list<std::string_view> pezzi) {
  for (const std::string_view pezzo : pezzi) {
    aggiungi(pezzo);
  }
  // The answer's Enter leaves the cursor on a fresh, empty row.
  aggiungi("\n");
  riga.clear();
}

// The record starts empty, so this stays false until the program's output has cleared the screen.
bool Schermata::nota() const { return intera && schermo.starts_with(kSequenzaPulisci); }

}  // namespace terminale
