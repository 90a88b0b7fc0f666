// Fuzz target: arbitrary bytes as standard input to a manager's entry and
// then an employee's. Every entry must end, and what it stored must match a
// plain model of the readers run over the same words.

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "records/Impiegato.h"
#include "records/Manager.h"

namespace {

// Whitespace as `std::cin >> std::string` sees it in the C locale.
constexpr std::string_view kSpazi = " \t\n\v\f\r";

// The words `std::cin >> std::string` takes in the C locale.
class Parole {
 public:
  explicit Parole(std::string_view testo) : resto(testo) {}
  // Skips leading whitespace and gives false once only whitespace is left; otherwise the word runs
  // to the next whitespace or the end. For example, "  ab c" gives "ab" and leaves " c".
  bool prossima(std::string& parola) {
    const auto inizio = resto.find_first_not_of(kSpazi);
    if (inizio == std::string_view::npos) {
      return false;
    }
    resto.remove_prefix(inizio);
    // find_first_of gives npos when the word runs to the end, and the min keeps remove_prefix
    // within the view.
    const auto fine = std::min(resto.find_first_of(kSpazi), resto.size());
    parola = resto.substr(0, fine);
    resto.remove_prefix(fine);
    return true;
  }

 private:
  std::string_view resto;
};

bool soloCifre(std::string_view p, bool ancheIlPunto) {
  for (const char c : p) {
    if (!((c >= '0' && c <= '9') || (ancheIlPunto && c == '.'))) {
      return false;
    }
  }
  return true;
}

// Words longer than 30 bytes are passed over. When the words run out, the answer is empty.
std::string testo(Parole& parole) {
  std::string p;
  while (parole.prossima(p)) {
    if (p.size() <= 30) {
      return p;
    }
  }
  return {};
}

// The first word made only of digits counts, with its leading zeros dropped. At the same length of
// ten digits, comparing strings orders them as numbers, so "002147483648" clamps to the int32
// maximum. An all-zero word such as "000" gives 0.
std::int32_t eta(Parole& parole) {
  std::string p;
  while (parole.prossima(p)) {
    if (soloCifre(p, false)) {
      const auto cifre = p.substr(std::min(p.find_first_not_of('0'), p.size()));
      if (cifre.size() > 10 || (cifre.size() == 10 && cifre > "2147483647")) {
        return std::numeric_limits<std::int32_t>::max();
      }
      return cifre.empty() ? 0 : static_cast<std::int32_t>(std::stoll(cifre));
    }
  }
  return 0;
}

// The first word made of digits and dots counts. If from_chars rejects it (".", say), valore keeps
// its 0, and values above FLT_MAX are clamped to it.
float stipendio(Parole& parole) {
  std::string p;
  while (parole.prossima(p)) {
    if (soloCifre(p, true)) {
      double valore = 0;
      const auto esito = std::from_chars(p.data(), p.data() + p.size(), valore);
      if (esito.ec == std::errc::result_out_of_range) {
        // Overflow only when the integer part is not all zeros.
        const auto intera = p.substr(0, p.find('.'));
        return intera.find_first_not_of('0') != std::string::npos ? FLT_MAX : 0.0F;
      }
      return valore > static_cast<double>(FLT_MAX) ? FLT_MAX : static_cast<float>(valore);
    }
  }
  return 0.0F;
}

// Aborting is how a failed check reaches the fuzzer as a crash.
void verifica(bool condizione) {
  if (!condizione) {
    std::abort();
  }
}

// A stored answer fits 30 bytes, holds no whitespace and equals the model's.
void verificaTesto(const std::string& t, const std::string& atteso) {
  verifica(t.size() <= 30);
  verifica(t.find_first_of(kSpazi) == std::string::npos);
  verifica(t == atteso);
}

struct Atteso {
  std::string nome;
  std::string cognome;
  std::int32_t eta;
  std::string dipartimento;
  float stipendio;
};

// The answers in the order the entry asks for them.
Atteso atteso(Parole& modello) {
  Atteso a{};
  a.nome = testo(modello);
  a.cognome = testo(modello);
  a.eta = eta(modello);
  a.dipartimento = testo(modello);
  a.stipendio = stipendio(modello);
  return a;
}

void verificaImpiegato(const Impiegato& i, const Atteso& a) {
  verificaTesto(i.getNome(), a.nome);
  verificaTesto(i.getCognome(), a.cognome);
  verifica(i.getEta() >= 0);
  verifica(i.getEta() == a.eta);
  verificaTesto(i.getDipartimento(), a.dipartimento);
  verifica(i.getStipendio() == a.stipendio);
}

// Drops all output. overflow returns a non-eof value, so std::cout never enters a failed state.
class Nulla : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char* /*s*/, std::streamsize n) override { return n; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t dimensione) {
  const std::string ingresso(reinterpret_cast<const char*>(dati), dimensione);
  std::istringstream flusso(ingresso);
  Nulla nulla;
  std::streambuf* vecchioIngresso = std::cin.rdbuf(flusso.rdbuf());
  std::streambuf* vecchiaUscita = std::cout.rdbuf(&nulla);
  // Clears the fail or eof state that an earlier run's input may have left on std::cin.
  std::cin.clear();

  // The manager's entry reads its answers first, then the employee's, from the same stream.
  Manager manager;
  manager.setDatiMan();
  Impiegato impiegato;
  impiegato.setDatiImp();
  manager.addToGrp(impiegato);

  // The streams are put back before checking, so the next run starts from the real streams.
  std::cin.rdbuf(vecchioIngresso);
  std::cout.rdbuf(vecchiaUscita);
  std::cin.clear();

  // The model reads the manager's five answers, then its level, then the employee's five. The
  // group's one member must match the employee.
  Parole modello(ingresso);
  verificaImpiegato(manager, atteso(modello));
  verificaTesto(manager.getLivello(), testo(modello));
  const Atteso dipendente = atteso(modello);
  verificaImpiegato(impiegato, dipendente);
  verifica(manager.getNumDipendenti() == 1);
  verificaImpiegato(manager.getDipendente(0), dipendente);
  return 0;
}
