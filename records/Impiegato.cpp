// Entry, validation and display of an employee record.

#include "records/Impiegato.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

namespace {

constexpr std::string_view kCaratteriNonConsentiti =
    "\tci sono caratteri non consentiti. Ripeti!!\n";

bool cifra(char c) { return c >= '0' && c <= '9'; }

// Prints the prompt and reads words until one satisfies `accettabile`,
// printing `rifiuto` after each refused word. Returns "" once std::cin has
// no more words; an accepted word is never empty.
template <typename Regola>
std::string chiediParola(const std::string& prompt, Regola accettabile, std::string_view rifiuto) {
  std::string parola;
  // The stream's tie to std::cout flushes the prompt before the read waits.
  for (;;) {
    std::cout << prompt;
    if (!(std::cin >> parola)) {
      return {};
    }
    if (accettabile(parola)) {
      return parola;
    }
    std::cout << rifiuto;
  }
}

}  // namespace

Impiegato::Impiegato() : nome(), cognome(), dipartimento(), stipendio(0), eta(0) {}

std::string Impiegato::inserisciStringa(std::string prompt) {
  static const std::string rifiuto =
      "\tsono consentiti massimo " + std::to_string(maxCaratteri) + " caratteri. Riprova!!\n";
  return chiediParola(
      prompt, [](const std::string& parola) { return parola.size() <= maxCaratteri; }, rifiuto);
}

std::int32_t Impiegato::inserisciIntero(std::string prompt) {
  const std::string parola = chiediParola(
      prompt, [](const std::string& p) { return std::all_of(p.begin(), p.end(), cifra); },
      kCaratteriNonConsentiti);
  // A word of digits can only be out of range upwards; "" (no more input) gives 0.
  std::int32_t valore = 0;
  const auto esito = std::from_chars(parola.data(), parola.data() + parola.size(), valore);
  if (esito.ec == std::errc::result_out_of_range) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return valore;
}

double Impiegato::inserisciDouble(std::string prompt) {
  const std::string parola = chiediParola(
      prompt,
      [](const std::string& p) {
        return std::all_of(p.begin(), p.end(), [](char c) { return cifra(c) || c == '.'; });
      },
      kCaratteriNonConsentiti);
  // strtod takes the longest leading number and gives 0 when there is none;
  // a word of digits can only overflow upwards.
  errno = 0;
  const double valore = std::strtod(parola.c_str(), nullptr);
  if (errno == ERANGE && valore > 1.0) {
    return std::numeric_limits<double>::max();
  }
  return valore;
}

float Impiegato::comeStipendio(double valore) {
  constexpr double massimo = std::numeric_limits<float>::max();
  // Narrowing a value beyond the float range is undefined, so clamp first.
  return static_cast<float>(std::min(valore, massimo));
}

void Impiegato::setDatiImp() {
  std::cout << "\n\tInserimento dati personali : \n\n";
  nome = inserisciStringa("\tnome : ");
  cognome = inserisciStringa("\tcognome : ");
  eta = inserisciIntero("\teta' : ");
  dipartimento = inserisciStringa("\tdipartimento : ");
  stipendio = comeStipendio(inserisciDouble("\tstipendio : "));
}

std::string Impiegato::visibile(const std::string& testo) {
  constexpr char kDel = 0x7f;
  constexpr char kPrimoStampabile = 0x20;
  std::string mostrato;
  mostrato.reserve(testo.size());
  for (const char c : testo) {
    if (c == kDel) {
      mostrato += "^?";
    } else if (c >= 0 && c < kPrimoStampabile) {
      mostrato += '^';
      mostrato += static_cast<char>(c + '@');
    } else {
      mostrato += c;
    }
  }
  return mostrato;
}

void Impiegato::outImp() const {
  std::cout << "\n\tnome : " << visibile(nome) << "\tcognome : " << visibile(cognome)
            << "\n\teta' : " << eta << "\tdipartimento : " << visibile(dipartimento)
            << "\n\tstipendio : " << static_cast<double>(stipendio);
}
