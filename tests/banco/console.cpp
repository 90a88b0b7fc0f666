// How long the key-wait and question policy takes, and how much memory, for
// a large paste on the Windows console, where text arrives as one key event
// per character, read a few hundred at a time. The policy and the line
// editor are the program's own; the console is a generator that hands out
// the keys batch by batch, so that only the program's memory is measured.
// Not a test: it prints the figures and judges nothing; for each kind the
// time and the memory should grow in line with the size.
//
// At a question: one line of MEGABYTE million characters, then Enter, all
// in one burst. At the menu: lines "e" (each would end the run if it were
// a key) of MEGABYTE million characters in all, then, after a quiet
// moment, key 1, which must be the choice.
//
// Usage: banco_console [MEGABYTE ...]   (default 1 2 4 8)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminale/politica.h"
#include "terminale/tastiera/tasto.h"

namespace {

using terminale::Arrivo;
using terminale::Lettura;
using terminale::Orologio;

// A console with `quanti` characters of `testo` (repeated) waiting, then,
// after a quiet second, `dopo`.
class Console {
 public:
  Console(std::string_view testo_, std::size_t quanti_, std::string_view dopo_)
      : testo(testo_), quanti(quanti_), dopo(dopo_) {}

  Lettura leggi(Arrivo& arrivo, Orologio::time_point entro) {
    constexpr std::size_t kPerLettura = 512;  // events one ReadConsoleInputW gives
    if (dati < quanti) {
      for (std::size_t n = 0; n < kPerLettura && dati < quanti; ++n, ++dati) {
        arrivo.tasti.push_back(tasto::decodifica(std::string(1, testo[dati % testo.size()])));
      }
      return Lettura::letto;
    }
    if (!quieto) {
      if (entro == terminale::kSenzaLimite || entro >= ora + std::chrono::seconds(1)) {
        ora += std::chrono::seconds(1);
        quieto = true;
      } else {
        ora = entro;
        return Lettura::scaduto;
      }
    }
    if (!dopo.empty()) {
      arrivo.tasti.push_back(tasto::decodifica(std::string(dopo.substr(0, 1))));
      dopo.remove_prefix(1);
      return Lettura::letto;
    }
    if (entro == terminale::kSenzaLimite) {
      static_cast<void>(std::fprintf(stderr, "the policy waits for more than the console holds\n"));
      std::exit(1);
    }
    ora = entro;
    return Lettura::scaduto;
  }
  [[nodiscard]] Orologio::time_point adesso() const { return ora; }

 private:
  std::string_view testo;
  std::size_t quanti;
  std::string_view dopo;
  std::size_t dati = 0;
  bool quieto = false;
  Orologio::time_point ora{};
};

terminale::Politica politicaSu(Console& console, std::size_t& scritti) {
  return terminale::Politica(
      terminale::Piattaforma{
          .leggiTastiera =
              [&console](Arrivo& a, Orologio::time_point entro) { return console.leggi(a, entro); },
          .adesso = [&console] { return console.adesso(); },
          .prendi = [] { return terminale::Accaduto{}; },
          .rilascia = []() noexcept {},
          .scriviTerminale = [&scritti](std::string_view byte) { scritti += byte.size(); },
          .scriviUscita =
              [&scritti](std::string_view byte) {
                scritti += byte.size();
                return true;
              },
          .leggiIngresso = [](char* /*dove*/, std::size_t /*quanti*/) -> std::size_t { return 0; },
          .colonne = [] { return std::size_t{80}; },
          .righe = [] { return std::size_t{24}; },
          .ingressoDalTerminale = true,
          .uscitaSulTerminale = true,
      },
      {.ctrlZFineIngresso = true});
}

void aUnaDomanda(std::size_t caratteri) {
  Console console("Anna Bianchi ", caratteri, "\r");
  std::size_t scritti = 0;
  terminale::Politica politica = politicaSu(console, scritti);
  politica.scriviUscita("\tnome : ");
  const std::shared_ptr<const std::string> riga = politica.leggiLinea();
  if (!riga || riga->size() != caratteri) {
    std::exit(1);
  }
}

void alMenu(std::size_t caratteri) {
  Console console("e\r", caratteri, "1");
  std::size_t scritti = 0;
  terminale::Politica politica = politicaSu(console, scritti);
  if (politica.attendiTasto() != '1') {
    std::exit(1);
  }
}

struct Misura {
  double secondi;  // processor time, user and system
  long piccoKb;    // peak resident set
};

// Runs `prova` in a child of its own, for its own peak memory.
template <typename Prova>
std::optional<Misura> misura(Prova prova, std::size_t caratteri) {
  const pid_t figlio = fork();
  if (figlio == 0) {
    prova(caratteri);
    _exit(0);
  }
  int stato = 0;
  rusage uso{};
  if (figlio < 0 || wait4(figlio, &stato, 0, &uso) != figlio || !WIFEXITED(stato) ||
      WEXITSTATUS(stato) != 0) {
    return std::nullopt;
  }
  return Misura{static_cast<double>(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) +
                    static_cast<double>(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6,
                uso.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> milioni;
  for (int i = 1; i < argc; ++i) {
    milioni.push_back(std::strtoul(argv[i], nullptr, 10));
  }
  if (milioni.empty()) {
    milioni = {1, 2, 4, 8};
  }
  const struct {
    const char* nome;
    void (*prova)(std::size_t);
  } tipi[] = {{"console, a una domanda", aUnaDomanda}, {"console, al menu", alMenu}};
  std::printf("%-24s %4s %7s %9s\n", "incollato", "M", "CPU s", "picco MB");
  for (const auto& tipo : tipi) {
    for (const std::size_t m : milioni) {
      const std::optional<Misura> misurato = misura(tipo.prova, m * 1'000'000);
      if (!misurato) {
        static_cast<void>(std::fprintf(stderr, "%s, %zu: failed\n", tipo.nome, m));
        return 1;
      }
      std::printf("%-24s %4zu %7.2f %9.1f\n", tipo.nome, m, misurato->secondi,
                  static_cast<double>(misurato->piccoKb) / 1024);
      static_cast<void>(std::fflush(stdout));
    }
  }
  return 0;
}
