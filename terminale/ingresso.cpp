// Key presses and bracketed pastes from the keyboard's bytes.

#include "terminale/ingresso.h"

#include <algorithm>
#include <string_view>

#include "terminale/tasto.h"

namespace terminale {
namespace {

constexpr char kEsc = '\x1b';
constexpr std::string_view kInizioIncolla = "\x1b[200~";
constexpr std::string_view kFineIncolla = "\x1b[201~";

}  // namespace

bool Ingresso::riempi(Orologio::time_point entro) {
  const piattaforma::Lettura esito = leggiTastiera(grezzi, entro);
  if (esito == piattaforma::Lettura::ripreso) {
    fuRipreso = true;
  }
  return esito == piattaforma::Lettura::letto;
}

bool Ingresso::subito() { return !grezzi.empty() || riempi(adesso()); }

bool Ingresso::ripreso() {
  const bool era = fuRipreso;
  fuRipreso = false;
  return era;
}

std::optional<Ingresso::Pezzo> Ingresso::testoIncollato() {
  const std::size_t fine = grezzi.find(kFineIncolla);
  std::size_t quanti = fine;
  if (fine == std::string::npos) {
    // The end marker may be on its way: hold back what could begin it.
    quanti = grezzi.size();
    for (std::size_t k = kFineIncolla.size() - 1; k > 0; --k) {
      if (grezzi.size() >= k &&
          std::string_view(grezzi).substr(grezzi.size() - k) == kFineIncolla.substr(0, k)) {
        quanti = grezzi.size() - k;
        break;
      }
    }
  }
  Pezzo pezzo{true, grezzi.substr(0, quanti), false};
  if (fine == std::string::npos) {
    grezzi.erase(0, quanti);
  } else {
    grezzi.erase(0, fine + kFineIncolla.size());
    inIncolla = false;
  }
  if (pezzo.byte.empty()) {
    return std::nullopt;
  }
  return pezzo;
}

std::optional<Ingresso::Pezzo> Ingresso::prossimo(Orologio::time_point entro) {
  for (;;) {
    if (inIncolla) {
      if (auto testo = testoIncollato()) {
        return testo;
      }
      // Nothing at hand but what may begin the end marker. A paste whose
      // end never comes (lost, or a start typed by hand) gives the keyboard
      // back once the input is quiet.
      const Orologio::time_point quiete =
          adesso() + std::chrono::milliseconds(kAttesaFineIncollaMs);
      if (!riempi(std::min(entro, quiete))) {
        if (adesso() < quiete) {
          return std::nullopt;
        }
        inIncolla = false;
        if (!grezzi.empty()) {
          Pezzo resto{true, std::move(grezzi), false};
          grezzi.clear();
          return resto;
        }
      }
      continue;
    }
    if (grezzi.empty() && !riempi(entro)) {
      return std::nullopt;
    }
    Pezzo pezzo = staccaTasto();
    // A terminal sends the start marker whole: one pieced together after a
    // lone Esc was typed by hand.
    if (pezzo.byte == kInizioIncolla && !pezzo.restoDiEsc) {
      inIncolla = true;
    } else if (pezzo.byte != kFineIncolla) {  // an end without a start: nothing pasted
      return pezzo;
    }
  }
}

Ingresso::Pezzo Ingresso::staccaTasto() {
  bool restoDiEsc = false;
  if (escFinoA) {
    restoDiEsc = grezzi.front() != kEsc && adesso() < *escFinoA;
    escFinoA.reset();
    if (restoDiEsc) {
      grezzi.insert(grezzi.begin(), kEsc);
    }
  }
  std::size_t n = tasto::lunghezza(grezzi);
  while (n == 0) {
    // Only a lone Esc may be a key by itself; the lead byte of a letter
    // waits for the rest as long as any key's bytes.
    const bool soloEsc = grezzi.size() == 1 && grezzi.front() == kEsc;
    const int attesaMs = soloEsc ? kAttesaEscMs : kAttesaSequenzaMs;
    if (!riempi(adesso() + std::chrono::milliseconds(attesaMs))) {
      // Nothing more in time: what came is the whole key.
      if (soloEsc) {
        escFinoA = adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
      }
      n = grezzi.size();
      break;
    }
    n = tasto::lunghezza(grezzi);
  }
  Pezzo pezzo{false, grezzi.substr(0, n), restoDiEsc};
  grezzi.erase(0, n);
  return pezzo;
}

}  // namespace terminale
