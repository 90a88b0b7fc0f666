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

void Politica::mostra(std::string& schermo) {
  if (!schermo.empty()) {
    m.scriviTerminale(schermo);
    schermo.clear();
  }
}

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
  for (;;) {
    m.prendi();
    std::optional<Ingresso::Pezzo> primo = ingresso.prossimo(kSenzaLimite);
    static_cast<void>(ingresso.ripreso());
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
    const bool soloParole =
        m.adesso() < incollatoFinoA || (!parole.empty() && parole.back() != '\n' && !crInSospeso &&
                                        m.adesso() < paroleAperteFinoA);
    if (const std::optional<char> scelta = giudica(raffica(std::move(*primo)), soloParole)) {
      return *scelta;
    }
  }
}

std::vector<Ingresso::Pezzo> Politica::raffica(Ingresso::Pezzo primo) {
  std::vector<Ingresso::Pezzo> arrivo{std::move(primo)};
  // A key alone goes at once; the first of a burst waits for all of it.
  if (ingresso.subito()) {
    while (auto altro =
               ingresso.prossimo(m.adesso() + std::chrono::milliseconds(kAttesaRafficaMs))) {
      arrivo.push_back(std::move(*altro));
    }
  }
  return arrivo;
}

std::optional<char> Politica::giudica(const std::vector<Ingresso::Pezzo>& arrivo, bool soloParole) {
  const auto tasti = static_cast<std::size_t>(std::count_if(
      arrivo.begin(), arrivo.end(), [](const Ingresso::Pezzo& p) { return !p.incollato; }));
  const bool conACapo = std::any_of(arrivo.begin(), arrivo.end(), [](const Ingresso::Pezzo& p) {
    return !p.incollato && aCapo(p.tasto);
  });
  const bool conIncollato = tasti < arrivo.size();
  // Several keys with a line end are text pasted by a terminal that does
  // not mark pastes, and whatever comes with a marked paste is part of it:
  // words, never a choice.
  const bool parolaIncollata = soloParole || conIncollato || (tasti > 1 && conACapo);
  std::optional<char> scelta;
  for (const auto& pezzo : arrivo) {
    if (pezzo.incollato || parolaIncollata) {
      if (pezzo.incollato) {
        aggiungiParole(pezzo.byte);
      } else {
        aggiungiParole(testoDelTasto(pezzo.tasto));
      }
    } else if (!scelta && !pezzo.restoDiEsc) {
      scelta = tasto::carattere(pezzo.tasto);
    }
    // Any other key came with the first one: dropped.
  }
  if (parolaIncollata) {
    paroleAperteFinoA = m.adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
    incollatoFinoA = m.adesso() + std::chrono::milliseconds(kAttesaRafficaMs);
  }
  return scelta;
}

bool Politica::leggiRiga(std::string& riga, std::string_view prompt) {
  if (ingressoFinito) {
    return false;
  }
  m.prendi();
  std::string schermo;
  editor.inizia(prompt, colonne(), schermo);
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
      esito = editor.premi(tasto::Tasto{tasto::Tipo::controllo, U'\r'}, schermo);
    } else {
      if (ingresso.vuoto()) {
        mostra(schermo);  // a key's echo and redraw in one write, before waiting
      }
      m.prendi();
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
      esito = editor.premi(pezzo->tasto, schermo);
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
        riga = editor.riga();
        riga += '\n';
        return true;
    }
  }
}

}  // namespace terminale
