// Entry, validation and display of an employee record.

#include "records/Impiegato.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

#include "testo/utf8.h"

namespace {

constexpr std::string_view kCaratteriNonConsentiti =
    "\tci sono caratteri non consentiti. Ripeti!!\n";

// Whitespace as `std::cin >> word` sees it in the C locale.
bool spazio(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool cifra(char c) { return c >= '0' && c <= '9'; }

using Tratti = std::char_traits<char>;

// Takes the next word of std::cin as `>>` does (whitespace skipped, the word
// up to the next whitespace, which stays pending), handing its bytes to
// `parola` one at a time instead of keeping them, so that no word costs
// memory, however long. False when std::cin has ended or failed before a
// word.
template <typename Parola>
bool leggiParola(Parola& parola) {
  if (!std::cin.good()) {
    std::cin.setstate(std::ios::failbit);
    return false;
  }
  if (std::cin.tie() != nullptr) {
    std::cin.tie()->flush();  // the question is on the screen before the wait
  }
  std::streambuf& ingresso = *std::cin.rdbuf();
  Tratti::int_type c = ingresso.sgetc();
  while (!Tratti::eq_int_type(c, Tratti::eof()) && spazio(Tratti::to_char_type(c))) {
    c = ingresso.snextc();
  }
  if (Tratti::eq_int_type(c, Tratti::eof())) {
    std::cin.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  while (!Tratti::eq_int_type(c, Tratti::eof()) && !spazio(Tratti::to_char_type(c))) {
    parola.aggiungi(Tratti::to_char_type(c));
    c = ingresso.snextc();
  }
  if (Tratti::eq_int_type(c, Tratti::eof())) {
    std::cin.setstate(std::ios::eofbit);
  }
  return true;
}

// Prints the prompt and reads words until one is acceptable, printing
// `rifiuto` once after each refused word. Returns the accepted word's
// digest, or an empty one once std::cin has no more words.
template <typename Parola>
Parola chiediParola(const std::string& prompt, std::string_view rifiuto) {
  for (;;) {
    std::cout << prompt;
    Parola parola;
    if (!leggiParola(parola)) {
      return {};
    }
    if (parola.accettabile()) {
      return parola;
    }
    std::cout << rifiuto;
  }
}

// A text word: its first bytes, as many as decide the 30-byte rule.
class Testo {
 public:
  void aggiungi(char c) {
    if (testo.size() <= Impiegato::kMaxCaratteri) {
      testo += c;
    }
  }
  [[nodiscard]] bool accettabile() const { return testo.size() <= Impiegato::kMaxCaratteri; }
  std::string testo;
};

// A word of digits: its significant digits, as many as decide the value.
class Intero {
 public:
  void aggiungi(char c) {
    if (!cifra(c)) {
      soloCifre = false;
    } else if (c != '0' || !significative.empty()) {
      significative += significative.size() <= kCifreMassime ? std::string(1, c) : "";
    }
  }
  [[nodiscard]] bool accettabile() const { return soloCifre; }
  [[nodiscard]] std::int32_t valore() const {
    std::int32_t valore = 0;
    const auto esito =
        std::from_chars(significative.data(), significative.data() + significative.size(), valore);
    // A word of digits can only be out of range upwards; no digits give 0.
    return esito.ec == std::errc::result_out_of_range ? std::numeric_limits<std::int32_t>::max()
                                                      : valore;
  }

 private:
  static constexpr std::size_t kCifreMassime = 10;  // one more is beyond 32 bits
  bool soloCifre = true;
  std::string significative;
};

// A word of digits and dots, as its longest leading decimal number: the
// significant digits (enough to round as the whole would) and where the
// decimal point stands among them.
class Decimale {
 public:
  void aggiungi(char c) {
    if (c == '.') {
      punti = std::min(punti + 1, 2);  // a second dot ends the number
    } else if (!cifra(c)) {
      soloCifreEPunti = false;
    } else if (punti < 2) {
      cifraDelNumero(c);
    }
  }
  [[nodiscard]] bool accettabile() const { return soloCifreEPunti; }
  [[nodiscard]] double valore() const;

 private:
  void cifraDelNumero(char c) {
    if (cifre.empty() && c == '0') {
      // A zero before the first significant digit: after the point it
      // moves the number one place down.
      esponente -= punti == 1 ? 1 : 0;
      return;
    }
    if (cifre.size() < kCifreMassime) {
      cifre += c;
    } else if (c != '0') {
      altreNonZero = true;
    }
    esponente += punti == 0 ? 1 : 0;
  }

  // More digits than a double can tell apart: past them only whether any is
  // not zero still matters for rounding.
  static constexpr std::size_t kCifreMassime = 800;
  // Decimal exponents beyond any double: the value is infinite, or 0.
  static constexpr std::int64_t kEsponenteMassimo = 400;
  bool soloCifreEPunti = true;
  int punti = 0;
  std::string cifre;           // significant digits, the first not 0
  bool altreNonZero = false;   // digits left out, not all zeros
  std::int64_t esponente = 0;  // the value is 0.<cifre> times ten to this
};

double Decimale::valore() const {
  if (cifre.empty()) {
    return 0;  // no digits, or only zeros
  }
  if (esponente > kEsponenteMassimo) {
    return std::numeric_limits<double>::max();
  }
  if (esponente < -kEsponenteMassimo) {
    return 0;
  }
  const std::string numero =
      "0." + cifre + (altreNonZero ? "1" : "") + "e" + std::to_string(esponente);
  double valore = 0;
#if defined(__cpp_lib_to_chars)
  const auto esito = std::from_chars(numero.data(), numero.data() + numero.size(), valore);
  if (esito.ec == std::errc::result_out_of_range) {
    return esponente > 0 ? std::numeric_limits<double>::max() : 0.0;
  }
#else
  // A C++ library without from_chars for double: strtod, judged by its
  // result alone, with no state (errno) read.
  valore = std::strtod(numero.c_str(), nullptr);
  if (valore > std::numeric_limits<double>::max()) {
    return std::numeric_limits<double>::max();
  }
#endif
  return valore;
}

// A number as the display shows it: six significant digits, as "%g" does,
// the same with every C library and locale.
std::string comeNumero(double valore) {
  std::array<char, 32> testo{};
  const auto esito = std::to_chars(testo.data(), testo.data() + testo.size(), valore,
                                   std::chars_format::general, 6);
  return {testo.data(), esito.ptr};
}

}  // namespace

Impiegato::Impiegato() : nome(), cognome(), dipartimento(), stipendio(0), eta(0) {}

std::string Impiegato::inserisciStringa(std::string prompt) {
  static const std::string rifiuto =
      "\tsono consentiti massimo " + std::to_string(kMaxCaratteri) + " caratteri. Riprova!!\n";
  return chiediParola<Testo>(prompt, rifiuto).testo;
}

std::int32_t Impiegato::inserisciIntero(std::string prompt) {
  return chiediParola<Intero>(prompt, kCaratteriNonConsentiti).valore();
}

double Impiegato::inserisciDouble(std::string prompt) {
  return chiediParola<Decimale>(prompt, kCaratteriNonConsentiti).valore();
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
  std::string mostrato;
  mostrato.reserve(testo.size());
  // One byte as cat -v shows it: "^[" for ESC, "^?" for DEL, "M-" before a
  // byte with the high bit set.
  auto comeCatV = [&mostrato](unsigned char b) {
    constexpr unsigned char kDel = 0x7F;
    if (b >= 0x80) {
      mostrato += "M-";
      b &= kDel;
    }
    if (b == kDel) {
      mostrato += "^?";
    } else if (b < 0x20) {
      mostrato += '^';
      mostrato += static_cast<char>(b + '@');
    } else {
      mostrato += static_cast<char>(b);
    }
  };
  for (std::size_t i = 0; i < testo.size();) {
    char32_t codice = 0;
    const std::size_t n = utf8::carattere(testo, i, codice);
    if (n > 0 && utf8::stampabile(codice)) {
      mostrato.append(testo, i, n);
    } else {
      // A control character, C1 ones included, or a byte that is not UTF-8.
      for (std::size_t k = 0; k < std::max<std::size_t>(n, 1); ++k) {
        comeCatV(static_cast<unsigned char>(testo[i + k]));
      }
    }
    i += std::max<std::size_t>(n, 1);
  }
  return mostrato;
}

void Impiegato::outImp() const {
  std::cout << "\n\tnome : " << visibile(nome) << "\tcognome : " << visibile(cognome)
            << "\n\teta' : " << eta << "\tdipartimento : " << visibile(dipartimento)
            << "\n\tstipendio : " << comeNumero(stipendio);
}
