// Key presses and bracketed pastes from the keyboard's bytes.

#include "terminale/ingresso.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "testo/utf8.h"

namespace terminale {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kInizioIncolla = "\x1b[200~";
constexpr std::string_view kFineIncolla = "\x1b[201~";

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
    return pronto.quanti == 0 && !pronto.fine;
  }
  return daDare().empty();
}

Ingresso::Incollabile Ingresso::incollabile() const {
  const std::string_view resto = daDare();
  const std::size_t fine = resto.find(kFineIncolla);
  if (fine != std::string_view::npos) {
    return {fine, true};
  }
  // The end marker may be on its way: hold back what could begin it.
  std::size_t quanti = resto.size();
  for (std::size_t k = kFineIncolla.size() - 1; k > 0; --k) {
    if (resto.size() >= k && resto.substr(resto.size() - k) == kFineIncolla.substr(0, k)) {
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
  if (pronto.fine) {
    consuma(pronto.quanti + kFineIncolla.size());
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
    } else if (pezzo.byte != kFineIncolla) {  // an end without a start: nothing pasted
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
      // The Esc goes back before its rest, in the place of a byte handed out.
      if (dato > 0) {
        arrivo.byte[--dato] = kEsc;
      } else {
        arrivo.byte.insert(arrivo.byte.begin(), kEsc);
      }
    }
  }
  std::size_t n = tasto::lunghezza(daDare());
  while (n == 0) {
    // Only a lone Esc may be a key by itself; the lead byte of a letter
    // waits for the rest as long as any key's bytes. A control string comes
    // in one burst, as a terminal writes a reply: a pause ends it (an Alt
    // + key it began with is then that key).
    const bool soloEsc = daDare() == std::string_view(&kEsc, 1);
    const int attesaMs =
        soloEsc || tasto::stringaDiControllo(daDare()) ? kAttesaEscMs : kAttesaSequenzaMs;
    if (!riempi(adesso() + std::chrono::milliseconds(attesaMs), Sveglia::attende)) {
      // Nothing more in time: what came is the whole key.
      if (soloEsc) {
        escFinoA = adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
      }
      n = daDare().size();
      break;
    }
    n = tasto::lunghezza(daDare());
  }
  // A paste's start marker is the paste's, never the rest of a key before
  // it (Esc, Alt + Esc): the key ends where the marker begins.
  // Only a marker that begins inside the key can cut it.
  const std::string_view dentro = daDare().substr(0, n + kInizioIncolla.size() - 1);
  if (const std::size_t marcatore = dentro.find(kInizioIncolla, 1); marcatore < n) {
    n = marcatore;
  }
  std::string byte(daDare().substr(0, n));
  consuma(n);
  const tasto::Tasto decodificato = tasto::decodifica(byte);
  return Pezzo{false, std::move(byte), decodificato, restoDiEsc};
}

}  // namespace terminale
