// The terminal layer as the program sees it: the standard streams' buffers
// (words read through the policy, output passed through it on its way to
// the terminal) and the policy (politica.cpp) on the platform that the
// mechanism (terminale_posix.cpp, terminale_windows.cpp) describes.

#include "terminale/terminale.h"

#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "terminale/piattaforma/piattaforma.h"
#include "terminale/politica.h"

namespace terminale {
namespace {

// Output held before it is written even without a flush.
constexpr std::size_t kBloccoMassimo = 1 << 16;

// Ctrl-Z then Enter ends standard input: the Windows console's convention.
#ifdef _WIN32
constexpr bool kCtrlZFineIngresso = true;
#else
constexpr bool kCtrlZFineIngresso = false;
#endif

// Standard output: handed to the policy at each flush, in one piece. A
// write that fails throws Guasto, which std::cout passes on (its
// exceptions include badbit).
class Uscita final : public std::streambuf {
 public:
  explicit Uscita(Politica& politica_) : politica(politica_) {}

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char byte = traits_type::to_char_type(c);
      xsputn(&byte, 1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    dati.append(s, static_cast<std::size_t>(n));
    if (dati.size() > kBloccoMassimo) {
      sync();
    }
    return n;
  }
  int sync() override {
    if (!dati.empty()) {
      // Emptied however the write goes: what could not be written is not
      // tried again.
      struct Svuota {
        std::string& dati;
        ~Svuota() { dati.clear(); }
      } svuota{dati};
      politica.scriviUscita(dati);
    }
    return 0;
  }

 private:
  Politica& politica;
  std::string dati;
};

// Standard input when it is the terminal: one edited line at a time, and
// its line end.
class LineeDalTerminale final : public std::streambuf {
 public:
  explicit LineeDalTerminale(Politica& politica_) : politica(politica_) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    if (linea) {
      // The line was read: its end.
      linea.reset();
      setg(&aCapo, &aCapo, &aCapo + 1);
      return traits_type::to_int_type(aCapo);
    }
    linea = politica.leggiLinea();
    if (!linea) {
      return traits_type::eof();
    }
    // The line itself, without a copy: the editor's history shares it.
    char* inizio =
        const_cast<char*>(linea->data());  // NOLINT(cppcoreguidelines-pro-type-const-cast)
    setg(inizio, inizio, inizio + linea->size());
    return underflow();
  }

 private:
  Politica& politica;
  std::shared_ptr<const std::string> linea;
  char aCapo = '\n';
};

// Standard input from a file or a pipe: read in blocks, as it comes.
class IngressoDaFile final : public std::streambuf {
 public:
  explicit IngressoDaFile(const Piattaforma& piattaforma_) : piattaforma(piattaforma_) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    blocco.resize(kBlocco);
    const std::size_t n = piattaforma.leggiIngresso(blocco.data(), blocco.size());
    if (n == 0) {
      return traits_type::eof();
    }
    setg(blocco.data(), blocco.data(), blocco.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  static constexpr std::size_t kBlocco = 1 << 16;
  const Piattaforma& piattaforma;
  // Made at the first read: nothing to pay where standard input is the
  // terminal.
  std::vector<char> blocco;
};

// Output that cannot be written throws, from here or from any other write.
void svuotaUscita() { std::cout.flush(); }

// The layer's state: the platform, the policy on it, and the standard
// streams' buffers it puts in place.
class Strato {
 public:
  explicit Strato(Piattaforma piattaforma_)
      : piattaforma(std::move(piattaforma_)),
        politica(piattaforma, Politica::Regole{.ctrlZFineIngresso = kCtrlZFineIngresso}),
        uscita(politica),
        righe(politica),
        daFile(piattaforma),
        coutTrovato(std::cout.rdbuf()),
        cinTrovato(std::cin.rdbuf()) {
    std::cout.rdbuf(&uscita);
    if (piattaforma.ingressoDalTerminale) {
      std::cin.rdbuf(&righe);
    } else {
      std::cin.rdbuf(&daFile);
    }
  }
  ~Strato() { rimettiFlussi(); }
  Strato(const Strato&) = delete;
  Strato& operator=(const Strato&) = delete;

  // The streams' own buffers again, so that the language runtime's last
  // flush never finds one of these gone.
  void rimettiFlussi() noexcept {
    std::cout.rdbuf(coutTrovato);
    std::cin.rdbuf(cinTrovato);
  }
  void rilascia() const noexcept { piattaforma.rilascia(); }

  char attendiTasto() {
    svuotaUscita();
    return politica.attendiTasto();
  }
  void concludi() { politica.concludi(); }

 private:
  Piattaforma piattaforma;
  Politica politica;
  Uscita uscita;
  LineeDalTerminale righe;
  IngressoDaFile daFile;
  std::streambuf* coutTrovato;
  std::streambuf* cinTrovato;
};

std::optional<Strato>& strato() {
  static std::optional<Strato> unico;
  return unico;
}

// How the runtime ends the program on an exception nobody catches (memory
// run out): the terminal put back first, whatever SIGABRT does.
std::terminate_handler terminazioneTrovata = nullptr;
[[noreturn]] void allaTerminazione() {
  if (strato()) {
    strato()->rilascia();
  }
  if (terminazioneTrovata != nullptr) {
    terminazioneTrovata();  // says what was thrown, and aborts
  }
  std::abort();
}

}  // namespace

bool apri() {
  std::optional<Piattaforma> piattaforma = piattaforma::apri();
  if (!piattaforma) {
    return false;
  }
  strato().emplace(std::move(*piattaforma));
  terminazioneTrovata = std::set_terminate(allaTerminazione);
  std::cout.exceptions(std::ios::badbit);
  return true;
}

void pulisci() { std::cout << kSequenzaPulisci; }

char attendiTasto() { return strato()->attendiTasto(); }

void chiudi() {
  svuotaUscita();
  strato()->concludi();
  strato()->rilascia();
  strato()->rimettiFlussi();
}

int termina(const Guasto& guasto) noexcept {
  // What the user reads for each failure.
  const char* messaggio = "\n\tpersonale: il terminale non risponde piu'!!\n";
  if (guasto.cosa == Guasto::Cosa::uscita) {
    messaggio = "\n\tpersonale: impossibile scrivere l'uscita!!\n";
  } else if (guasto.cosa == Guasto::Cosa::avvio) {
    messaggio = "\n\tpersonale: il terminale non si lascia preparare!!\n";
  }
  if (strato()) {
    strato()->rilascia();
    strato()->rimettiFlussi();
  }
  std::cerr << messaggio;
  return 1;
}

}  // namespace terminale
