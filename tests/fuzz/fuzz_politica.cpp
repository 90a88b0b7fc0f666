// libFuzzer target for the key-wait and question policy, with the line
// editor behind it: arbitrary bytes become what a keyboard does (keys,
// marked pastes, quiet times, stops, resizes) on a scripted clock, and the
// program's calls alternate between key waits and questions.
//
// Checked at every step: no letter of a marked paste is ever a choice (the
// pastes hold only lowercase letters and line ends, the keys never a
// lowercase letter); every line the editor gives is printable UTF-8; no
// crash, no undefined behaviour (the fuzz build runs the sanitizers).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "copione.h"
#include "terminale/politica.h"
#include "testo/utf8.h"

namespace {

std::vector<Passo> copioneDa(const std::uint8_t* dati, std::size_t quanti) {
  std::vector<Passo> passi;
  std::size_t i = 0;
  const auto prossimo = [&]() -> std::uint8_t { return i < quanti ? dati[i++] : 0; };
  while (i < quanti) {
    const std::uint8_t op = prossimo();
    if (op < 128) {
      // Keys: any bytes but lowercase letters.
      std::string tasti;
      for (int n = op % 16 + 1; n > 0 && i < quanti; --n) {
        auto b = static_cast<char>(prossimo());
        tasti += b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b;
      }
      passi.push_back(byte(std::move(tasti)));
    } else if (op < 192) {
      // A marked paste of lowercase letters and line ends, at times with its
      // end in the next read.
      std::string testo = "\x1b[200~";
      for (int n = op % 32 + 1; n > 0 && i < quanti; --n) {
        const std::uint8_t b = prossimo();
        testo += b % 27 == 26 ? '\r' : static_cast<char>('a' + b % 27);
      }
      if ((op & 1) != 0) {
        passi.push_back(byte(std::move(testo)));
        passi.push_back(byte("\x1b[201~"));
      } else {
        passi.push_back(byte(testo + "\x1b[201~"));
      }
    } else if (op < 224) {
      passi.push_back(quiete((op - 192) * 20));
    } else if (op < 240) {
      passi.push_back(ripresa());
    } else {
      passi.push_back(ridisegno());
    }
  }
  return passi;
}

bool stampabile(const std::string& riga) {
  for (std::size_t i = 0; i < riga.size();) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(riga, i, c);
    if (n == 0 || (!utf8::stampabile(c) && c != '\n')) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti) {
  if (quanti < 2) {
    return 0;
  }
  const std::uint8_t chiamate = dati[0];  // bit k: the k-th call waits for a key
  const bool ctrlZ = (dati[1] & 1) != 0;
  Copione copione(copioneDa(dati + 2, quanti - 2));
  terminale::Politica politica(terminale::Politica::Meccanismo{
      [&copione](terminale::piattaforma::Arrivo& a, terminale::Orologio::time_point entro) {
        return copione.leggi(a, entro);
      },
      [&copione] { return copione.adesso(); }, [](std::string_view) {}, [] {},
      [colonne = static_cast<std::size_t>(dati[1] >> 1)] { return colonne; }, ctrlZ});
  try {
    for (unsigned k = 0;; ++k) {
      if (((chiamate >> (k % 8)) & 1) != 0) {
        const char scelta = politica.attendiTasto();
        if (scelta >= 'a' && scelta <= 'z') {
          std::abort();  // a letter of a paste acted as a key
        }
      } else {
        std::string riga;
        if (!politica.leggiRiga(riga, "\tnome : ")) {
          if (chiamate == 0) {
            break;  // input has ended, and no key wait is left to read
          }
        } else if (!stampabile(riga)) {
          std::abort();  // the line holds what the screen cannot show
        }
      }
    }
  } catch (const terminale::Guasto&) {
    // The script has ended while the policy waited: the run is over.
  }
  return 0;
}
