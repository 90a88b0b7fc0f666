// The terminal layer's policy, the same on every platform: what a key wait
// takes and drops, where typed and pasted text goes, and how a question's
// line is read and edited. The mechanism is in terminale_posix.cpp and
// terminale_windows.cpp.

#include "terminale/terminale.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "terminale/editore.h"
#include "terminale/ingresso.h"
#include "terminale/tasto.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// Bytes that follow a key within this are part of its burst.
constexpr int kAttesaRafficaMs = 50;
// How much of the current output line is kept (its last bytes), so that a
// question's line can be drawn again after its prompt.
constexpr std::size_t kRigaMassima = 4096;
// Output held before it is written even without a flush.
constexpr std::size_t kBloccoMassimo = 1 << 16;

// The width assumed when the terminal cannot tell its own.
constexpr std::size_t kColonneSenzaMisura = 80;

// The terminal's width, or the usual one when it cannot tell.
std::size_t colonne() {
  const std::size_t misura = piattaforma::colonne();
  return misura == 0 ? kColonneSenzaMisura : misura;
}

// The text a key stands for when it is part of pasted text.
std::string_view testoDelTasto(std::string_view premuto) {
  char32_t c = 0;
  if (premuto == "\r" || premuto == "\n" || premuto == "\t" ||
      (utf8::carattere(premuto, 0, c) == premuto.size() && utf8::stampabile(c))) {
    return premuto;
  }
  return {};
}

// Standard output: written at each flush, in one write. A write that fails
// throws Guasto, which std::cout passes on (its exceptions include badbit).
// On the terminal, the current line is followed so that a question's line
// knows its column.
class Uscita final : public std::streambuf {
 public:
  Uscita(std::string& riga_, bool sulTerminale_) : riga(riga_), sulTerminale(sulTerminale_) {}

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
        throw Guasto(kUscitaImpossibile);
      }
    }
    return 0;
  }

 private:
  // Keeps what is written after the last line break.
  void segui() {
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
  std::string& riga;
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

bool leggiRigaDalTerminale(std::string& riga);

// The policy, with everything the layer keeps, in one place.
class Politica {
 public:
  Politica()
      : ingresso(piattaforma::leggiTastiera),
        uscita(rigaCorrente, piattaforma::uscitaSulTerminale()),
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
  ~Politica() { rimettiFlussi(); }
  Politica(const Politica&) = delete;
  Politica& operator=(const Politica&) = delete;

  // The streams' own buffers again, so that the language runtime's last
  // flush never finds one of these gone.
  void rimettiFlussi() noexcept {
    std::cout.rdbuf(coutTrovato);
    std::cin.rdbuf(cinTrovato);
  }

  char attendiTasto();
  bool leggiRiga(std::string& riga);
  void azzeraRiga() { rigaCorrente.clear(); }

 private:
  void aggiungiParole(std::string_view testo);
  // The first key and whatever comes with it.
  std::vector<Ingresso::Pezzo> raffica(Ingresso::Pezzo primo);
  // The choice those pieces make, if any; pasted text goes to `parole`.
  std::optional<char> giudica(const std::vector<Ingresso::Pezzo>& arrivo, bool seguitoDiParole);

  Ingresso ingresso;
  EditorDiRiga editor;
  // Text typed or pasted ahead, for the next questions; lines end in LF.
  std::string parole;
  bool crInSospeso = false;  // the last text ended in CR: an LF after it is the same line end
  // Until when a piece without line end continues the words before it: a
  // pasted line cut in two gets as long as the bytes of one key.
  Orologio::time_point paroleAperteFinoA{};
  bool ingressoFinito = false;
  // What standard output has written on the terminal's current line.
  std::string rigaCorrente;

  Uscita uscita;
  RigheDalTerminale righe;
  IngressoDaFile daFile;
  std::streambuf* coutTrovato;
  std::streambuf* cinTrovato;
};

Politica& politica() {
  static Politica unica;
  return unica;
}

bool leggiRigaDalTerminale(std::string& riga) { return politica().leggiRiga(riga); }

// Writes what the line editor asked for, in one write.
void mostra(std::string& schermo) {
  if (!schermo.empty()) {
    piattaforma::scriviTerminale(schermo);
    schermo.clear();
  }
}

// Output that cannot be written throws, from here or from any other write.
void svuotaUscita() { std::cout.flush(); }

void Politica::aggiungiParole(std::string_view testo) {
  for (const char c : testo) {
    if (c == '\n' && crInSospeso) {
      crInSospeso = false;
      continue;
    }
    crInSospeso = c == '\r';
    parole += c == '\r' ? '\n' : c;
  }
}

char Politica::attendiTasto() {
  svuotaUscita();
  for (;;) {
    piattaforma::prendi();
    std::optional<Ingresso::Pezzo> primo = ingresso.prossimo(kSenzaLimite);
    static_cast<void>(ingresso.ripreso());
    if (!primo || primo->restoDiEsc) {
      continue;  // the rest of an Esc already taken is no key
    }
    if (primo->incollato) {
      aggiungiParole(primo->byte);
      continue;
    }
    // A piece that ends a pasted line cut in two belongs to it.
    const bool seguitoDiParole = !parole.empty() && parole.back() != '\n' && !crInSospeso &&
                                 Orologio::now() < paroleAperteFinoA;
    if (const std::optional<char> scelta = giudica(raffica(std::move(*primo)), seguitoDiParole)) {
      return *scelta;
    }
  }
}

std::vector<Ingresso::Pezzo> Politica::raffica(Ingresso::Pezzo primo) {
  std::vector<Ingresso::Pezzo> arrivo{std::move(primo)};
  // A key alone goes at once; the first of a burst waits for all of it.
  if (ingresso.subito()) {
    while (auto altro =
               ingresso.prossimo(Orologio::now() + std::chrono::milliseconds(kAttesaRafficaMs))) {
      arrivo.push_back(std::move(*altro));
    }
  }
  return arrivo;
}

std::optional<char> Politica::giudica(const std::vector<Ingresso::Pezzo>& arrivo,
                                      bool seguitoDiParole) {
  const auto tasti = static_cast<std::size_t>(std::count_if(
      arrivo.begin(), arrivo.end(), [](const Ingresso::Pezzo& p) { return !p.incollato; }));
  const bool aCapo = std::any_of(arrivo.begin(), arrivo.end(), [](const Ingresso::Pezzo& p) {
    return !p.incollato && (p.byte == "\r" || p.byte == "\n");
  });
  // Several keys with a line end are text pasted by a terminal that does
  // not mark pastes: words, never a choice.
  const bool parolaIncollata = seguitoDiParole || (tasti > 1 && aCapo);
  std::optional<char> scelta;
  for (const auto& pezzo : arrivo) {
    if (pezzo.incollato || parolaIncollata) {
      aggiungiParole(pezzo.incollato ? std::string_view(pezzo.byte) : testoDelTasto(pezzo.byte));
    } else if (!scelta && !pezzo.restoDiEsc) {
      scelta = tasto::carattere(pezzo.byte);
    }
    // Any other key came with the first one: dropped.
  }
  if (parolaIncollata) {
    paroleAperteFinoA = Orologio::now() + std::chrono::milliseconds(kAttesaSequenzaMs);
  }
  return scelta;
}

bool Politica::leggiRiga(std::string& riga) {
  if (ingressoFinito) {
    return false;
  }
  svuotaUscita();
  piattaforma::prendi();
  std::string schermo;
  editor.inizia(rigaCorrente, colonne(), schermo);
  for (;;) {
    EditorDiRiga::Esito esito = EditorDiRiga::Esito::continua;
    if (!parole.empty()) {
      // Lines typed or pasted ahead answer now, shown as if typed now.
      const std::size_t fine = parole.find('\n');
      editor.incolla(std::string_view(parole).substr(0, fine), schermo);
      if (fine == std::string::npos) {
        parole.clear();
        continue;
      }
      parole.erase(0, fine + 1);
      esito = editor.premi("\r", schermo);
    } else {
      if (ingresso.vuoto()) {
        mostra(schermo);  // a key's echo and redraw in one write, before waiting
      }
      piattaforma::prendi();
      std::optional<Ingresso::Pezzo> pezzo = ingresso.prossimo(kSenzaLimite);
      if (ingresso.ripreso()) {
        editor.ridisegna(colonne(), schermo);
      }
      if (!pezzo) {
        continue;
      }
      if (pezzo->incollato) {
        aggiungiParole(pezzo->byte);
        continue;
      }
      esito = editor.premi(pezzo->byte, schermo);
    }
    switch (esito) {
      case EditorDiRiga::Esito::continua:
        break;
      case EditorDiRiga::Esito::fine:
        mostra(schermo);
        ingressoFinito = true;
        return false;
      case EditorDiRiga::Esito::rigaPoiFine:
        ingressoFinito = true;
        [[fallthrough]];
      case EditorDiRiga::Esito::riga:
        mostra(schermo);
        rigaCorrente.clear();
        riga = editor.riga();
        riga += '\n';
        return true;
    }
  }
}

}  // namespace

bool apri() {
  if (!piattaforma::apri()) {
    return false;
  }
  static_cast<void>(politica());
  std::cout.exceptions(std::ios::badbit);
  return true;
}

void pulisci() {
  std::cout << kSequenzaPulisci;
  politica().azzeraRiga();
}

char attendiTasto() { return politica().attendiTasto(); }

void chiudi() {
  svuotaUscita();
  piattaforma::rilascia();
  politica().rimettiFlussi();
}

int termina(const char* messaggio) noexcept {
  piattaforma::rilascia();
  politica().rimettiFlussi();
  std::cerr << messaggio;
  return 1;
}

}  // namespace terminale
