// A keyboard and a clock of a test's own, for the key-wait and question
// policy: bytes as a terminal sends them, whole keys as the Windows console
// gives them, quiet times, stops and resumes, a window that changes size.

#ifndef PERSONALE_TESTS_COPIONE_H_
#define PERSONALE_TESTS_COPIONE_H_

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminale/piattaforma/piattaforma.h"
#include "terminale/tastiera/tasto.h"

// One step of what the keyboard, the shell and the window do.
struct Passo {
  enum class Tipo { byte, tasti, quiete, sveglia } tipo;
  std::string byte{};
  int ms = 0;
  std::vector<tasto::Tasto> tasti{};  // whole keys, as the Windows console gives them
  // With a wake-up: what happened to the terminal; `rilascia`: the stop
  // took the terminal from the program.
  terminale::Accaduto accaduto{};
  bool rilascia = false;
};
inline Passo byte(std::string testo) { return {Passo::Tipo::byte, std::move(testo)}; }
inline Passo quiete(int ms) { return {Passo::Tipo::quiete, {}, ms}; }
// Stopped and continued after the shell used the terminal.
inline Passo ripresa() {
  return {Passo::Tipo::sveglia, {}, 0, {}, {.ripreso = true, .usato = true}, true};
}
// Stopped and continued with nobody touching the terminal.
inline Passo ripresaIntatta() { return {Passo::Tipo::sveglia, {}, 0, {}, {.ripreso = true}}; }
// The window changed size.
inline Passo finestra() { return {Passo::Tipo::sveglia, {}, 0, {}, {.ridimensionato = true}}; }
// Keys pressed on the Windows console, each decoded from what a terminal
// would send for it.
inline Passo console(const std::vector<std::string>& sequenze) {
  Passo passo{Passo::Tipo::tasti, {}};
  for (const std::string& s : sequenze) {
    passo.tasti.push_back(tasto::decodifica(s));
  }
  return passo;
}

// The keyboard, the clock and the terminal's ownership in a test. Bytes
// arrive at the time the script has reached; a read with a deadline inside
// a quiet time takes that time up to the deadline. A wake-up ends a read,
// and what happened (a continue, a resize, the terminal used by the shell)
// waits for prendi() to tell it, as a mechanism does, deciding nothing;
// prendi() also gives the terminal back to the program. After the script the keyboard is quiet
// for ever: a read without a deadline then throws, as a terminal gone does.
class Copione {
 public:
  explicit Copione(std::vector<Passo> passi_) : passi(passi_.begin(), passi_.end()) {}

  terminale::Lettura leggi(terminale::Arrivo& arrivati, terminale::Orologio::time_point entro) {
    for (;;) {
      if (passi.empty()) {
        // Quiet from here on: a wait with a deadline ends, one without
        // would last for ever.
        if (entro == terminale::kSenzaLimite) {
          throw terminale::Guasto(terminale::Guasto::Cosa::terminale);
        }
        ora = std::max(ora, entro);
        return terminale::Lettura::scaduto;
      }
      // A terminal that a stop took back is the program's again at its
      // next read, as the mechanism takes it first.
      preso_ = true;
      Passo& passo = passi.front();
      switch (passo.tipo) {
        case Passo::Tipo::byte:
          arrivati.byte += passo.byte;
          passi.pop_front();
          return terminale::Lettura::letto;
        case Passo::Tipo::tasti:
          arrivati.tasti.insert(arrivati.tasti.end(), passo.tasti.begin(), passo.tasti.end());
          passi.pop_front();
          return terminale::Lettura::letto;
        case Passo::Tipo::sveglia:
          accaduto |= passo.accaduto;
          preso_ = !passo.rilascia;
          passi.pop_front();
          return terminale::Lettura::svegliato;
        case Passo::Tipo::quiete: {
          const auto fineQuiete = ora + std::chrono::milliseconds(passo.ms);
          if (entro == terminale::kSenzaLimite || fineQuiete <= entro) {
            ora = fineQuiete;
            passi.pop_front();
            continue;
          }
          passo.ms -= static_cast<int>(
              std::chrono::duration_cast<std::chrono::milliseconds>(entro - ora).count());
          ora = std::max(ora, entro);
          return terminale::Lettura::scaduto;
        }
      }
    }
  }

  terminale::Accaduto prendi() {
    ++prese_;
    preso_ = true;
    return std::exchange(accaduto, {});
  }

  [[nodiscard]] terminale::Orologio::time_point adesso() const { return ora; }
  // The terminal is the program's: it may write on it.
  [[nodiscard]] bool preso() const { return preso_; }
  [[nodiscard]] int prese() const { return prese_; }
  // The steps not taken yet.
  [[nodiscard]] std::size_t restanti() const { return passi.size(); }

 private:
  std::deque<Passo> passi;
  terminale::Orologio::time_point ora{};
  terminale::Accaduto accaduto{};
  bool preso_ = false;
  int prese_ = 0;
};

// The platform of a test: the script's keyboard and clock, the terminal
// (standard output too) written through `scrivi`, `colonne` wide and
// `righe` tall (0: it cannot tell).
inline terminale::Piattaforma piattaformaDi(
    Copione& copione, std::function<void(std::string_view)> scrivi,
    std::function<std::size_t()> colonne,
    std::function<std::size_t()> righe = [] { return std::size_t{0}; }) {
  return terminale::Piattaforma{
      .leggiTastiera =
          [&copione](terminale::Arrivo& arrivo, terminale::Orologio::time_point entro) {
            return copione.leggi(arrivo, entro);
          },
      .adesso = [&copione] { return copione.adesso(); },
      .prendi = [&copione] { return copione.prendi(); },
      .rilascia = []() noexcept {},
      .scriviTerminale = scrivi,
      .scriviUscita =
          [scrivi](std::string_view testo) {
            scrivi(testo);
            return true;
          },
      .leggiIngresso = [](char* /*dove*/, std::size_t /*quanti*/) -> std::size_t { return 0; },
      .colonne = std::move(colonne),
      .righe = std::move(righe),
      .ingressoDalTerminale = true,
      .uscitaSulTerminale = true,
  };
}

#endif  // PERSONALE_TESTS_COPIONE_H_
