// The key-wait and question policy.

#include "terminale/politica.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "terminale/tasto.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// The text a key stands for when it is part of pasted text.
std::string testoDelTasto(const tasto::Tasto& premuto) {
  if (premuto.alt || premuto.ctrl) {
    return {};
  }
  const char32_t c = premuto.carattere;
  if (premuto.tipo == tasto::Tipo::carattere ||
      (premuto.tipo == tasto::Tipo::controllo && (c == '\r' || c == '\n' || c == '\t'))) {
    return utf8::codifica(c);
  }
  return {};
}

bool aCapo(const tasto::Tasto& premuto) {
  return premuto.tipo == tasto::Tipo::controllo && !premuto.alt &&
         (premuto.carattere == '\r' || premuto.carattere == '\n');
}

}  // namespace

Politica::Politica(Meccanismo meccanismo)
    : m(std::move(meccanismo)), ingresso(m.leggiTastiera, m.adesso), editor(m.ctrlZFineIngresso) {}

std::size_t Politica::colonne() const {
  const std::size_t misura = m.colonne();
  return misura == 0 ? kColonneSenzaMisura : misura;
}

void Politica::mostra(std::string& schermo) const {
  if (!schermo.empty()) {
    m.scriviTerminale(schermo);
    schermo.clear();
  }
}

void Politica::lasciaLeParoleDate() {
  parole.erase(0, paroleDate);
  paroleDate = 0;
}

void Politica::aggiungiParole(std::string_view testo) {
  // What the questions took goes before more is kept.
  lasciaLeParoleDate();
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
  for (;;) {
    m.prendi();
    std::optional<Ingresso::Pezzo> primo = ingresso.prossimo(kSenzaLimite);
    ridisegnaSeRipreso();
    if (!primo || primo->restoDiEsc) {
      continue;  // the rest of an Esc already taken is no key
    }
    if (primo->incollato) {
      aggiungiParole(primo->byte);
      incollatoFinoA = m.adesso() + std::chrono::milliseconds(kAttesaRafficaMs);
      continue;
    }
    // A piece that ends a pasted line cut in two belongs to it; keys that
    // come in the same burst as pasted text (an end marker inside it,
    // passed on unchanged) are pasted text too.
    const std::string_view pendenti = paroleDaDare();
    const bool soloParole =
        m.adesso() < incollatoFinoA || (!pendenti.empty() && pendenti.back() != '\n' &&
                                        !crInSospeso && m.adesso() < paroleAperteFinoA);
    const std::optional<char> scelta = giudica(*primo, soloParole);
    ridisegnaSeRipreso();  // stopped while the burst was read
    if (scelta) {
      return *scelta;
    }
  }
}

void Politica::ridisegnaSeRipreso() {
  // At a key wait no line is drawn: only the screen, at once, when the
  // terminal was used meanwhile.
  static_cast<void>(ingresso.daRidisegnare());
  if (ingresso.ripreso()) {
    static_cast<void>(m.ridisegnaSchermo());
  }
}

void Politica::accogli(Raffica& raffica, const Ingresso::Pezzo& pezzo) {
  if (pezzo.incollato) {
    raffica.conIncollato = true;
    aggiungiParole(pezzo.byte);
    return;
  }
  ++raffica.tasti;
  raffica.conACapo = raffica.conACapo || aCapo(pezzo.tasto);
  aggiungiParole(testoDelTasto(pezzo.tasto));
  if (!raffica.scelta && !pezzo.restoDiEsc) {
    raffica.scelta = tasto::carattere(pezzo.tasto);
  }
}

std::optional<char> Politica::giudica(const Ingresso::Pezzo& primo, bool soloParole) {
  // The burst's text goes to the words as it comes, in case it proves to
  // be pasted (a paste of megabytes is then kept once); it is taken back if
  // the burst makes a choice.
  lasciaLeParoleDate();
  const std::size_t paroleDiPrima = parole.size();
  const bool crDiPrima = crInSospeso;
  Raffica raffica;
  accogli(raffica, primo);
  // A key alone goes at once; the first of a burst waits for all of it.
  if (ingresso.subito()) {
    while (auto altro =
               ingresso.prossimo(m.adesso() + std::chrono::milliseconds(kAttesaRafficaMs))) {
      accogli(raffica, *altro);
    }
  }
  // Several keys with a line end are text pasted by a terminal that does
  // not mark pastes, and whatever comes with a marked paste is part of it:
  // words, never a choice. Otherwise any other key came with the first one:
  // dropped.
  if (!soloParole && !raffica.conIncollato && (raffica.tasti < 2 || !raffica.conACapo)) {
    parole.resize(paroleDiPrima);
    crInSospeso = crDiPrima;
    return raffica.scelta;
  }
  paroleAperteFinoA = m.adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
  incollatoFinoA = m.adesso() + std::chrono::milliseconds(kAttesaRafficaMs);
  return std::nullopt;
}

EditorDiRiga::Esito Politica::dalleParole(std::string_view pendenti, std::string& schermo) {
  // Lines typed or pasted ahead answer now, shown as if typed now.
  const std::size_t fine = pendenti.find('\n');
  editor.incolla(pendenti.substr(0, fine), schermo);
  if (fine == std::string_view::npos) {
    parole.clear();
    paroleDate = 0;
    return EditorDiRiga::Esito::continua;
  }
  paroleDate += fine + 1;
  return editor.premi(tasto::Tasto{tasto::Tipo::controllo, U'\r'}, schermo);
}

EditorDiRiga::Esito Politica::dallaTastiera(std::string& schermo) {
  if (ingresso.vuoto()) {
    mostra(schermo);  // a key's echo and redraw in one write, before waiting
  }
  m.prendi();
  std::optional<Ingresso::Pezzo> pezzo = ingresso.prossimo(kSenzaLimite);
  const bool ripreso = ingresso.ripreso();
  if (const bool daRidisegnare = ingresso.daRidisegnare(); ripreso || daRidisegnare) {
    // The whole screen again, whatever the terminal made of it (a shell's
    // lines, a window reflowed or cut), then the line; where the screen is
    // not known, the line alone from where it can be found. An echo not
    // yet written is drawn with the rest: after a shell's lines, the place
    // it was meant for is gone.
    if (ripreso) {
      schermo.clear();
    } else {
      mostra(schermo);
    }
    const auto da = m.ridisegnaSchermo() ? EditorDiRiga::Da::dopoIlPrompt
                    : ripreso            ? EditorDiRiga::Da::rigaDelCursore
                                         : EditorDiRiga::Da::primaRiga;
    editor.ridisegna(colonne(), da, schermo);
  }
  if (!pezzo) {
    return EditorDiRiga::Esito::continua;
  }
  if (pezzo->incollato) {
    aggiungiParole(pezzo->byte);
    return EditorDiRiga::Esito::continua;
  }
  return editor.premi(pezzo->tasto, schermo);
}

bool Politica::leggiRiga(std::string& riga, std::string_view prompt) {
  if (ingressoFinito) {
    return false;
  }
  m.prendi();
  std::string schermo;
  editor.inizia(prompt, colonne(), schermo);
  for (;;) {
    const std::string_view pendenti = paroleDaDare();
    switch (pendenti.empty() ? dallaTastiera(schermo) : dalleParole(pendenti, schermo)) {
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
        riga = editor.prendiRiga();
        riga += '\n';
        return true;
    }
  }
}

}  // namespace terminale
