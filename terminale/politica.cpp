// The key-wait and question policy.

#include "terminale/politica.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "terminale/tastiera/tasto.h"
#include "testo/utf8.h"

namespace terminale {
namespace {

// The text a key stands for when it is part of pasted text.
std::string testoDelTasto(const tasto::Tasto& premuto) {
  if (premuto.alt || premuto.ctrl) {
    return {};
  }
  const char32_t c = premuto.carattere;
  if (premuto.tipo == tasto::Tipo::stampabile ||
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

Politica::Politica(Piattaforma piattaforma_, Regole regole_)
    : piattaforma(std::move(piattaforma_)),
      regole(regole_),
      ingresso(piattaforma.leggiTastiera, piattaforma.adesso),
      editor(regole.ctrlZFineIngresso) {}

Misura Politica::misura() const {
  const std::size_t colonne = piattaforma.colonne();
  const std::size_t righe = piattaforma.righe();
  return {colonne == 0 ? kColonneSenzaMisura : colonne, righe == 0 ? kRigheSenzaMisura : righe};
}

void Politica::mostra(std::string& schermo) {
  for (std::string& lettera : editor.prendiDomande()) {
    for (const Scopo::Cosa cosa : {Scopo::Cosa::prima, Scopo::Cosa::dopo}) {
      ingresso.chiesta(tasto::Risposta::Tipo::posizione);
      scopi.push_back({cosa, lettera});
    }
    ultimaDomanda = piattaforma.adesso();
  }
  if (!schermo.empty()) {
    piattaforma.scriviTerminale(schermo);
    schermo.clear();
  }
}

void Politica::scarta(std::string& schermo) {
  editor.annullaDomande();
  schermo.clear();
}

void Politica::chiediComeDisegna() {
  if (chiesto || piattaforma.domande == Domande::nessuna) {
    return;
  }
  chiesto = true;
  editor.larghezze().misurabili = true;
  std::string domande;
  if (piattaforma.domande == Domande::tutte) {
    domande += "\x1b[?2027$p";  // grapheme-cluster mode
    ingresso.chiesta(tasto::Risposta::Tipo::modo);
  }
  if (!tabulazioneNota && piattaforma.domande == Domande::tutte) {
    // A tab from the row's start, the cursor then put back: nothing drawn.
    // (The console keeps its tab stops every eight columns.)
    domande +=
        "\x1b"
        "7\r\t";
    domande += tasto::kChiediPosizione;
    domande +=
        "\x1b"
        "8";
    ingresso.chiesta(tasto::Risposta::Tipo::posizione);
    scopi.push_back({Scopo::Cosa::tabulazione});
  }
  ultimaDomanda = piattaforma.adesso();
  piattaforma.scriviTerminale(domande);
}

void Politica::dimenticaRisposte() {
  ingresso.dimenticaRisposte();
  scopi.clear();
  primaDellaLettera.reset();
  editor.larghezze().dimenticaDomande();
  chiesto = false;  // asked again, what did not come
}

void Politica::risposta(const tasto::Risposta& r, std::string* schermo) {
  Larghezze& larghezze = editor.larghezze();
  bool cambiate = false;
  if (r.tipo == tasto::Risposta::Tipo::modo) {
    // Mode 2027: 1 set, 2 reset (and can be set), 3 set for good.
    constexpr int kGrafemi = 2027;
    if (r.privato && r.primo == kGrafemi && !larghezze.grafemi && r.secondo >= 1 &&
        r.secondo <= 3) {
      if (r.secondo == 2) {
        piattaforma.tieniGrafemi();
      }
      larghezze.grafemi = true;
      cambiate = true;
    }
  } else if (!scopi.empty()) {
    const Scopo scopo = std::move(scopi.front());
    scopi.pop_front();
    switch (scopo.cosa) {
      case Scopo::Cosa::tabulazione:
        tabulazioneNota = true;
        if (r.secondo > 1 && static_cast<std::size_t>(r.secondo - 1) != larghezze.tabulazione) {
          larghezze.tabulazione = static_cast<std::size_t>(r.secondo - 1);
          cambiate = true;
        }
        break;
      case Scopo::Cosa::prima:
        primaDellaLettera = r;
        break;
      case Scopo::Cosa::dopo:
        // Drawn on one row: the columns between the two.
        if (primaDellaLettera && primaDellaLettera->primo == r.primo &&
            primaDellaLettera->secondo <= r.secondo) {
          cambiate = larghezze.misurata(
              scopo.lettera, static_cast<std::size_t>(r.secondo - primaDellaLettera->secondo));
        }
        primaDellaLettera.reset();
        break;
    }
  }
  if (cambiate) {
    // The line laid out anew, and drawn again over itself where it is
    // being typed.
    editor.larghezzeCambiate();
    if (schermo != nullptr) {
      editor.ridisegna(misura(), EditorDiLinea::Da::primaRiga, *schermo);
    }
  }
}

void Politica::concludi() {
  using Tipo = tasto::Risposta::Tipo;
  const Orologio::time_point limite = ultimaDomanda + std::chrono::milliseconds(kAttesaRisposteMs);
  while (ingresso.inAttesa(Tipo::posizione) + ingresso.inAttesa(Tipo::modo) > 0) {
    const std::optional<Ingresso::Pezzo> pezzo = ingresso.prossimo(limite);
    if (!pezzo && piattaforma.adesso() >= limite) {
      return;
    }
    if (pezzo && pezzo->risposta) {
      risposta(*pezzo->risposta, nullptr);
    }
  }
}

void Politica::prendi() {
  const Accaduto accaduto = piattaforma.prendi();
  Ridisegno nuovo = Ridisegno::nulla;
  if (accaduto.usato) {
    nuovo = Ridisegno::schermo;
  } else if (accaduto.ridimensionato) {
    nuovo = Ridisegno::finestra;
  } else if (accaduto.ripreso) {
    nuovo = Ridisegno::linea;
  }
  if (nuovo == Ridisegno::schermo) {
    dimenticaRisposte();
  }
  if (nuovo == Ridisegno::finestra) {
    // Still moving: drawn once it has kept its size a moment.
    finestraFerma = piattaforma.adesso() + std::chrono::milliseconds(kQuieteFinestraMs);
  }
  daRidisegnare = std::max(daRidisegnare, nuovo);
}

Orologio::time_point Politica::scadenza() const {
  return daRidisegnare == Ridisegno::finestra ? finestraFerma : kSenzaLimite;
}

bool Politica::ridisegnoDovuto() const {
  return daRidisegnare != Ridisegno::nulla &&
         (daRidisegnare != Ridisegno::finestra || piattaforma.adesso() >= finestraFerma);
}

void Politica::ridisegnaAllAttesa() {
  if (!ridisegnoDovuto()) {
    return;
  }
  // No line is being typed: the screen, if it was used or reshaped.
  if (std::exchange(daRidisegnare, Ridisegno::nulla) != Ridisegno::linea && record.nota()) {
    piattaforma.scriviTerminale(record.testo());
  }
}

void Politica::ridisegnaAllaDomanda(std::string& schermo) {
  if (!ridisegnoDovuto()) {
    return;
  }
  const Ridisegno ridisegno = std::exchange(daRidisegnare, Ridisegno::nulla);
  const Misura ora = misura();
  if (ridisegno != Ridisegno::linea && record.nota()) {
    // The whole screen again, whatever the terminal made of it (a shell's
    // lines, a window reflowed or cut): what was shown above the question,
    // as far as the line's window leaves room for it, then the window. An
    // echo not yet written is drawn with the rest.
    scarta(schermo);
    if (editor.prepara(ora)) {
      schermo = record.testo();
      editor.ridisegna(ora, EditorDiLinea::Da::dopoIlPrompt, schermo);
    } else {
      schermo = kSequenzaPulisci;
      editor.ridisegna(ora, EditorDiLinea::Da::schermoPulito, schermo);
    }
  } else if (ridisegno == Ridisegno::schermo) {
    // Not known: the question and the line below what the shell wrote,
    // where the echo not yet written has no place any more.
    scarta(schermo);
    editor.ridisegna(ora, EditorDiLinea::Da::rigaDelCursore, schermo);
  } else {
    // Nobody wrote: the window over itself, after the echo.
    editor.ridisegna(ora, EditorDiLinea::Da::primaRiga, schermo);
  }
}

void Politica::scriviUscita(std::string_view testo) {
  if (piattaforma.uscitaSulTerminale) {
    record.scritto(testo, misura());
    prendi();
    if (ridisegnoDovuto()) {
      // No line is being typed; drawn again whole, the screen holds this
      // text already.
      const bool schermo = std::exchange(daRidisegnare, Ridisegno::nulla) != Ridisegno::linea;
      if (schermo && record.nota()) {
        piattaforma.scriviTerminale(record.testo());
        chiediComeDisegna();
        return;
      }
    }
  }
  if (!piattaforma.scriviUscita(testo)) {
    throw Guasto(Guasto::Cosa::uscita);
  }
  if (piattaforma.uscitaSulTerminale) {
    chiediComeDisegna();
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
    prendi();
    ridisegnaAllAttesa();
    chiediComeDisegna();
    std::optional<Ingresso::Pezzo> primo = ingresso.prossimo(scadenza());
    if (primo && primo->risposta) {
      risposta(*primo->risposta, nullptr);
      continue;
    }
    if (!primo || primo->restoDiEsc) {
      continue;  // a wait that ended, the rest of an Esc already taken: no key
    }
    if (primo->incollato) {
      aggiungiParole(primo->byte);
      incollatoFinoA = piattaforma.adesso() + std::chrono::milliseconds(kAttesaRafficaMs);
      continue;
    }
    // A piece that ends a pasted line cut in two belongs to it; keys that
    // come in the same burst as pasted text (an end marker inside it,
    // passed on unchanged) are pasted text too.
    const std::string_view pendenti = paroleDaDare();
    const bool soloParole = piattaforma.adesso() < incollatoFinoA ||
                            (!pendenti.empty() && pendenti.back() != '\n' && !crInSospeso &&
                             piattaforma.adesso() < paroleAperteFinoA);
    if (const std::optional<char> scelta = giudica(*primo, soloParole)) {
      return *scelta;
    }
  }
}

void Politica::accogli(Raffica& raffica, const Ingresso::Pezzo& pezzo) {
  if (pezzo.risposta) {
    risposta(*pezzo.risposta, nullptr);  // no key of the burst
    return;
  }
  if (pezzo.incollato) {
    raffica.conIncollato = true;
    aggiungiParole(pezzo.byte);
    return;
  }
  ++raffica.tasti;
  raffica.conACapo = raffica.conACapo || aCapo(pezzo.tasto);
  aggiungiParole(testoDelTasto(pezzo.tasto));
  if (!raffica.scelta && !pezzo.restoDiEsc) {
    raffica.scelta = tasto::scelta(pezzo.tasto);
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
    // A wake-up is waited through: the rest of a burst is still its own.
    while (auto altro =
               ingresso.prossimo(piattaforma.adesso() + std::chrono::milliseconds(kAttesaRafficaMs),
                                 Ingresso::Sveglia::attende)) {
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
  paroleAperteFinoA = piattaforma.adesso() + std::chrono::milliseconds(kAttesaSequenzaMs);
  incollatoFinoA = piattaforma.adesso() + std::chrono::milliseconds(kAttesaRafficaMs);
  return std::nullopt;
}

EditorDiLinea::Esito Politica::dalleParole(std::string_view pendenti, std::string& schermo) {
  // Lines typed or pasted ahead answer now, shown as if typed now.
  const std::size_t aCapo = pendenti.find('\n');
  editor.incolla(pendenti.substr(0, aCapo));
  if (aCapo == std::string_view::npos) {
    parole.clear();
    paroleDate = 0;
    return EditorDiLinea::Esito::continua;
  }
  paroleDate += aCapo + 1;
  return editor.premi(tasto::Tasto{tasto::Tipo::controllo, U'\r'}, schermo);
}

EditorDiLinea::Esito Politica::dallaTastiera(std::string& schermo) {
  if (ingresso.vuoto()) {
    // Before waiting: the terminal taken, what is due drawn again, and a
    // key's echo written with it in one write.
    prendi();
    ridisegnaAllaDomanda(schermo);
    editor.aggiorna(schermo);
    mostra(schermo);
  }
  std::optional<Ingresso::Pezzo> pezzo = ingresso.prossimo(scadenza());
  if (pezzo && pezzo->risposta) {
    risposta(*pezzo->risposta, &schermo);
    return EditorDiLinea::Esito::continua;
  }
  if (!pezzo) {
    return EditorDiLinea::Esito::continua;
  }
  // A wake-up while the key's bytes came: what it asks for is drawn before
  // the key does its part (Enter may end the line).
  prendi();
  ridisegnaAllaDomanda(schermo);
  if (pezzo->incollato) {
    aggiungiParole(pezzo->byte);
    return EditorDiLinea::Esito::continua;
  }
  return editor.premi(pezzo->tasto, schermo);
}

std::shared_ptr<const std::string> Politica::leggiLinea() {
  if (ingressoChiuso) {
    return nullptr;
  }
  prendi();
  chiediComeDisegna();
  std::string schermo;
  editor.inizia(record.rigaCorrente(), misura(), schermo);
  for (;;) {
    const std::string_view pendenti = paroleDaDare();
    const EditorDiLinea::Esito esito =
        pendenti.empty() ? dallaTastiera(schermo) : dalleParole(pendenti, schermo);
    if (esito == EditorDiLinea::Esito::continua) {
      continue;
    }
    mostra(schermo);
    ingressoChiuso = esito != EditorDiLinea::Esito::linea;
    if (esito == EditorDiLinea::Esito::chiuso) {
      return nullptr;
    }
    std::shared_ptr<const std::string> linea = editor.prendiLinea();
    // The answer as the screen shows it, for the screen to be drawn again.
    record.risposta({*linea, ingressoChiuso ? EditorDiLinea::kSegnoChiusura : ""}, misura());
    return linea;
  }
}

}  // namespace terminale
