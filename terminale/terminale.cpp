// The terminal layer as the program sees it: the standard streams' buffers
// (words read through the policy, output followed to know a question's
// column) and the policy (politica.cpp) on the real platform and clock. The
// mechanism is in terminale_posix.cpp and terminale_windows.cpp.

#include "terminale/terminale.h"

#include <array>
#include <iostream>
#include <streambuf>
#include <string>

#include "terminale/politica.h"

namespace terminale {
namespace {

// How much of the current output line is kept (its last bytes), so that a
// question's line can be drawn again after its prompt.
constexpr std::size_t kRigaMassima = 4096;
// Output held before it is written even without a flush.
constexpr std::size_t kBloccoMassimo = 1 << 16;
// The most of a screen kept to draw it again after a stop; a longer one is
// left as the shell left it.
constexpr std::size_t kSchermataMassima = 1 << 16;

// What was written on the terminal since the screen was last cleared.
struct Schermata {
  std::string testo;
  bool intera = true;  // all of it is in `testo`
};

// Standard output: written at each flush, in one write. A write that fails
// throws Guasto, which std::cout passes on (its exceptions include badbit).
// On the terminal, the current line is followed so that a question's line
// knows its column, and the screen since its clearing, to draw it again.
class Uscita final : public std::streambuf {
 public:
  Uscita(std::string& riga_, Schermata& schermata_, bool sulTerminale_)
      : riga(riga_), schermata(schermata_), sulTerminale(sulTerminale_) {}

  // Writes the clearing sequence, and notes that the screen starts there.
  void pulisci() {
    pulitoDa = dati.size();
    xsputn(kSequenzaPulisci.data(), static_cast<std::streamsize>(kSequenzaPulisci.size()));
  }

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      const char carattere = traits_type::to_char_type(c);
      xsputn(&carattere, 1);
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
      if (sulTerminale) {
        segui();
      }
      const bool scritto = piattaforma::scriviUscitaStandard(dati);
      dati.clear();
      if (!scritto) {
        throw Guasto(Guasto::Cosa::uscita);
      }
    }
    return 0;
  }

 private:
  // Keeps what is written after the last line break, and since the last
  // clearing.
  void segui() {
    if (pulitoDa != std::string::npos) {
      schermata = {dati.substr(pulitoDa), true};
      pulitoDa = std::string::npos;
    } else if (schermata.intera) {
      schermata.testo += dati;
    }
    if (schermata.testo.size() > kSchermataMassima) {
      schermata = {{}, false};
    }
    const std::size_t aCapo = dati.rfind('\n');
    if (aCapo == std::string::npos) {
      riga += dati;
    } else {
      riga.assign(dati, aCapo + 1);
    }
    if (riga.size() > kRigaMassima) {
      riga.erase(0, riga.size() - kRigaMassima);
    }
  }

  std::string dati;
  std::size_t pulitoDa = std::string::npos;  // where in `dati` the last clearing is
  std::string& riga;
  Schermata& schermata;
  bool sulTerminale;
};

// Standard input when it is the terminal: one edited line at a time.
class RigheDalTerminale final : public std::streambuf {
 public:
  using Lettore = bool (*)(std::string&);
  explicit RigheDalTerminale(Lettore leggiRiga_) : leggiRiga(leggiRiga_) {}

 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    if (!leggiRiga(riga)) {
      return traits_type::eof();
    }
    setg(riga.data(), riga.data(), riga.data() + riga.size());
    return traits_type::to_int_type(*gptr());
  }

 private:
  Lettore leggiRiga;
  std::string riga;
};

// Standard input from a file or a pipe: read in blocks, as it comes.
class IngressoDaFile final : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() < egptr()) {
      return traits_type::to_int_type(*gptr());
    }
    const std::size_t n = piattaforma::leggiIngressoStandard(blocco.data(), blocco.size());
    if (n == 0) {
      return traits_type::eof();
    }
    setg(blocco.data(), blocco.data(), blocco.data() + n);
    return traits_type::to_int_type(*gptr());
  }

 private:
  // Static storage, zero-filled with the rest of the layer's state: the 64
  // KiB cost nothing at start.
  std::array<char, 1 << 16> blocco;
};

// Output that cannot be written throws, from here or from any other write.
void svuotaUscita() { std::cout.flush(); }

bool leggiRigaDalTerminale(std::string& riga);

// The layer's state: the policy on the real platform and clock, and the
// standard streams' buffers it puts in place.
class Strato {
 public:
  Strato()
      : politica(Politica::Meccanismo{piattaforma::leggiTastiera, Orologio::now,
                                      piattaforma::scriviTerminale, piattaforma::prendi,
                                      piattaforma::colonne, piattaforma::ctrlZFineIngresso(),
                                      [this] { return ridisegnaSchermo(); }}),
        uscita(rigaCorrente, schermata, piattaforma::uscitaSulTerminale()),
        righe(leggiRigaDalTerminale),
        coutTrovato(std::cout.rdbuf()),
        cinTrovato(std::cin.rdbuf()) {
    std::cout.rdbuf(&uscita);
    if (piattaforma::ingressoDalTerminale()) {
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

  char attendiTasto() {
    svuotaUscita();
    return politica.attendiTasto();
  }
  bool leggiRiga(std::string& riga) {
    svuotaUscita();
    if (!politica.leggiRiga(riga, rigaCorrente)) {
      return false;
    }
    rigaCorrente.clear();
    // The answer as the screen shows it, so that the screen can be drawn
    // again with it.
    if (schermata.intera && !schermata.testo.empty()) {
      schermata.testo += riga;
      if (schermata.testo.size() > kSchermataMassima) {
        schermata = {{}, false};
      }
    }
    return true;
  }
  void pulisci() {
    if (std::cout.rdbuf() == &uscita) {
      uscita.pulisci();
    } else {
      std::cout << kSequenzaPulisci;
    }
    rigaCorrente.clear();
  }

 private:
  Politica politica;
  bool ridisegnaSchermo() const {
    if (!schermata.intera || schermata.testo.empty()) {
      return false;
    }
    piattaforma::scriviTerminale(schermata.testo);
    return true;
  }

  // What standard output has written on the terminal's current line, and
  // since the screen was cleared.
  std::string rigaCorrente;
  Schermata schermata;

  Uscita uscita;
  RigheDalTerminale righe;
  IngressoDaFile daFile;
  std::streambuf* coutTrovato;
  std::streambuf* cinTrovato;
};

Strato& strato() {
  static Strato unico;
  return unico;
}

bool leggiRigaDalTerminale(std::string& riga) { return strato().leggiRiga(riga); }

}  // namespace

bool apri() {
  if (!piattaforma::apri()) {
    return false;
  }
  static_cast<void>(strato());
  std::cout.exceptions(std::ios::badbit);
  return true;
}

void pulisci() { strato().pulisci(); }

char attendiTasto() { return strato().attendiTasto(); }

void chiudi() {
  svuotaUscita();
  piattaforma::rilascia();
  strato().rimettiFlussi();
}

int termina(const Guasto& guasto) noexcept {
  // What the user reads for each failure.
  const char* messaggio = guasto.cosa == Guasto::Cosa::uscita
                              ? "\n\tpersonale: impossibile scrivere l'uscita!!\n"
                              : "\n\tpersonale: il terminale non risponde piu'!!\n";
  piattaforma::rilascia();
  strato().rimettiFlussi();
  std::cerr << messaggio;
  return 1;
}

}  // namespace terminale
