// Key presses and bracketed pastes from the keyboard's bytes.

#include "terminale/tastiera/ingresso.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "testo/utf8.h"

namespace terminale {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kInizioIncolla = "\x1b[200~";
constexpr std::string_view kTermineIncolla = "\x1b[201~";

}  // namespace

bool Ingresso::riempi(Orologio::time_point entro, Sveglia sveglia) {
  // What was handed out goes before more is read, so each byte is copied
  // about once however long the input.
  arrivo.byte.erase(0, dato);
  dato = 0;
  for (;;) {
    switch (leggiTastiera(arrivo, entro)) {
      case Lettura::letto:
        return true;
      case Lettura::scaduto:
        return false;
      case Lettura::svegliato:
        if (sveglia == Sveglia::finisce) {
          return false;
        }
        break;  // what it asks for is drawn after what is waited for
    }
  }
}

bool Ingresso::subito() { return !vuoto() || riempi(adesso(), Sveglia::attende); }

bool Ingresso::vuoto() const {
  if (!arrivo.tasti.empty()) {
    return false;
  }
  if (inIncolla) {
    const Incollabile pronto = incollabile();
    return pronto.quanti == 0 && !pronto.termine;
  }
  return daDare().empty();
}

Ingresso::Incollabile Ingresso::incollabile() const {
  const std::string_view resto = daDare();
  const std::size_t termine = resto.find(kTermineIncolla);
  if (termine != std::string_view::npos) {
    return {termine, true};
  }
  // The end marker may be on its way: hold back what could begin it.
  std::size_t quanti = resto.size();
  for (std::size_t k = kTermineIncolla.size() - 1; k > 0; --k) {
    if (resto.size() >= k && resto.substr(resto.size() - k) == kTermineIncolla.substr(0, k)) {
      quanti = resto.size() - k;
      break;
    }
  }
  // A letter cut between two reads waits for its last bytes: given in two
  // pieces, neither would be a letter.
  return {utf8::interi(resto.substr(0, quanti)), false};
}

std::optional<Ingresso::Pezzo> Ingresso::testoIncollato() {
  const Incollabile pronto = incollabile();
  Pezzo pezzo{true, std::string(daDare().substr(0, pronto.quanti)), {}, false};
  if (pronto.termine) {
    consuma(pronto.quanti + kTermineIncolla.size());
    inIncolla = false;
  } else {
    consuma(pronto.quanti);
  }
  if (pezzo.byte.empty()) {
    return std::nullopt;
  }
  return pezzo;
}

std::optional<Ingresso::Pezzo> Ingresso::dallIncollato(Orologio::time_point entro, Sveglia sveglia,
                                                       bool& scaduto) {
  if (auto testo = testoIncollato()) {
    return testo;
  }
  // Nothing at hand but what may begin the end marker. A paste whose end
  // never comes (lost, or a start typed by hand) gives the keyboard back
  // once the input is quiet: counted from its last bytes, however often
  // the wait is woken or ended meanwhile.
  const Orologio::time_point quiete =
      incollatoUltimo + std::chrono::milliseconds(kAttesaFineIncollaMs);
  if (riempi(std::min(entro, quiete), sveglia)) {
    incollatoUltimo = adesso();
  } else {
    if (adesso() < quiete) {
      scaduto = true;
      return std::nullopt;
    }
    inIncolla = false;
    if (!daDare().empty()) {
      Pezzo resto{true, std::string(daDare()), {}, false};
      consuma(resto.byte.size());
      return resto;
    }
  }
  return std::nullopt;
}

std::optional<Ingresso::Pezzo> Ingresso::prossimo(Orologio::time_point entro, Sveglia sveglia) {
  for (;;) {
    if (inIncolla) {
      bool scaduto = false;
      if (auto testo = dallIncollato(entro, sveglia, scaduto); testo || scaduto) {
        return testo;
      }
      continue;
    }
    // A console's whole keys: no timing rule, no marker can be typed.
    if (!arrivo.tasti.empty()) {
      Pezzo pezzo{false, {}, arrivo.tasti.front(), false};
      arrivo.tasti.pop_front();
      return pezzo;
    }
    if (daDare().empty()) {
      if (!riempi(entro, sveglia)) {
        return std::nullopt;
      }
      continue;
    }
    Pezzo pezzo = staccaTasto();
    // A terminal sends the start marker whole: one pieced together after a
    // lone Esc was typed by hand opens nothing.
    if (pezzo.byte == kInizioIncolla && !pezzo.restoDiEsc) {
      inIncolla = true;
      incollatoUltimo = adesso();
    } else if (pezzo.byte != kTermineIncolla) {  // an end without a start: nothing pasted
      return pezzo;
    }
  }
}

Ingresso::Pezzo Ingresso::staccaTasto() {
  bool restoDiEsc = false;
  if (escFinoA) {
    restoDiEsc = daDare().front() != kEsc && adesso() < *escFinoA;
    escFinoA.reset();
    if (restoDiEsc) {
      restituisci("\x1b");  // the Esc goes back before its rest
    }
  }
  // The key's bytes are taken as they come and dropped once taken: a
  // reply of any length costs no memory.
  tasto::Cornice cornice;
  while (!incornicia(cornice)) {
    // Only a lone Esc may be a key by itself; the lead byte of a letter
    // waits for the rest as long as any key's bytes. A control string comes
    // in one burst, as a terminal writes a reply: a pause ends it (an Alt
    // + key it began with is then that key).
    const int attesaMs = cornice.breve() ? kAttesaEscMs : kAttesaSequenzaMs;
    if (!riempi(adesso() + std::chrono::milliseconds(attesaMs), Sveglia::attende)) {
      // Nothing more in time: what came is the whole key.
      if (cornice.soloEsc()) {
        escFinoA = adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
      }
      break;
    }
  }
  restituisci(cornice.avanzo());
  Pezzo pezzo{false, std::string(cornice.byte()), cornice.tasto(), restoDiEsc};
  if (std::optional<tasto::Risposta> risposta = cornice.risposta()) {
    int& attese = risposta->tipo == tasto::Risposta::Tipo::posizione ? attesePosizione : atteseModo;
    // A mode report is never a key; a cursor report only when one is due.
    if (attese > 0 || risposta->tipo == tasto::Risposta::Tipo::modo) {
      attese = std::max(attese - 1, 0);
      pezzo.tasto = {};
      pezzo.risposta = risposta;
    }
  }
  return pezzo;
}

bool Ingresso::incornicia(tasto::Cornice& cornice) {
  const std::string_view resto = daDare();
  std::size_t presi = 0;
  tasto::Cornice::Esito esito = tasto::Cornice::Esito::continua;
  while (presi < resto.size() && esito == tasto::Cornice::Esito::continua) {
    esito = cornice.prendi(resto[presi]);
    presi += esito == tasto::Cornice::Esito::prima ? 0 : 1;
  }
  consuma(presi);
  return esito != tasto::Cornice::Esito::continua;
}

void Ingresso::restituisci(std::string_view byte) {
  if (byte.empty()) {
    return;
  }
  if (dato >= byte.size()) {
    // In the place of bytes handed out.
    dato -= byte.size();
    arrivo.byte.replace(dato, byte.size(), byte);
  } else {
    arrivo.byte.replace(0, dato, byte);
    dato = 0;
  }
}

void Ingresso::chiesta(tasto::Risposta::Tipo tipo) {
  ++(tipo == tasto::Risposta::Tipo::posizione ? attesePosizione : atteseModo);
}

int Ingresso::inAttesa(tasto::Risposta::Tipo tipo) const {
  return tipo == tasto::Risposta::Tipo::posizione ? attesePosizione : atteseModo;
}

}  // namespace terminale
