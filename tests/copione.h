// A keyboard and a clock of a test's own, for the key-wait and question
// policy: bytes as a terminal sends them, whole keys as the Windows console
// gives them, quiet times, a stop and resume, a window that changes size.

#ifndef PERSONALE_TESTS_COPIONE_H_
#define PERSONALE_TESTS_COPIONE_H_

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "terminale/piattaforma.h"
#include "terminale/tasto.h"

// One step of what the keyboard does.
struct Passo {
  enum class Tipo { byte, tasti, quiete, ripresa, ridisegno } tipo;
  std::string byte{};
  int ms = 0;
  std::vector<tasto::Tasto> tasti{};  // whole keys, as the Windows console gives them
};
inline Passo byte(std::string testo) { return {Passo::Tipo::byte, std::move(testo)}; }
inline Passo quiete(int ms) { return {Passo::Tipo::quiete, {}, ms}; }
// Stopped and brought back after the shell used the terminal.
inline Passo ripresa() { return {Passo::Tipo::ripresa, {}}; }
// The window changed size, or a stop that nobody saw.
inline Passo ridisegno() { return {Passo::Tipo::ridisegno, {}}; }
// Keys pressed on the Windows console, each decoded from what a terminal
// would send for it.
inline Passo console(const std::vector<std::string>& sequenze) {
  Passo passo{Passo::Tipo::tasti, {}};
  for (const std::string& s : sequenze) {
    passo.tasti.push_back(tasto::decodifica(s));
  }
  return passo;
}

// The keyboard and the clock of a test. Bytes arrive at the time the
// script has reached; a read with a deadline inside a quiet time takes
// that time up to the deadline. After the script the keyboard is quiet for
// ever: a read without a deadline then throws, as a terminal gone does.
class Copione {
 public:
  explicit Copione(std::vector<Passo> passi_) : passi(passi_.begin(), passi_.end()) {}

  terminale::piattaforma::Lettura leggi(terminale::piattaforma::Arrivo& arrivati,
                                        terminale::Orologio::time_point entro) {
    for (;;) {
      if (passi.empty()) {
        // Quiet from here on: a wait with a deadline ends, one without
        // would last for ever.
        if (entro == terminale::kSenzaLimite) {
          throw terminale::Guasto(terminale::Guasto::Cosa::terminale);
        }
        ora = std::max(ora, entro);
        return terminale::piattaforma::Lettura::scaduto;
      }
      Passo& passo = passi.front();
      switch (passo.tipo) {
        case Passo::Tipo::byte:
          arrivati.byte += passo.byte;
          passi.pop_front();
          return terminale::piattaforma::Lettura::letto;
        case Passo::Tipo::tasti:
          arrivati.tasti.insert(arrivati.tasti.end(), passo.tasti.begin(), passo.tasti.end());
          passi.pop_front();
          return terminale::piattaforma::Lettura::letto;
        case Passo::Tipo::ripresa:
          passi.pop_front();
          return terminale::piattaforma::Lettura::ripreso;
        case Passo::Tipo::ridisegno:
          passi.pop_front();
          return terminale::piattaforma::Lettura::daRidisegnare;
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
          return terminale::piattaforma::Lettura::scaduto;
        }
      }
    }
  }

  [[nodiscard]] terminale::Orologio::time_point adesso() const { return ora; }

 private:
  std::deque<Passo> passi;
  terminale::Orologio::time_point ora{};
};

#endif  // PERSONALE_TESTS_COPIONE_H_
