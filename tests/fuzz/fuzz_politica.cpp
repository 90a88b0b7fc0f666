// libFuzzer target for the key-wait and question policy, with the line
// editor behind it: arbitrary bytes become what a keyboard does (a
// terminal's keys and marked pastes, or the Windows console's key events,
// quiet times, stops, resizes) on a scripted clock, and the program's calls
// alternate between key waits and questions.
//
// Checked at every step: no letter of a paste is ever a choice (pasted text
// holds lowercase letters, the keys never); every line the editor gives is
// printable UTF-8 and, where a terminal emulator renders the screen, is
// what the editor's output drew: the same screen as the question and the
// line written out plainly, on a screen as tall as most lines need or a
// few rows tall, where a taller line shows its last rows; where every call is a question, every
// line is the one a plain model of the input gives (modello.h); the reads, clock readings and bytes
// written stay within a fixed amount per byte of input; no crash, no undefined behaviour (the fuzz
// build runs the sanitizers).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "attesi.h"
#include "copione.h"
#include "e2e/schermo.h"
#include "modello.h"
#include "terminale/politica.h"
#include "terminale/tastiera/eventi_console.h"
#include "terminale/tastiera/tasto.h"
#include "testo/larghezza.h"
#include "testo/utf8.h"

namespace {

// Characters typed on the Windows console as its key events give them: a
// character beyond U+FFFF as two halves, pressed, on Alt's release after
// keypad digits (as a paste gives a character not on the layout), or one
// of each; and a high half alone, which is dropped. `attesi`: the bytes of
// the keys they stand for, as a terminal sends them.
std::vector<tasto::Tasto> caratteriDallaConsole(tasto::EventiConsole& console,
                                                const std::uint8_t* dati, std::size_t quanti,
                                                std::vector<std::string>& attesi) {
  using tasto::EventoConsole;
  constexpr unsigned kAlt = 0x12;
  constexpr unsigned kTastierino0 = 0x60;
  const auto premuto = [](char16_t u) { return EventoConsole{.unita = u, .tastoVirtuale = 0}; };
  const auto daTastierino = [&](char16_t u) {
    return std::vector<EventoConsole>{
        {.tastoVirtuale = kAlt, .alt = true},
        {.tastoVirtuale = kTastierino0, .alt = true},
        {.tastoVirtuale = kTastierino0, .premuto = false, .alt = true},
        {.unita = u, .tastoVirtuale = kAlt, .premuto = false}};
  };
  std::vector<EventoConsole> eventi;
  for (std::size_t i = 0; i + 1 < quanti; i += 2) {
    const unsigned modo = dati[i] % 4;
    if ((dati[i] & 4) == 0) {
      // A letter of the console's code page, or not on the layout.
      const auto u = static_cast<char16_t>(0xC0 + dati[i + 1] % 64);
      attesi.push_back(utf8::codifica(u));
      for (const EventoConsole& e : modo == 0 ? std::vector{premuto(u)} : daTastierino(u)) {
        eventi.push_back(e);
      }
      continue;
    }
    const char32_t c = 0x1F600 + dati[i + 1] % 80;
    const auto alto = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    const auto basso = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    std::vector<EventoConsole> meta;
    switch (modo) {
      case 0:
        meta = {premuto(alto), premuto(basso)};
        break;
      case 1:
        meta = daTastierino(alto);
        for (const EventoConsole& e : daTastierino(basso)) {
          meta.push_back(e);
        }
        break;
      case 2:
        meta = daTastierino(basso);
        meta.insert(meta.begin(), premuto(alto));
        break;
      default:
        meta = {premuto(alto), premuto(u'X')};  // the half alone is dropped
        break;
    }
    attesi.push_back(utf8::codifica(modo == 3 ? U'X' : c));
    eventi.insert(eventi.end(), meta.begin(), meta.end());
  }
  std::deque<tasto::Tasto> tasti;
  for (const EventoConsole& e : eventi) {
    console.traduci(e, tasti);
  }
  return {tasti.begin(), tasti.end()};
}

// The script the bytes describe. On the console (`console`), keys come as
// whole keys and pastes as the keys of their text, as the Windows console
// gives them; `attesi` then gets the keys they stand for.
std::vector<Passo> copioneDa(const std::uint8_t* dati, std::size_t quanti, bool console,
                             std::vector<Unita>& attesi) {
  std::vector<Passo> passi;
  tasto::EventiConsole eventi;
  std::size_t i = 0;
  const auto prossimo = [&]() -> std::uint8_t { return i < quanti ? dati[i++] : 0; };
  // Keys given whole, and the bytes a terminal sends for each.
  const auto comeTasti = [&](const std::vector<tasto::Tasto>& tasti,
                             const std::vector<std::string>& intesi) {
    Passo passo{Passo::Tipo::tasti};
    passo.tasti = tasti;
    passi.push_back(std::move(passo));
    for (const std::string& byte : intesi) {
      attesi.push_back({false, byte});
    }
  };
  // A run of bytes as the console gives it: one whole key for each that
  // the model cuts.
  const auto tastiDiByte = [&](std::string_view byte) {
    const std::vector<std::string> pezzi = tastiDi(byte);
    std::vector<tasto::Tasto> tasti;
    for (const std::string& pezzo : pezzi) {
      tasti.push_back(tasto::decodifica(pezzo));
    }
    comeTasti(tasti, pezzi);
  };
  while (i < quanti) {
    const std::uint8_t op = prossimo();
    if (console && op >= 112 && op < 128) {
      const std::size_t n = std::min<std::size_t>(op % 8 * 2 + 2, quanti - i);
      std::vector<std::string> intesi;
      const std::vector<tasto::Tasto> tasti = caratteriDallaConsole(eventi, dati + i, n, intesi);
      i += n;
      comeTasti(tasti, intesi);
    } else if (op < 128) {
      // Keys: any bytes but lowercase letters.
      std::string tasti;
      for (int n = op % 16 + 1; n > 0 && i < quanti; --n) {
        auto b = static_cast<char>(prossimo());
        tasti += b >= 'a' && b <= 'z' ? static_cast<char>(b - 'a' + 'A') : b;
      }
      if (console) {
        tastiDiByte(tasti);
      } else {
        passi.push_back(byte(std::move(tasti)));
      }
    } else if (op < 192) {
      // Pasted text: lowercase letters, line ends, an accented letter, an
      // emoji, a combining mark. Marked by a terminal, at times with its end
      // in the next read, or cut in two reads in its middle byte (inside a
      // letter, it may be); on the console ending a line.
      std::string testo;
      for (int n = op % 32 + 1; n > 0 && i < quanti; --n) {
        const std::uint8_t b = prossimo();
        constexpr std::array<std::string_view, 4> kAltri = {"\r", "\xc3\xa8", "\xf0\x9f\x98\x80",
                                                            "\xcc\x81"};
        testo += b % 30 < 26 ? std::string(1, static_cast<char>('a' + b % 30))
                             : std::string(kAltri.at(b % 30 - 26));
      }
      if (console) {
        // The console marks no paste: keys with a line end in one burst are
        // pasted text.
        testo += '\r';
        tastiDiByte(testo);
      } else if ((op & 2) != 0) {
        const std::size_t meta = testo.size() / 2;
        passi.push_back(byte("\x1b[200~" + testo.substr(0, meta)));
        passi.push_back(byte(testo.substr(meta) + "\x1b[201~"));
      } else if ((op & 1) != 0) {
        passi.push_back(byte("\x1b[200~" + testo));
        passi.push_back(byte("\x1b[201~"));
      } else {
        passi.push_back(byte("\x1b[200~" + testo + "\x1b[201~"));
      }
    } else if (op < 224) {
      passi.push_back(quiete((op - 192) * 20));
    } else if (op < 240) {
      passi.push_back(ripresa());
    } else if (op < 248) {
      passi.push_back(ripresaIntatta());
    } else {
      passi.push_back(finestra());
    }
  }
  return passi;
}

bool stampabile(std::string_view riga) {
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

#ifdef PERSONALE_VTERM
// The screen the policy writes on, `righe` rows tall, a shell's doing at a
// stop included, and what a line ends up as when written out plainly after
// its prompt on a screen tall enough for all of it.
class Confronto {
 public:
  // Lines that take more rows than this written out plainly are not judged.
  static constexpr std::size_t kRigheSemplici = 256;
  Confronto(std::size_t colonne_, std::size_t righe_) : colonne(colonne_), righe(righe_) {}

  void scrivi(std::string_view byte) {
    if (giudicato()) {
      schermo->scrivi(comeSulTerminale(byte));
      comeLoDisegna =
          comeLoDisegna && disegnaComeLaTabella(byte) && !(colonne == 2 && conLettereLarghe(byte));
    }
  }
  // A question starts on a screen of its own: what is checked is its line.
  void domanda() {
    schermo = std::make_unique<Schermo>(colonne, righe);
    comeLoDisegna = true;
  }
  // The shell, at a stop, took the terminal: here it cleared the screen.
  void shell() { schermo->scrivi("\x1b[H\x1b[2J"); }
  // The screen shows the last rows of `prompt` and `riga` (without its
  // line end) as written out plainly, "^Z" after it where Ctrl-Z ended
  // input, then the line end, as many as it holds: a line taller than the
  // screen is seen by its window, which the line's end leaves at its last
  // rows. Without a line (input has ended), the prompt alone.
  [[nodiscard]] bool mostra(std::string_view prompt, const std::string* riga, bool ctrlZ) const {
    if (!giudicato() || !comeLoDisegna) {
      return true;  // a letter drawn that the emulator gives another width
    }
    const std::string visto = schermo->testo();
    // What may stand on the screen: the line ended, with "^Z" or not; or
    // no line, the cursor where the question left it or, when the question
    // filled its row and the line was begun, on the next row.
    std::vector<std::pair<std::string, bool>> possibili;
    if (riga == nullptr) {
      possibili = {{std::string(prompt), false}, {std::string(prompt), true}};
    } else {
      possibili = {{std::string(prompt) + *riga + "\n", false}};
      if (ctrlZ) {
        possibili.emplace_back(std::string(prompt) + *riga + "^Z\n", false);
      }
    }
    for (const auto& [testo, staccato] : possibili) {
      Schermo semplice(colonne, kRigheSemplici);
      semplice.scrivi(comeSulTerminale(testo));
      std::size_t altezza = semplice.rigaDelCursore() + 1;
      if (staccato) {
        Schermo unaInPiu(colonne, kRigheSemplici);
        unaInPiu.scrivi(comeSulTerminale(testo + "x"));
        altezza = unaInPiu.rigaDelCursore() + 1;
      }
      if (altezza + 1 >= kRigheSemplici || visto == ultimeRighe(semplice.testo(), altezza)) {
        return true;
      }
    }
    return false;
  }

 private:
  // Where a wide letter cannot fit, terminals differ (libvterm fails).
  [[nodiscard]] bool giudicato() const { return colonne >= 2; }
  // Whether `scritto` holds a letter two columns wide: one that fills a row
  // two columns wide is lost by libvterm when the screen scrolls after it.
  [[nodiscard]] static bool conLettereLarghe(std::string_view scritto) {
    for (std::size_t i = 0; i < scritto.size();) {
      char32_t c = 0;
      const std::size_t n = utf8::carattere(scritto, i, c);
      if (n > 0 && unicode::larghezza(c) == 2) {
        return true;
      }
      i += std::max<std::size_t>(n, 1);
    }
    return false;
  }
  // The last rows of a screen's `testo` whose rows up to the cursor's are
  // `altezza`, as many as this screen holds.
  [[nodiscard]] std::string ultimeRighe(const std::string& testo, std::size_t altezza) const {
    std::size_t da = 0;
    for (std::size_t salta = altezza > righe ? altezza - righe : 0;
         salta > 0 && da != std::string::npos; --salta) {
      da = testo.find('\n', da);
      da = da == std::string::npos ? da : da + 1;
    }
    return da == std::string::npos ? std::string() : testo.substr(da);
  }
  std::size_t colonne;
  std::size_t righe;
  // Every letter drawn since the question has the emulator's width: even a
  // letter deleted since has moved what came after it.
  bool comeLoDisegna = true;
  std::unique_ptr<Schermo> schermo = std::make_unique<Schermo>(colonne, righe);
};
#else
// Without a terminal emulator no screen is judged.
class Confronto {
 public:
  Confronto(std::size_t /*colonne*/, std::size_t /*righe*/) {}
  void scrivi(std::string_view /*byte*/) {}
  void domanda() {}
  void shell() {}
  [[nodiscard]] bool mostra(std::string_view /*prompt*/, const std::string* /*riga*/,
                            bool /*ctrlZ*/) const {
    return true;
  }
};
#endif

// The work done: what the policy asked of the platform and wrote, checked
// against a fixed amount per byte of input and per call made.
struct Lavoro {
  static constexpr std::size_t kPerUnita = 64;
  std::size_t richieste = 0;  // reads and clock readings
  std::size_t unita = 0;      // bytes of the script, its steps and the calls made
  std::size_t scritti = 0;    // bytes written to the terminal
  // What the program was given to show: the bytes and keys read, the
  // wake-ups that ask for a redraw, the calls made.
  std::size_t dati = 0;
  [[nodiscard]] bool limitato() const {
    return richieste <= kPerUnita * (unita + 1) && scritti <= kPerUnita * 4 * (dati + 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t quanti) {
  if (quanti < 3) {
    return 0;
  }
  const std::uint8_t chiamate = dati[0];  // bit k: the k-th call waits for a key
  const bool ctrlZ = (dati[1] & 1) != 0;
  const auto colonne = static_cast<std::size_t>((dati[1] >> 1) & 0x3F);
  // Every question on a screen cleared before it, known whole and drawn
  // again whole after a stop or a resize; or none.
  const bool schermoNoto = (dati[1] & 0x80) != 0;
  const bool console = (dati[2] & 1) != 0;  // the Windows console's key events
  // A screen as tall as most lines need, or one a few rows tall, which
  // long lines overflow.
  const std::size_t righe = ((dati[2] >> 1) & 7) == 0 ? 60 : ((dati[2] >> 1) & 7) + 1;
  std::vector<Unita> attesi;
  std::vector<Passo> passi = copioneDa(dati + 3, quanti - 3, console, attesi);
  // Where every call is a question, each line is held against the model.
  bool giudicabile = chiamate == 0;
  if (!console) {
    attesi = unitaDaByte(passi, giudicabile);
  }
  const RigheAttese righeAttese = righeDelModello(attesi, ctrlZ);
  std::size_t domande = 0;
  Lavoro lavoro;
  lavoro.unita = quanti + passi.size();
  Copione copione(std::move(passi));
  Confronto confronto(colonne == 0 ? terminale::kColonneSenzaMisura : colonne, righe);
  terminale::Piattaforma piattaforma = piattaformaDi(
      copione,
      [&](std::string_view byte) {
        lavoro.scritti += byte.size();
        confronto.scrivi(byte);
      },
      [colonne] { return colonne; }, [righe] { return righe; });
  piattaforma.leggiTastiera = [&](terminale::Arrivo& a, terminale::Orologio::time_point entro) {
    ++lavoro.richieste;
    const std::size_t prima = a.byte.size() + a.tasti.size();
    const terminale::Lettura lettura = copione.leggi(a, entro);
    lavoro.dati +=
        a.byte.size() + a.tasti.size() - prima + (lettura == terminale::Lettura::svegliato ? 1 : 0);
    if (lettura == terminale::Lettura::svegliato && !copione.preso()) {
      confronto.shell();  // stopped: the shell took the terminal and wrote on it
    }
    return lettura;
  };
  piattaforma.adesso = [&] {
    ++lavoro.richieste;
    return copione.adesso();
  };
  terminale::Politica politica(std::move(piattaforma), {.ctrlZFineIngresso = ctrlZ});
  constexpr std::string_view kPrompt = "\tnome : ";
  try {
    for (unsigned k = 0;; ++k) {
      ++lavoro.unita;
      ++lavoro.dati;
      if (((chiamate >> (k % 8)) & 1) != 0) {
        const char scelta = politica.attendiTasto();
        if (scelta >= 'a' && scelta <= 'z') {
          std::abort();  // a letter of a paste acted as a key
        }
      } else {
        confronto.domanda();
        politica.scriviUscita((schermoNoto ? std::string(terminale::kSequenzaPulisci) : "") +
                              std::string(kPrompt));
        const std::shared_ptr<const std::string> riga = politica.leggiLinea();
        if (giudicabile) {
          bool ignota = false;
          const std::optional<std::string> attesa = righeAttese.per(domande, ignota);
          if (ignota || attesa.has_value() != static_cast<bool>(riga) ||
              (riga && *attesa != *riga)) {
            std::abort();  // another line than the one the input makes
          }
        }
        ++domande;
        if (!riga) {
          if (!confronto.mostra(kPrompt, nullptr, ctrlZ)) {
            std::abort();  // input ended, and the screen shows a line
          }
          if (chiamate == 0) {
            break;  // input has ended, and no key wait is left to read
          }
        } else if (!stampabile(*riga)) {
          std::abort();  // the line holds what the screen cannot show
        } else if (!confronto.mostra(kPrompt, riga.get(), ctrlZ)) {
          std::abort();  // the screen shows another line than the one kept
        }
      }
      if (!lavoro.limitato()) {
        std::abort();  // more work than the input can call for
      }
    }
  } catch (const terminale::Guasto&) {
    // The script has ended while the policy waited: the run is over.
  }
  return 0;
}
