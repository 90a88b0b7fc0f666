// The plain model of the lines the questions get.

#include "modello.h"

#include <algorithm>

#include "testo/larghezza.h"
#include "testo/lettere.h"
#include "testo/utf8.h"

namespace {

constexpr std::string_view kInizio = "\x1b[200~";
constexpr std::string_view kFine = "\x1b[201~";
constexpr char kEsc = '\x1b';
// A pause longer than this ends a key, or a paste whose end never came.
constexpr int kPausaChiave = 500;
// Longer than this after a lone Esc, or inside a control string.
constexpr int kPausaEsc = 50;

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

// Text of a line, as a paste or a key puts it in: tabs are spaces, what is
// not printable UTF-8 is left out.
std::string pulito(std::string_view testo) {
  std::string risultato;
  for (std::size_t i = 0; i < testo.size();) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(testo, i, c);
    if (n == 0) {
      ++i;
      continue;
    }
    if (c == '\t') {
      risultato += ' ';
    } else if (utf8::stampabile(c)) {
      risultato.append(testo, i, n);
    }
    i += n;
  }
  return risultato;
}

class Riga {
 public:
  explicit Riga(bool ctrlZ_) : ctrlZ(ctrlZ_) {}

  // A line it ends goes to `fatte`.
  void premi(const tasto::Tasto& t, std::vector<std::string>& fatte) {
    using tasto::Tipo;
    const bool modificato = t.alt || t.ctrl || t.maiuscole;
    const char32_t c = t.carattere;
    const bool controllo = t.tipo == Tipo::controllo && !t.alt;
    if (controllo && (c == '\r' || c == '\n')) {
      invio(fatte);
      return;
    }
    if (segno) {
      if (controllo && (c == 0x08 || c == 0x7f)) {
        segno = false;
      }
      return;
    }
    if (t.tipo == Tipo::carattere && !t.alt && !t.ctrl) {
      inserisci(utf8::codifica(c));
    } else if (controllo && c == '\t') {
      inserisci(" ");
    } else if (controllo && c == 0x04 && testo.empty()) {
      finito = true;
    } else if ((controllo && (c == 0x04)) || (t.tipo == Tipo::cancella && !modificato)) {
      togli(cursore, cursore < testo.size() ? unicode::fineLettera(testo, cursore) : cursore);
    } else if (controllo && (c == 0x08 || c == 0x7f)) {
      togli(cursore > 0 ? unicode::inizioLettera(testo, cursore) : 0, cursore);
    } else if (controllo && c == 0x15) {
      togli(0, cursore);
    } else if (controllo && c == 0x0b) {
      togli(cursore, testo.size());
    } else if (controllo && c == 0x17) {
      std::size_t da = cursore;
      while (da > 0 && testo[da - 1] == ' ') {
        --da;
      }
      while (da > 0 && testo[da - 1] != ' ') {
        --da;
      }
      togli(da, cursore);
    } else if (controllo && c == 0x1a && ctrlZ) {
      segno = true;
      cursore = testo.size();
    } else if ((controllo && c == 0x01) || (t.tipo == Tipo::inizio && !modificato)) {
      cursore = 0;
    } else if ((controllo && c == 0x05) || (t.tipo == Tipo::fine && !modificato)) {
      cursore = testo.size();
    } else if ((controllo && c == 0x02) || (t.tipo == Tipo::sinistra && !modificato)) {
      cursore = cursore > 0 ? unicode::inizioLettera(testo, cursore) : 0;
    } else if ((controllo && c == 0x06) || (t.tipo == Tipo::destra && !modificato)) {
      cursore = cursore < testo.size() ? unicode::fineLettera(testo, cursore) : cursore;
    } else if (t.tipo == Tipo::su && !modificato && voce > 0) {
      mostra(voce - 1);
    } else if (t.tipo == Tipo::giu && !modificato && voce < storia.size()) {
      mostra(voce + 1);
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
        inserisci(pulito(inSospeso));
        inSospeso.clear();
        invio(fatte);
      } else {
        inSospeso += c;
      }
    }
    inserisci(pulito(inSospeso));
    inSospeso.clear();
  }

  [[nodiscard]] bool fine() const { return finito; }

 private:
  void inserisci(std::string_view byte) {
    // No mark at the line's start: it has no letter of the line to join.
    while (cursore == 0 && !byte.empty()) {
      char32_t c = 0;
      const std::size_t n = utf8::carattere(byte, 0, c);
      if (n == 0 || unicode::larghezza(c) != 0) {
        break;
      }
      byte.remove_prefix(n);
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
      // Nor does a mark stay there once the letter before it is gone.
      while (da == 0 && !testo.empty()) {
        char32_t c = 0;
        const std::size_t n = utf8::carattere(testo, 0, c);
        if (n == 0 || unicode::larghezza(c) != 0) {
          break;
        }
        testo.erase(0, n);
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
          {true, {}, std::string(byte.substr(pos + kInizio.size(), fine - pos - kInizio.size()))});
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
      n = tasto::lunghezza(letti);
      if (n != 0) {
        break;
      }
      const bool soloEsc = letti.size() == 1 && letti[0] == kEsc;
      const int attesa = soloEsc || tasto::stringaDiControllo(letti) ? kPausaEsc : kPausaChiave;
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
    // A paste's start marker ends the key before it.
    if (const std::size_t segno = chiave.find(kInizio, 1); segno < n) {
      n = segno;
    }
    chiave.resize(n);
    pos += n - prima.size();
    // Bytes that follow a lone Esc within half a second are the rest of
    // its sequence: the Esc goes before them, unless they begin with one.
    if (escDaSolo && pos < byte.size() && byte[pos] != kEsc &&
        flusso.pausa[pos] < kPausaEsc + kPausaChiave) {
      restoDiEsc = true;
    }
    if (chiave != kFine) {  // an end without a start: nothing pasted
      unita.push_back({false, tasto::decodifica(chiave), {}});
    }
  }
  return unita;
}

RigheAttese righeDelModello(const std::vector<Unita>& unita, bool ctrlZFineIngresso) {
  RigheAttese attese;
  Riga riga(ctrlZFineIngresso);
  for (const Unita& u : unita) {
    if (riga.fine()) {
      break;
    }
    if (u.incollato) {
      riga.incolla(u.testo, attese.righe);
    } else {
      riga.premi(u.tasto, attese.righe);
    }
  }
  attese.fine = riga.fine();
  return attese;
}
