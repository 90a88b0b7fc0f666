// Key decoding for ECMA-48 escape sequences (CSI, SS3, Alt prefix) and UTF-8.

#include "terminale/tastiera/tasto.h"

#include <algorithm>
#include <array>
#include <optional>

#include "testo/utf8.h"

namespace tasto {
namespace {

constexpr unsigned char kEsc = 0x1b;
constexpr unsigned char kBel = 0x07;
constexpr unsigned char kCan = 0x18;
constexpr unsigned char kSub = 0x1a;
constexpr std::string_view kSoloEsc = "\x1b";
constexpr std::string_view kInizioIncolla = "\x1b[200~";

// The final byte of ESC [ final or ESC O final.
std::optional<Tasto> daFinale(char finale) {
  switch (finale) {
    case 'A':
      return Tasto{Tipo::su};
    case 'B':
      return Tasto{Tipo::giu};
    case 'C':
      return Tasto{Tipo::destra};
    case 'D':
      return Tasto{Tipo::sinistra};
    case 'H':
      return Tasto{Tipo::inizio};
    case 'F':
      return Tasto{Tipo::fine};
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return Tasto{Tipo::funzione, 0, finale - 'P' + 1};
    default:
      return std::nullopt;
  }
}

// The number of ESC [ number ~, in the encodings of xterm and the VT220.
std::optional<Tasto> daNumero(int numero) {
  switch (numero) {
    case 1:
    case 7:
      return Tasto{Tipo::inizio};
    case 4:
    case 8:
      return Tasto{Tipo::fine};
    case 2:
      return Tasto{Tipo::inserisci};
    case 3:
      return Tasto{Tipo::cancella};
    case 5:
      return Tasto{Tipo::paginaSu};
    case 6:
      return Tasto{Tipo::paginaGiu};
    default:
      break;
  }
  // F1-F12: 11-15, 17-21, 23, 24.
  constexpr std::array<int, 12> kFunzioni{11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
  for (std::size_t i = 0; i < kFunzioni.size(); ++i) {
    if (kFunzioni[i] == numero) {
      return Tasto{Tipo::funzione, 0, static_cast<int>(i) + 1};
    }
  }
  return std::nullopt;
}

// Parameters "a;b" of a control sequence: up to two numbers, nothing else;
// either may be empty (0). However many digits, a number stays at most
// kNumeroMassimo.
constexpr int kNumeroMassimo = 1 << 20;
struct Parametri {
  int primo = 0;
  int secondo = 0;
  bool conPrimo = false;
  bool conSecondo = false;
};
std::optional<Parametri> parametri(std::string_view testo) {
  Parametri letti;
  int* numero = &letti.primo;
  bool* con = &letti.conPrimo;
  for (const char c : testo) {
    if (c == ';' && numero == &letti.primo) {
      numero = &letti.secondo;
      con = &letti.conSecondo;
    } else if (c >= '0' && c <= '9') {
      *numero = std::min(*numero * 10 + (c - '0'), kNumeroMassimo);
      *con = true;
    } else {
      return std::nullopt;
    }
  }
  return letti;
}

// Keys sent with no parameters (after ESC [ when `csi`, else after ESC O)
// whose meaning is not daFinale's.
std::optional<Tasto> senzaParametri(bool csi, char finale) {
  // rxvt's arrows: with Shift ESC [ a .. d, with Ctrl ESC O a .. d.
  if (finale >= 'a' && finale <= 'd') {
    constexpr std::array<Tipo, 4> kFrecce{Tipo::su, Tipo::giu, Tipo::destra, Tipo::sinistra};
    return Tasto{kFrecce.at(static_cast<std::size_t>(finale - 'a')), 0, 0, csi, false, !csi};
  }
  if (csi) {
    // st's Delete for a program that has not asked for the keypad's
    // transmit mode; with parameters (ESC [ 1 ; 2 P) it is F1 still.
    return finale == 'P' ? std::optional<Tasto>(Tasto{Tipo::cancella}) : std::nullopt;
  }
  // The keypad in application mode, left so by another program: its Enter,
  // and the characters its keys type otherwise, ESC O j .. y for
  // * + , - . / 0 .. 9 and ESC O X for =.
  if (finale == 'M') {
    return Tasto{Tipo::controllo, U'\r'};
  }
  if (finale == 'X') {
    return Tasto{Tipo::stampabile, U'='};
  }
  if (finale >= 'j' && finale <= 'y') {
    return Tasto{Tipo::stampabile, static_cast<char32_t>(finale - 0x40)};
  }
  return std::nullopt;
}

// ESC [ ... or ESC O ..., from the byte after the introducer.
Tasto sequenza(char introduttore, std::string_view corpo) {
  if (corpo.empty()) {
    return {};
  }
  // The Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E.
  if (corpo.size() == 2 && corpo[0] == '[' && corpo[1] >= 'A' && corpo[1] <= 'E') {
    return Tasto{Tipo::funzione, 0, corpo[1] - 'A' + 1};
  }
  const char finale = corpo.back();
  const std::string_view testoParametri = corpo.substr(0, corpo.size() - 1);
  if (testoParametri.empty()) {
    if (std::optional<Tasto> tasto = senzaParametri(introduttore == '[', finale)) {
      return *tasto;
    }
  }
  const std::optional<Parametri> letti = parametri(testoParametri);
  if (!letti) {
    return {};
  }
  const int secondo = letti->secondo;
  // rxvt's modifiers follow the key's number: $ Shift, ^ Ctrl, @ both.
  const bool rxvt = introduttore == '[' && (finale == '$' || finale == '^' || finale == '@');
  std::optional<Tasto> tasto = finale == '~' || rxvt ? daNumero(letti->primo) : daFinale(finale);
  if (!tasto || (rxvt && secondo != 0)) {
    return {};
  }
  if (rxvt) {
    tasto->maiuscole = finale != '^';
    tasto->ctrl = finale != '$';
  }
  // xterm's modifiers: 1 + Shift + 2 Alt + 4 Ctrl.
  if (secondo > 1) {
    const int bit = secondo - 1;
    tasto->maiuscole = (bit & 1) != 0;
    tasto->alt = (bit & 2) != 0;
    tasto->ctrl = (bit & 4) != 0;
  }
  return *tasto;
}

}  // namespace

Cornice::Esito Cornice::prendi(char c) {
  const auto b = static_cast<unsigned char>(c);
  Esito esito = Esito::continua;
  switch (stato) {
    case Stato::inizio:
      esito = primoByte(b);
      break;
    case Stato::esc:
      esito = dopoEsc(b);
      break;
    case Stato::csi:
    case Stato::ss3:
      esito = inSequenza(b);
      break;
    case Stato::console:
      esito = Esito::ultimo;
      break;
    case Stato::stringa:
      if (b == kEsc) {
        stato = Stato::escInStringa;
      } else if (b == kBel || b == kCan || b == kSub) {
        esito = Esito::ultimo;
      }
      break;
    case Stato::escInStringa:
      if (b != '\\') {
        // Not the terminator: the Esc begins the next key.
        --totale;
        avanzo_ = kSoloEsc;
        return Esito::prima;
      }
      esito = Esito::ultimo;
      break;
    case Stato::utf8:
      if (!utf8::continuazione(b)) {
        return Esito::prima;
      }
      esito = --mancano == 0 ? Esito::ultimo : Esito::continua;
      break;
  }
  if (esito == Esito::prima) {
    return esito;
  }
  tieni(c);
  if (stato == Stato::csi) {
    // How far the sequence spells a paste's start marker.
    const std::size_t dentro = totale - inizioSequenza - 1;
    comeMarcatore = comeMarcatore && dentro < kInizioIncolla.size() && c == kInizioIncolla[dentro];
    if (esito == Esito::ultimo && comeMarcatore && inizioSequenza > 0 &&
        dentro + 1 == kInizioIncolla.size()) {
      // Esc (or Esc Esc ...) then the marker: the marker is the paste's,
      // the key the Escs before it.
      totale -= kInizioIncolla.size();
      avanzo_ = kInizioIncolla;
    }
  }
  // What a person types as one key is bounded; a reply is not (nor the
  // Linux console's ESC [ [ and a byte, which a CSI begins).
  const bool senzaLimite = stato == Stato::csi || stato == Stato::console ||
                           stato == Stato::stringa || stato == Stato::escInStringa;
  if (esito == Esito::continua && !senzaLimite && totale >= kLunghezzaMassima) {
    esito = Esito::ultimo;
  }
  return esito;
}

Cornice::Esito Cornice::primoByte(unsigned char b) {
  if (b == kEsc) {
    stato = Stato::esc;
    return Esito::continua;
  }
  // The bytes a letter's first announces.
  mancano = std::max<std::size_t>(utf8::lunghezzaDa(b), 1) - 1;
  if (mancano > 0) {
    stato = Stato::utf8;
    return Esito::continua;
  }
  return Esito::ultimo;
}

Cornice::Esito Cornice::dopoEsc(unsigned char b) {
  switch (b) {
    case '[':
      stato = Stato::csi;
      inizioSequenza = totale - 1;
      return Esito::continua;
    case 'O':
      stato = Stato::ss3;
      return Esito::continua;
    case ']':
    case 'P':
    case '_':
    case '^':
    case 'X':
      stato = Stato::stringa;
      return Esito::continua;
    default:
      // Esc before another key is how terminals send Alt with that key.
      return primoByte(b);
  }
}

Cornice::Esito Cornice::inSequenza(unsigned char b) {
  const bool csi = stato == Stato::csi;
  const bool primo = csi ? totale == inizioSequenza + 2 : false;
  if (csi && primo && b == '[') {
    stato = Stato::console;  // the Linux console sends F1-F5 as ESC [ [ A .. ESC [ [ E
    return Esito::continua;
  }
  // rxvt sends Shift with the keys numbered like Delete as ESC [ 3 $: there
  // `$`, an intermediate byte to ECMA-48, ends the key. It does so only
  // right after one number, rxvt's form, in a CSI: elsewhere it stays
  // intermediate, so that a sequence such as a mode report (ESC [ ? 1 ; 2 $
  // y) still ends at its own final byte.
  if ((b >= 0x40 && b <= 0x7e) || (csi && b == '$' && soloCifre && !primo)) {
    return Esito::ultimo;
  }
  if (b < 0x20 || b > 0x3f) {
    return Esito::prima;  // not part of a sequence: it begins the next key
  }
  soloCifre = soloCifre && b >= '0' && b <= '9';
  return Esito::continua;
}

void Cornice::tieni(char c) {
  if (totale < tenuti.size()) {
    tenuti.at(totale) = c;
  }
  ++totale;
}

Tasto Cornice::tasto() const { return totale > tenuti.size() ? Tasto{} : decodifica(byte()); }

std::optional<Risposta> Cornice::risposta() const {
  return totale > tenuti.size() ? std::nullopt : tasto::risposta(byte());
}

std::size_t lunghezza(std::string_view letti) {
  Cornice cornice;
  for (std::size_t i = 0; i < letti.size(); ++i) {
    switch (cornice.prendi(letti[i])) {
      case Cornice::Esito::continua:
        break;
      case Cornice::Esito::ultimo:
        return i + 1 - cornice.avanzo().size();
      case Cornice::Esito::prima:
        return i - cornice.avanzo().size();
    }
  }
  return 0;
}

std::optional<Risposta> risposta(std::string_view sequenza) {
  if (sequenza.size() < 3 || utf8::byteA(sequenza, 0) != kEsc || sequenza[1] != '[') {
    return std::nullopt;
  }
  std::string_view corpo = sequenza.substr(2);
  Risposta trovata;
  if (corpo.ends_with("$y")) {
    trovata.tipo = Risposta::Tipo::modo;
    corpo.remove_suffix(2);
    trovata.privato = corpo.starts_with('?');
    if (trovata.privato) {
      corpo.remove_prefix(1);
    }
  } else if (corpo.ends_with('R')) {
    corpo.remove_suffix(1);
  } else {
    return std::nullopt;
  }
  const std::optional<Parametri> numeri = parametri(corpo);
  if (!numeri || !numeri->conPrimo || !numeri->conSecondo) {
    return std::nullopt;
  }
  trovata.primo = numeri->primo;
  trovata.secondo = numeri->secondo;
  return trovata;
}

Tasto decodifica(std::string_view sequenza_) {
  if (sequenza_.empty()) {
    return {};
  }
  if (utf8::byteA(sequenza_, 0) == kEsc && sequenza_.size() > 1) {
    const char introduttore = sequenza_[1];
    if (introduttore == '[' || introduttore == 'O') {
      return sequenza(introduttore, sequenza_.substr(2));
    }
    // Esc before another key is how terminals send Alt with that key.
    Tasto conAlt = decodifica(sequenza_.substr(1));
    if (conAlt.tipo != Tipo::altro) {
      conAlt.alt = true;
    }
    return conAlt;
  }
  char32_t c = 0;
  if (utf8::carattere(sequenza_, 0, c) != sequenza_.size()) {
    return {};
  }
  return daCarattere(c);
}

char scelta(const Tasto& premuto) {
  const bool unByte = (premuto.tipo == Tipo::stampabile || premuto.tipo == Tipo::controllo) &&
                      premuto.carattere < 0x80;
  return unByte && !premuto.alt && !premuto.ctrl ? static_cast<char>(premuto.carattere)
                                                 : kNessunaScelta;
}

Tasto daCarattere(char32_t c) {
  if (c < 0x20 || c == 0x7F) {
    return Tasto{Tipo::controllo, c};
  }
  const bool surrogato = c >= 0xD800 && c <= 0xDFFF;
  return utf8::stampabile(c) && !surrogato && c <= 0x10FFFF ? Tasto{Tipo::stampabile, c} : Tasto{};
}

}  // namespace tasto
