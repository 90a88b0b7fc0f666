// Line editing with the cursor movements of ECMA-48 (VT100) terminals; the
// Windows console reads the same sequences.

#include "terminale/editore.h"

#include <algorithm>
#include <array>
#include <utility>

#include "terminale/colonne.h"
#include "testo/larghezza.h"
#include "testo/lettere.h"
#include "testo/utf8.h"

namespace terminale {

using Azione = EditorDiRiga::Azione;

namespace {

constexpr std::string_view kSegnoFine = "^Z";

Azione azioneDi(const tasto::Tasto& premuto) {
  using tasto::Tipo;
  const bool modificato = premuto.alt || premuto.ctrl || premuto.maiuscole;
  switch (premuto.tipo) {
    case Tipo::carattere:
      return premuto.alt || premuto.ctrl ? Azione::nessuna : Azione::inserisci;
    case Tipo::controllo:
      if (premuto.alt) {
        return Azione::nessuna;
      }
      switch (premuto.carattere) {
        case '\r':
        case '\n':
          return Azione::invio;
        case '\t':
          return Azione::inserisci;
        case 0x01:
          return Azione::inizio;
        case 0x02:
          return Azione::sinistra;
        case 0x04:
          return Azione::ctrlD;
        case 0x05:
          return Azione::fine;
        case 0x06:
          return Azione::destra;
        case 0x08:
        case 0x7f:
          return Azione::indietro;
        case 0x0b:
          return Azione::tagliaDopo;
        case 0x15:
          return Azione::tagliaPrima;
        case 0x17:
          return Azione::tagliaParola;
        case 0x1a:
          return Azione::ctrlZ;
        default:
          return Azione::nessuna;
      }
    case Tipo::su:
      return modificato ? Azione::nessuna : Azione::su;
    case Tipo::giu:
      return modificato ? Azione::nessuna : Azione::giu;
    case Tipo::destra:
      return modificato ? Azione::nessuna : Azione::destra;
    case Tipo::sinistra:
      return modificato ? Azione::nessuna : Azione::sinistra;
    case Tipo::inizio:
      return modificato ? Azione::nessuna : Azione::inizio;
    case Tipo::fine:
      return modificato ? Azione::nessuna : Azione::fine;
    case Tipo::cancella:
      return modificato ? Azione::nessuna : Azione::cancella;
    default:
      return Azione::nessuna;
  }
}

// CSI n A (up), B (down), C (right), D (left).
template <char kFinale>
void sequenza(std::string& schermo, std::size_t n) {
  schermo += "\x1b[";
  schermo += std::to_string(n);
  schermo += kFinale;
}

// Where a letter `larga` columns wide is drawn when the one before ended at
// `p`: one that does not fit starts the next row; a zero-width mark stays
// with the letter before it, even at the margin.
EditorDiRiga::Punto colloca(EditorDiRiga::Punto p, std::size_t larga, std::size_t colonne) {
  if (larga > 0 && p.colonna + larga > colonne) {
    return {p.riga + 1, 0};
  }
  return p;
}

}  // namespace

void EditorDiRiga::inizia(std::string_view prompt_, std::size_t colonne_, std::string& schermo) {
  testo.clear();
  cursore = 0;
  segnoFine = false;
  voce = storia.size();
  nuova.clear();
  prompt = prompt_;
  colonne = std::max(colonne_, kColonneMinime);
  partiDalPrompt(schermo);
}

void EditorDiRiga::cambiatoDa(std::size_t da) {
  if (da < piegatoFino || da == 0) {
    piegatoFino = 0;
    piegato = {0, colonnaIniziale};
  }
}

EditorDiRiga::Punto EditorDiRiga::piega(Punto p, std::string_view testo_, std::size_t da,
                                        std::size_t a, std::string* scritto) const {
  std::size_t daScrivere = da;
  for (std::size_t i = da; i < a;) {
    char32_t c = 0;
    const std::size_t n = std::max<std::size_t>(utf8::carattere(testo_, i, c), 1);
    const std::size_t w = unicode::larghezza(c);
    if (scritto != nullptr && w > 0 && p.colonna < colonne && p.colonna + w > colonne) {
      // The terminal takes a wide letter to the next row and skips the
      // row's last cell, which may still show an old letter: cleared first.
      scritto->append(testo_, daScrivere, i - daScrivere);
      *scritto += "\x1b[K";
      daScrivere = i;
    }
    p = colloca(p, w, colonne);
    p.colonna += w;
    i += n;
  }
  if (scritto != nullptr) {
    scritto->append(testo_, daScrivere, a - daScrivere);
  }
  return p;
}

EditorDiRiga::Punto EditorDiRiga::piegaFino(std::size_t indice) const {
  if (indice < piegatoFino) {
    return piega({0, colonnaIniziale}, testo, 0, indice);
  }
  piegato = piega(piegato, testo, piegatoFino, indice);
  piegatoFino = indice;
  return piegato;
}

EditorDiRiga::Punto EditorDiRiga::fineMostrata() const {
  const Punto p = piegaFino(testo.size());
  return segnoFine ? piega(p, kSegnoFine, 0, kSegnoFine.size()) : p;
}

void EditorDiRiga::partiDalPrompt(std::string& schermo) {
  const Posizione dopoIlPrompt = posizioneDopo(prompt, colonne);
  righeDelPrompt = dopoIlPrompt.riga;
  colonnaIniziale = dopoIlPrompt.colonna;
  if (colonnaIniziale >= colonne) {
    // The question filled its row: the line starts on the next one.
    schermo += "\n";
    ++righeDelPrompt;
    colonnaIniziale = 0;
  }
  qui = {0, colonnaIniziale};
  cambiatoDa(0);
}

std::size_t EditorDiRiga::precedente(std::size_t i) const {
  return i == 0 ? 0 : unicode::inizioLettera(testo, i);
}

std::size_t EditorDiRiga::seguente(std::size_t i) const {
  return i < testo.size() ? unicode::fineLettera(testo, i) : i;
}

EditorDiRiga::Punto EditorDiRiga::punto(std::size_t indice) const {
  if (indice >= testo.size()) {
    // Past the line's end (and its "^Z"): where the next letter would go.
    const bool suSegno = segnoFine && indice < testo.size() + kSegnoFine.size();
    return colloca(suSegno ? piegaFino(testo.size()) : fineMostrata(), 1, colonne);
  }
  char32_t c = 0;
  static_cast<void>(utf8::carattere(testo, indice, c));
  return colloca(piegaFino(indice), unicode::larghezza(c), colonne);
}

void EditorDiRiga::vai(Punto dove, std::string& schermo) {
  if (dove.riga < qui.riga) {
    sequenza<'A'>(schermo, qui.riga - dove.riga);
  } else if (dove.riga > qui.riga) {
    sequenza<'B'>(schermo, dove.riga - qui.riga);
  }
  if (dove.colonna == 0 && qui.colonna != 0) {
    schermo += '\r';
  } else if (dove.colonna > qui.colonna) {
    sequenza<'C'>(schermo, dove.colonna - qui.colonna);
  } else if (dove.colonna < qui.colonna) {
    sequenza<'D'>(schermo, qui.colonna - dove.colonna);
  }
  qui = dove;
}

void EditorDiRiga::dopoLaScrittura(std::string& schermo) {
  // The terminal's cursor is after the last letter written. When that
  // letter filled the row, the cursor waits at the margin: take it to the
  // next row, so that it always stands where the next letter goes.
  Punto fine = fineMostrata();
  if (fine.colonna >= colonne) {
    schermo += "\n";
    fine = {fine.riga + 1, 0};
  }
  qui = fine;
}

void EditorDiRiga::scriviDa(std::size_t da, std::string& schermo) {
  da = std::min(da, testo.size());
  // From where the letter before ends, unless that fills its row.
  const Punto prima = piegaFino(da);
  vai(prima.colonna < colonne ? prima : punto(da), schermo);
  const std::size_t lunghezza = schermo.size();
  const Punto fine = piega(prima, testo, da, testo.size(), &schermo);
  if (segnoFine) {
    static_cast<void>(piega(fine, kSegnoFine, 0, kSegnoFine.size(), &schermo));
  }
  // With nothing written the cursor already stands where the next letter
  // goes; after a letter it may wait at the margin.
  if (schermo.size() > lunghezza) {
    dopoLaScrittura(schermo);
  }
  schermo += "\x1b[J";
  vai(punto(segnoFine ? testo.size() + kSegnoFine.size() : cursore), schermo);
}

void EditorDiRiga::inserisci(std::string_view byte, std::string& schermo) {
  // At the line's start a mark has no letter of the line to join: on the
  // screen it would join the prompt's last one. It is left out.
  while (cursore == 0 && !byte.empty()) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(byte, 0, c);
    if (n == 0 || unicode::larghezza(c) != 0) {
      break;
    }
    byte.remove_prefix(n);
  }
  if (segnoFine || byte.empty()) {
    return;
  }
  const bool allaFine = cursore == testo.size();
  // A mark that joins the letter before it is drawn with that letter, which
  // may stand on the row above the cursor.
  char32_t primo = 0;
  static_cast<void>(utf8::carattere(byte, 0, primo));
  const bool siUnisce = cursore > 0 && unicode::larghezza(primo) == 0;
  const std::size_t da = siUnisce ? precedente(cursore) : cursore;
  cambiatoDa(da);
  testo.insert(cursore, byte);
  cursore += byte.size();
  if (allaFine && !siUnisce) {
    // Typing at the end needs only the echo.
    static_cast<void>(piega(piegaFino(da), testo, da, testo.size(), &schermo));
    dopoLaScrittura(schermo);
  } else {
    scriviDa(da, schermo);
  }
}

void EditorDiRiga::cancellaTra(std::size_t da, std::size_t a, std::string& schermo) {
  if (da >= a) {
    return;
  }
  testo.erase(da, a - da);
  cambiatoDa(da);
  cursore = da;
  scriviDa(da, schermo);
}

void EditorDiRiga::mostraVoce(std::size_t indice, std::string& schermo) {
  if (voce == storia.size()) {
    nuova = testo;
  }
  voce = indice;
  testo = voce == storia.size() ? nuova : storia[voce];
  cambiatoDa(0);
  cursore = testo.size();
  scriviDa(0, schermo);
}

EditorDiRiga::Esito EditorDiRiga::finisci(std::string& schermo) {
  const bool vuota = testo.empty() && !segnoFine;
  vai(punto(testo.size() + (segnoFine ? kSegnoFine.size() : 0)), schermo);
  // A line that ended at the margin already took the cursor to a new row.
  const bool giaACapo = !vuota && qui.colonna == 0 && qui.riga > 0;
  if (!giaACapo) {
    schermo += "\n";
  }
  if (testo.find_first_not_of(' ') != std::string::npos &&
      (storia.empty() || storia.back() != testo)) {
    storia.push_back(testo);
  }
  return segnoFine ? Esito::rigaPoiFine : Esito::riga;
}

std::string EditorDiRiga::prendiRiga() {
  std::string riga = std::move(testo);
  testo.clear();
  cursore = 0;
  cambiatoDa(0);
  return riga;
}

EditorDiRiga::Esito EditorDiRiga::premi(const tasto::Tasto& premuto, std::string& schermo) {
  const Azione azione = azioneDi(premuto);
  if (azione == Azione::invio) {
    return finisci(schermo);
  }
  if (segnoFine) {
    // After Ctrl-Z only Enter, or Backspace to take it back, do anything.
    if (azione == Azione::indietro) {
      segnoFine = false;
      scriviDa(testo.size(), schermo);
    }
    return Esito::continua;
  }
  if (azione == Azione::ctrlD && testo.empty()) {
    return Esito::fine;
  }
  if (azione == Azione::inserisci) {
    // Tab is a space.
    inserisci(utf8::codifica(premuto.carattere == '\t' ? U' ' : premuto.carattere), schermo);
  } else {
    modifica(azione, schermo);
  }
  return Esito::continua;
}

void EditorDiRiga::modifica(Azione azione, std::string& schermo) {
  switch (azione) {
    case Azione::indietro:
      cancellaTra(precedente(cursore), cursore, schermo);
      break;
    case Azione::ctrlD:
    case Azione::cancella:
      if (cursore < testo.size()) {
        cancellaTra(cursore, seguente(cursore), schermo);
      }
      break;
    case Azione::tagliaPrima:
      cancellaTra(0, cursore, schermo);
      break;
    case Azione::tagliaDopo:
      cancellaTra(cursore, testo.size(), schermo);
      break;
    case Azione::tagliaParola:
      cancellaTra(inizioParola(), cursore, schermo);
      break;
    case Azione::su:
      if (voce > 0) {
        mostraVoce(voce - 1, schermo);
      }
      break;
    case Azione::giu:
      if (voce < storia.size()) {
        mostraVoce(voce + 1, schermo);
      }
      break;
    case Azione::ctrlZ:
      if (!ctrlZFineIngresso) {
        break;
      }
      segnoFine = true;
      cursore = testo.size();
      scriviDa(testo.size(), schermo);
      break;
    default:
      sposta(azione, schermo);
      break;
  }
}

void EditorDiRiga::sposta(Azione azione, std::string& schermo) {
  switch (azione) {
    case Azione::sinistra:
      cursore = precedente(cursore);
      break;
    case Azione::destra:
      cursore = cursore < testo.size() ? seguente(cursore) : cursore;
      break;
    case Azione::inizio:
      cursore = 0;
      break;
    case Azione::fine:
      cursore = testo.size();
      break;
    default:
      return;  // a key the editor does not know: ignored
  }
  vai(punto(cursore), schermo);
}

std::size_t EditorDiRiga::inizioParola() const {
  std::size_t da = cursore;
  while (da > 0 && testo[da - 1] == ' ') {
    --da;
  }
  while (da > 0 && testo[da - 1] != ' ') {
    --da;
  }
  return da;
}

void EditorDiRiga::incolla(std::string_view incollato, std::string& schermo) {
  std::string pulito;
  for (std::size_t i = 0; i < incollato.size();) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(incollato, i, c);
    if (n == 0) {
      ++i;
      continue;
    }
    if (c == '\t') {
      pulito += ' ';
    } else if (utf8::stampabile(c)) {
      pulito.append(incollato, i, n);
    }
    i += n;
  }
  inserisci(pulito, schermo);
}

void EditorDiRiga::ridisegna(std::size_t colonne_, Da da, std::string& schermo) {
  // Over itself means from the prompt's first row, which a narrow
  // terminal wrapped.
  if (const std::size_t su = qui.riga + righeDelPrompt; da == Da::primaRiga && su > 0) {
    sequenza<'A'>(schermo, su);
  }
  colonne = std::max(colonne_, kColonneMinime);
  cambiatoDa(0);
  if (da != Da::dopoIlPrompt) {
    // Cleared before the prompt is drawn: its tabs skip cells, they do not
    // blank them.
    schermo += "\r\x1b[J";
    schermo += prompt;
  }
  partiDalPrompt(schermo);
  scriviDa(0, schermo);
}

}  // namespace terminale
