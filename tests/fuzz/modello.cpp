// The plain model of the lines the questions get, from the README's rules.

#include "modello.h"

#include <algorithm>
#include <array>

#include "testo/larghezza.h"
#include "testo/lettere.h"

namespace {

constexpr std::string_view kInizio = "\x1b[200~";
constexpr std::string_view kFine = "\x1b[201~";
constexpr char kEsc = '\x1b';
// A pause longer than this ends a key, or a paste whose end never came.
constexpr int kPausaChiave = 500;
// Longer than this after a lone Esc, or inside a control string.
constexpr int kPausaEsc = 50;
// The longest key a person types: longer, unfinished, it is cut there. A
// sequence longer than this (a reply) means nothing.
constexpr std::size_t kLunga = 32;

unsigned char at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// ---------------------------------------------------------------- UTF-8

// The well-formed UTF-8 character at s[i], its length, or 0 when there is
// none there (a stray or missing continuation byte, an overlong form, a
// surrogate, past U+10FFFF).
std::size_t carattere(std::string_view s, std::size_t i, char32_t& c) {
  const unsigned char primo = at(s, i);
  if (primo < 0x80) {
    c = primo;
    return 1;
  }
  // The length a first byte announces, and the least code point of it.
  struct Forma {
    unsigned char da, a;
    std::size_t n;
    char32_t minimo;
  };
  constexpr std::array<Forma, 3> kForme{
      {{0xc0, 0xdf, 2, 0x80}, {0xe0, 0xef, 3, 0x800}, {0xf0, 0xf7, 4, 0x10000}}};
  for (const Forma& f : kForme) {
    if (primo < f.da || primo > f.a) {
      continue;
    }
    if (i + f.n > s.size()) {
      return 0;
    }
    c = primo & (0x7f >> f.n);
    for (std::size_t k = 1; k < f.n; ++k) {
      if ((at(s, i + k) & 0xc0) != 0x80) {
        return 0;
      }
      c = (c << 6) | (at(s, i + k) & 0x3f);
    }
    const bool surrogato = c >= 0xd800 && c <= 0xdfff;
    return c < f.minimo || surrogato || c > 0x10ffff ? 0 : f.n;
  }
  return 0;
}

// What may be shown: not a C0 or C1 control, not DEL.
bool stampabile(char32_t c) { return c >= 0x20 && (c < 0x7f || c > 0x9f); }

// How many bytes after a letter's first one belong to it, as a terminal's
// bytes are cut: a first byte of C2 to F4 announces 1 to 3, any other byte
// is alone.
std::size_t seguito(unsigned char primo) {
  if (primo < 0xc2 || primo > 0xf4) {
    return 0;
  }
  return primo < 0xe0 ? 1 : primo < 0xf0 ? 2 : 3;
}

// Pasted text as a line takes it: a Tab is a space, anything that is not a
// printable character is left out.
std::string ripulito(std::string_view testo) {
  std::string tenuto;
  std::size_t i = 0;
  while (i < testo.size()) {
    char32_t c = 0;
    const std::size_t n = std::max<std::size_t>(carattere(testo, i, c), 1);
    const bool lettera = n > 1 || at(testo, i) < 0x80;
    if (lettera && c == '\t') {
      tenuto += ' ';
    } else if (lettera && stampabile(c)) {
      tenuto += testo.substr(i, n);
    }
    i += n;
  }
  return tenuto;
}

// ------------------------------------------------------------- the keys

bool apreStringa(unsigned char b) {
  return b == ']' || b == 'P' || b == '_' || b == '^' || b == 'X';
}

// Where the first key of `b` ends by its shape: its length, or nothing
// while bytes still to come may continue it (`inStringa`: those of a
// control string, which come in one burst).
struct Fine {
  std::optional<std::size_t> n;
  bool inStringa = false;
};

// A key a person types is cut at its longest.
Fine tagliata(Fine fine, std::size_t disponibili) {
  if (fine.n ? *fine.n > kLunga : disponibili >= kLunga) {
    return {kLunga};
  }
  return fine;
}

Fine fineTasto(std::string_view b) {
  // Escs before a key are Alt with it; the last of them may begin a
  // sequence.
  std::size_t esc = 0;
  while (esc < b.size() && b[esc] == kEsc) {
    ++esc;
  }
  if (esc == b.size()) {
    return tagliata({}, b.size());
  }
  const unsigned char dopo = at(b, esc);
  if (esc == 0 || (dopo != '[' && dopo != 'O' && !apreStringa(dopo))) {
    // A byte, or a letter's bytes, Alt's Escs before them.
    for (std::size_t k = 1; k <= seguito(dopo); ++k) {
      if (esc + k == b.size()) {
        return tagliata({}, b.size());
      }
      if ((at(b, esc + k) & 0xc0) != 0x80) {
        return tagliata({esc + k}, b.size());
      }
    }
    return tagliata({esc + 1 + seguito(dopo)}, b.size());
  }
  if (apreStringa(dopo)) {
    // To BEL, CAN, SUB or ESC \, or to the Esc of what breaks it off.
    for (std::size_t i = esc + 1; i < b.size(); ++i) {
      const unsigned char c = at(b, i);
      if (c == 0x07 || c == 0x18 || c == 0x1a) {
        return {i + 1};
      }
      if (c == kEsc) {
        return i + 1 == b.size() ? Fine{{}, true} : Fine{b[i + 1] == '\\' ? i + 2 : i};
      }
    }
    return {{}, true};
  }
  if (dopo == '[' && esc + 1 < b.size() && b[esc + 1] == '[') {
    // The Linux console's F1-F5: one byte more.
    return esc + 2 < b.size() ? Fine{esc + 3} : Fine{};
  }
  // Parameters and intermediates to a final byte; in a CSI, rxvt's `$`
  // right after digits is final too.
  bool cifre = true;
  for (std::size_t i = esc + 1; i < b.size(); ++i) {
    const unsigned char c = at(b, i);
    const bool rxvt = dopo == '[' && c == '$' && cifre && i > esc + 1;
    if ((c >= 0x40 && c <= 0x7e) || rxvt) {
      // Esc then a paste's start marker: the marker is the paste's.
      if (dopo == '[' && esc > 1 && b.substr(esc - 1, i + 2 - esc) == kInizio) {
        return {esc - 1};
      }
      return dopo == '[' ? Fine{i + 1} : tagliata({i + 1}, b.size());
    }
    if (c < 0x20 || c > 0x3f) {
      return dopo == '[' ? Fine{i} : tagliata({i}, b.size());
    }
    cifre = cifre && c >= '0' && c <= '9';
  }
  return dopo == '[' ? Fine{} : tagliata({}, b.size());
}

// What a key does to a line.
enum class Azione {
  nulla,
  inserisci,
  invio,
  indietro,
  cancella,
  ctrlD,
  ctrlZ,
  sinistra,
  destra,
  inizio,
  fine,
  su,
  giu,
  tagliaPrima,
  tagliaDopo,
  tagliaParola,
};
struct Effetto {
  Azione azione = Azione::nulla;
  std::string testo{};
};

// A number of a sequence's parameters; empty is 0.
long numero(std::string_view cifre) {
  long n = 0;
  for (const char c : cifre) {
    n = std::min(n * 10 + (c - '0'), 1L << 30);
  }
  return n;
}

// A sequence ESC [ or ESC O: the editing keys of the README, plain, in
// every encoding terminals send; the keypad's keys as what they type.
Effetto dallaSequenza(bool csi, std::string_view corpo) {
  if (corpo.empty()) {
    return {};
  }
  const char finale = corpo.back();
  const std::string_view parametri = corpo.substr(0, corpo.size() - 1);
  if (parametri.empty() && csi && finale == 'P') {
    return {Azione::cancella};  // st's Delete
  }
  if (parametri.empty() && !csi) {
    if (finale == 'M') {
      return {Azione::invio};
    }
    if (finale == 'X' || (finale >= 'j' && finale <= 'y')) {
      return {Azione::inserisci, std::string(1, finale == 'X' ? '=' : finale - 0x40)};
    }
  }
  // At most two numbers: the key's, and its modifiers (1 or none: plain).
  const std::size_t punto = parametri.find(';');
  const std::string_view primo = parametri.substr(0, punto);
  const std::string_view secondo =
      punto == std::string_view::npos ? std::string_view() : parametri.substr(punto + 1);
  const auto soloCifre = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!soloCifre(primo) || !soloCifre(secondo) || numero(secondo) > 1) {
    return {};
  }
  switch (finale) {
    case 'A':
      return {Azione::su};
    case 'B':
      return {Azione::giu};
    case 'C':
      return {Azione::destra};
    case 'D':
      return {Azione::sinistra};
    case 'H':
      return {Azione::inizio};
    case 'F':
      return {Azione::fine};
    case '~': {
      const long n = numero(primo);
      return {n == 1 || n == 7   ? Azione::inizio
              : n == 4 || n == 8 ? Azione::fine
              : n == 3           ? Azione::cancella
                                 : Azione::nulla};
    }
    default:
      return {};
  }
}

// What the bytes of one key do to a line.
Effetto effettoDi(std::string_view tasto) {
  if (tasto.size() > kLunga) {
    return {};
  }
  if (tasto.size() >= 2 && tasto[0] == kEsc && (tasto[1] == '[' || tasto[1] == 'O')) {
    return dallaSequenza(tasto[1] == '[', tasto.substr(2));
  }
  char32_t c = 0;
  if (carattere(tasto, 0, c) != tasto.size()) {
    return {};  // Alt + key, a control string, bytes that are no letter
  }
  if (stampabile(c)) {
    return {Azione::inserisci, std::string(tasto)};
  }
  switch (c) {
    case '\t':
      return {Azione::inserisci, " "};
    case '\r':
    case '\n':
      return {Azione::invio};
    case 0x01:
      return {Azione::inizio};
    case 0x02:
      return {Azione::sinistra};
    case 0x04:
      return {Azione::ctrlD};
    case 0x05:
      return {Azione::fine};
    case 0x06:
      return {Azione::destra};
    case 0x08:
    case 0x7f:
      return {Azione::indietro};
    case 0x0b:
      return {Azione::tagliaDopo};
    case 0x15:
      return {Azione::tagliaPrima};
    case 0x17:
      return {Azione::tagliaParola};
    case 0x1a:
      return {Azione::ctrlZ};
    default:
      return {};
  }
}

// --------------------------------------------------------------- a line

class Riga {
 public:
  explicit Riga(bool ctrlZ_) : ctrlZ(ctrlZ_) {}

  // A line it ends goes to `fatte`.
  void premi(std::string_view tasto, std::vector<std::string>& fatte) {
    const Effetto effetto = effettoDi(tasto);
    if (effetto.azione == Azione::invio) {
      invio(fatte);
      return;
    }
    if (segno) {
      // After Ctrl-Z only Backspace does something: it takes the mark away.
      segno = effetto.azione != Azione::indietro;
      return;
    }
    switch (effetto.azione) {
      case Azione::inserisci:
        inserisci(effetto.testo);
        break;
      case Azione::ctrlD:
        if (testo.empty()) {
          finito = true;
        } else {
          togli(cursore, dopo());
        }
        break;
      case Azione::cancella:
        togli(cursore, dopo());
        break;
      case Azione::indietro:
        togli(prima(), cursore);
        break;
      case Azione::tagliaPrima:
        togli(0, cursore);
        break;
      case Azione::tagliaDopo:
        togli(cursore, testo.size());
        break;
      case Azione::tagliaParola: {
        std::size_t da = cursore;
        while (da > 0 && testo[da - 1] == ' ') {
          --da;
        }
        while (da > 0 && testo[da - 1] != ' ') {
          --da;
        }
        togli(da, cursore);
        break;
      }
      case Azione::ctrlZ:
        if (ctrlZ) {
          segno = true;
          cursore = testo.size();
        }
        break;
      case Azione::inizio:
        cursore = 0;
        break;
      case Azione::fine:
        cursore = testo.size();
        break;
      case Azione::sinistra:
        cursore = prima();
        break;
      case Azione::destra:
        cursore = dopo();
        break;
      case Azione::su:
        if (voce > 0) {
          mostra(voce - 1);
        }
        break;
      case Azione::giu:
        if (voce < storia.size()) {
          mostra(voce + 1);
        }
        break;
      default:
        break;
    }
  }

  void incolla(std::string_view testo_, std::vector<std::string>& fatte) {
    for (const char c : testo_) {
      if (finito) {
        return;
      }
      if (c == '\n' && crInSospeso) {
        crInSospeso = false;
        continue;
      }
      crInSospeso = c == '\r';
      if (c == '\r' || c == '\n') {
        // Pasted text stays for the line to come, once it has ended.
        inserisci(ripulito(inSospeso));
        inSospeso.clear();
        invio(fatte);
      } else {
        inSospeso += c;
      }
    }
    inserisci(ripulito(inSospeso));
    inSospeso.clear();
  }

  [[nodiscard]] bool fine() const { return finito; }

 private:
  // Where the letter before, and after, the cursor begins and ends.
  [[nodiscard]] std::size_t prima() const {
    return cursore > 0 ? unicode::inizioLettera(testo, cursore) : 0;
  }
  [[nodiscard]] std::size_t dopo() const {
    return cursore < testo.size() ? unicode::fineLettera(testo, cursore) : cursore;
  }
  // A character of no width at the line's start has no letter to join.
  static std::size_t senzaLarghezzaAllInizio(std::string_view s) {
    std::size_t n = 0;
    char32_t c = 0;
    for (std::size_t k = 0; n < s.size() && (k = carattere(s, n, c)) > 0; n += k) {
      if (unicode::larghezza(c) != 0) {
        break;
      }
    }
    return n;
  }
  void inserisci(std::string_view byte) {
    if (cursore == 0) {
      byte.remove_prefix(senzaLarghezzaAllInizio(byte));
    }
    if (segno || byte.empty()) {
      return;
    }
    testo.insert(cursore, byte);
    cursore += byte.size();
  }
  void togli(std::size_t da, std::size_t a) {
    if (da < a) {
      testo.erase(da, a - da);
      cursore = da;
      // Nor does such a character stay there once the letter before it is
      // gone.
      if (da == 0) {
        testo.erase(0, senzaLarghezzaAllInizio(testo));
      }
    }
  }
  void mostra(std::size_t indice) {
    if (voce == storia.size()) {
      nuova = testo;
    }
    voce = indice;
    testo = voce == storia.size() ? nuova : storia[voce];
    cursore = testo.size();
  }
  void invio(std::vector<std::string>& fatte) {
    if (testo.find_first_not_of(' ') != std::string::npos &&
        (storia.empty() || storia.back() != testo)) {
      storia.push_back(testo);
    }
    fatte.emplace_back(testo);
    finito = segno;
    testo.clear();
    cursore = 0;
    segno = false;
    voce = storia.size();
    nuova.clear();
  }

  bool ctrlZ;
  std::string testo;
  std::size_t cursore = 0;
  bool segno = false;  // Ctrl-Z typed: input ends after this line
  bool finito = false;
  bool crInSospeso = false;
  std::string inSospeso;
  std::vector<std::string> storia;
  std::size_t voce = 0;
  std::string nuova;
};

// The bytes of the script in order, with the quiet before each.
struct Flusso {
  std::string byte;
  std::vector<int> pausa;  // ms of quiet before byte[i]
};

Flusso flussoDi(const std::vector<Passo>& passi, bool& giudicabile) {
  Flusso flusso;
  std::vector<std::size_t> segni;  // where the pastes' own markers are
  int quiete = 0;
  for (const Passo& passo : passi) {
    if (passo.tipo == Passo::Tipo::quiete) {
      quiete += passo.ms;
    } else if (passo.tipo == Passo::Tipo::byte && !passo.byte.empty()) {
      const std::size_t inizio = flusso.byte.size();
      if (passo.byte.starts_with(kInizio)) {
        segni.push_back(inizio);
      }
      if (passo.byte.ends_with(kFine)) {
        segni.push_back(inizio + passo.byte.size() - kFine.size());
      }
      flusso.byte += passo.byte;
      flusso.pausa.push_back(quiete);
      flusso.pausa.resize(flusso.byte.size(), 0);
      quiete = 0;
    }
  }
  // A marker that no paste put there was typed, or pieced together.
  for (const std::string_view segno : {kInizio, kFine}) {
    for (std::size_t i = flusso.byte.find(segno); i != std::string::npos;
         i = flusso.byte.find(segno, i + 1)) {
      giudicabile = giudicabile && std::find(segni.begin(), segni.end(), i) != segni.end();
    }
  }
  return flusso;
}

}  // namespace

std::vector<Unita> unitaDaByte(const std::vector<Passo>& passi, bool& giudicabile) {
  const Flusso flusso = flussoDi(passi, giudicabile);
  const std::string_view byte = flusso.byte;
  std::vector<Unita> unita;
  std::size_t pos = 0;
  bool restoDiEsc = false;  // the next key is the rest of a lone Esc
  while (pos < byte.size()) {
    if (!restoDiEsc && byte.substr(pos).starts_with(kInizio)) {
      // A paste: to its end marker, or to a pause that ends it.
      std::size_t fine = pos + kInizio.size();
      while (fine < byte.size() && flusso.pausa[fine] <= kPausaChiave &&
             !byte.substr(fine).starts_with(kFine)) {
        ++fine;
      }
      unita.push_back(
          {true, std::string(byte.substr(pos + kInizio.size(), fine - pos - kInizio.size()))});
      pos = byte.substr(fine).starts_with(kFine) ? fine + kFine.size() : fine;
      continue;
    }
    // A key: the bytes at hand, and those that come in time for it.
    const std::string prima = restoDiEsc ? std::string(1, kEsc) : std::string();
    restoDiEsc = false;
    std::size_t disponibili = pos + 1;
    while (disponibili < byte.size() && flusso.pausa[disponibili] == 0) {
      ++disponibili;
    }
    std::size_t n = 0;
    bool escDaSolo = false;
    for (;;) {
      const std::string letti = prima + std::string(byte.substr(pos, disponibili - pos));
      const Fine fine = fineTasto(letti);
      if (fine.n) {
        n = *fine.n;
        break;
      }
      const bool soloEsc = letti.size() == 1 && letti[0] == kEsc;
      const int attesa = soloEsc || fine.inStringa ? kPausaEsc : kPausaChiave;
      if (disponibili == byte.size() || flusso.pausa[disponibili] > attesa) {
        n = letti.size();  // nothing more in time: what came is the whole key
        escDaSolo = soloEsc;
        break;
      }
      do {
        ++disponibili;
      } while (disponibili < byte.size() && flusso.pausa[disponibili] == 0);
    }
    std::string chiave = prima + std::string(byte.substr(pos, disponibili - pos));
    chiave.resize(n);
    pos += n - prima.size();
    // Bytes that follow a lone Esc within half a second are the rest of
    // its sequence: the Esc goes before them, unless they begin with one.
    if (escDaSolo && pos < byte.size() && byte[pos] != kEsc &&
        flusso.pausa[pos] < kPausaEsc + kPausaChiave) {
      restoDiEsc = true;
    }
    if (chiave != kFine) {  // an end without a start: nothing pasted
      unita.push_back({false, std::move(chiave)});
    }
  }
  return unita;
}

std::vector<std::string> tastiDi(std::string_view byte) {
  std::vector<std::string> tasti;
  while (!byte.empty()) {
    const std::size_t n = fineTasto(byte).n.value_or(byte.size());
    tasti.emplace_back(byte.substr(0, n));
    byte.remove_prefix(n);
  }
  return tasti;
}

RigheAttese righeDelModello(const std::vector<Unita>& unita, bool ctrlZFineIngresso) {
  RigheAttese attese;
  Riga riga(ctrlZFineIngresso);
  for (const Unita& u : unita) {
    if (riga.fine()) {
      break;
    }
    if (u.incollato) {
      riga.incolla(u.byte, attese.righe);
    } else {
      riga.premi(u.byte, attese.righe);
    }
  }
  attese.fine = riga.fine();
  return attese;
}
