// The record of the screen.

#include "terminale/schermo/schermata.h"

#include <algorithm>
#include <vector>

#include "terminale/schermo/colonne.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// The most bytes of one line kept: what fills the screen twice, four bytes
// to a cell (a letter with a mark or two), and never less than a row's
// prompt needs.
std::size_t bytePerRiga(Misura misura) {
  constexpr std::size_t kMinimo = 4096;
  return std::max(kMinimo, 8 * std::max<std::size_t>(misura.colonne, 1) *
                               std::max<std::size_t>(misura.righe, 1));
}

// The last `massimo` bytes of `testo`, from a character's start.
std::string_view coda(std::string_view testo, std::size_t massimo) {
  return testo.size() <= massimo
             ? testo
             : testo.substr(utf8::avantiAlCarattere(testo, testo.size() - massimo));
}

}  // namespace

void Schermata::limita(Misura misura) {
  // Looked at only when the record has grown well past what one screen
  // holds: most screens (a menu, a display) never are.
  const std::size_t massimo = bytePerRiga(misura);
  if (schermo.size() <= 4 * massimo) {
    return;
  }
  // From the end, line by line, until the rows fill the screen twice; each
  // line cut to the bytes one may keep.
  const std::size_t colonne = std::max<std::size_t>(misura.colonne, 1);
  const std::size_t tenute = 2 * std::max<std::size_t>(misura.righe, 1);
  std::string tenuto;
  std::size_t altezza = 0;
  std::size_t oltre = schermo.size();
  std::vector<std::string_view> linee;
  while (oltre > 0 && altezza < tenute) {
    const std::size_t aCapo = schermo.rfind('\n', oltre - 1);
    const std::size_t inizio = aCapo == std::string::npos ? 0 : aCapo + 1;
    const std::string_view linea =
        coda(std::string_view(schermo).substr(inizio, oltre - inizio), massimo);
    linee.push_back(linea);
    altezza += posizioneDopo(linea, colonne).riga + 1;
    oltre = aCapo == std::string::npos ? 0 : aCapo;
  }
  for (auto linea = linee.rbegin(); linea != linee.rend(); ++linea) {
    if (linea != linee.rbegin()) {
      tenuto += '\n';
    }
    tenuto += *linea;
  }
  schermo = std::move(tenuto);
}

void Schermata::aggiungi(std::string_view testo, Misura misura) {
  if (pulita) {
    schermo += testo;
    limita(misura);
  }
}

void Schermata::scritto(std::string_view testo, Misura misura) {
  // The last clearing, looked for at each Esc: the program's text holds
  // few of them.
  std::size_t pulito = std::string_view::npos;
  for (std::size_t esc = testo.find(kSequenzaPulisci.front()); esc != std::string_view::npos;
       esc = testo.find(kSequenzaPulisci.front(), esc + 1)) {
    if (testo.substr(esc).starts_with(kSequenzaPulisci)) {
      pulito = esc;
    }
  }
  if (pulito != std::string_view::npos) {
    pulita = true;
    schermo.clear();
    riga.clear();
    testo.remove_prefix(pulito + kSequenzaPulisci.size());
  }
  aggiungi(testo, misura);
  const std::size_t aCapo = testo.rfind('\n');
  if (aCapo == std::string_view::npos) {
    riga += testo;
  } else {
    riga.assign(testo.substr(aCapo + 1));
  }
  if (const std::size_t massimo = bytePerRiga(misura); riga.size() > massimo) {
    riga.erase(0, utf8::avantiAlCarattere(riga, riga.size() - massimo));
  }
}

void Schermata::risposta(std::initializer_list<std::string_view> pezzi, Misura misura) {
  // Only what the screen can show is copied, however long the answer.
  const std::size_t massimo = bytePerRiga(misura);
  for (const std::string_view pezzo : pezzi) {
    aggiungi(coda(pezzo, massimo), misura);
  }
  aggiungi("\n", misura);
  riga.clear();
}

std::string Schermata::testo() const {
  // The current row is at the record's end: it is the record's last line,
  // unless limita() left only its tail.
  std::string tutto(kSequenzaPulisci);
  tutto += schermo;
  return tutto;
}

}  // namespace terminale
