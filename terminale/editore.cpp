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

// How many of the leading bytes are characters of no width (marks, a
// zero-width space). At the line's start they have no letter of the line
// to join: on the screen they would join the prompt's last one, or, drawn
// after a move of the cursor, nothing. They never stand there: typed,
// pasted or left there by a deletion, they are left out.
std::size_t segniIniziali(std::string_view testo) {
  std::size_t i = 0;
  while (i < testo.size()) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(testo, i, c);
    if (n == 0 || unicode::larghezza(c) != 0) {
      break;
    }
    i += n;
  }
  return i;
}

}  // namespace

void EditorDiRiga::inizia(std::string_view prompt_, std::size_t colonne, std::string& schermo) {
  testo.clear();
  cursore = 0;
  segnoFine = false;
  voce = storia.size();
  nuova.clear();
  prompt = prompt_;
  righe.imposta({.colonnaIniziale = 0, .colonne = colonne});
  partiDalPrompt(schermo);
}

void EditorDiRiga::partiDalPrompt(std::string& schermo) {
  const std::size_t colonne = righe.colonne();
  const Posizione dopoIlPrompt = posizioneDopo(prompt, colonne);
  righeDelPrompt = dopoIlPrompt.riga;
  std::size_t colonna = dopoIlPrompt.colonna;
  if (colonna >= colonne) {
    // The question filled its row: the line starts on the next one.
    schermo += "\n";
    ++righeDelPrompt;
    colonna = 0;
  }
  righe.imposta({.colonnaIniziale = colonna, .colonne = colonne});
  // Nothing of the line is on the screen, and the cursor is after the
  // question.
  mostratoFino = 0;
  validoFino = 0;
  cursoreVisto = {0, colonna};
}

void EditorDiRiga::cambiatoDa(std::size_t da) {
  validoFino = std::min(validoFino, da);
  righe.cambiatoDa(da);
}

void EditorDiRiga::vai(Punto dove, std::string& schermo) {
  if (dove.riga < cursoreVisto.riga) {
    sequenza<'A'>(schermo, cursoreVisto.riga - dove.riga);
  } else if (dove.riga > cursoreVisto.riga) {
    sequenza<'B'>(schermo, dove.riga - cursoreVisto.riga);
  }
  if (dove.colonna == 0 && cursoreVisto.colonna != 0) {
    schermo += '\r';
  } else if (dove.colonna > cursoreVisto.colonna) {
    sequenza<'C'>(schermo, dove.colonna - cursoreVisto.colonna);
  } else if (dove.colonna < cursoreVisto.colonna) {
    sequenza<'D'>(schermo, cursoreVisto.colonna - dove.colonna);
  }
  cursoreVisto = dove;
}

void EditorDiRiga::aggiorna(std::string& schermo) {
  if (validoFino < mostratoFino || mostratoFino < testo.size()) {
    const Punto fineMostrata = righe.fine(testo, validoFino);
    if (validoFino == mostratoFino && fineMostrata.colonna < righe.colonne()) {
      // Only added at the end, and the cursor can stand right after the
      // last letter: only what is new is written (a mark joins the letter
      // before it there).
      vai(fineMostrata, schermo);
      cursoreVisto = righe.scrivi(testo, validoFino, schermo);
    } else {
      // From the cell before the first byte that differs: a mark that went
      // or came there is drawn with the letter before it, which is written
      // again.
      const std::size_t da = Righe::cellaPrima(testo, validoFino);
      const Punto inizio = righe.fine(testo, da);
      vai(inizio.colonna < righe.colonne() ? inizio : Punto{inizio.riga + 1, 0}, schermo);
      cursoreVisto = righe.scrivi(testo, da, schermo);
      // What the line was is cleared past its end.
      schermo += "\x1b[J";
    }
    mostratoFino = testo.size();
    validoFino = testo.size();
  }
  vai(righe.cella(testo, cursore), schermo);
}

std::size_t EditorDiRiga::precedente(std::size_t i) const {
  return i == 0 ? 0 : unicode::inizioLettera(testo, i);
}

std::size_t EditorDiRiga::seguente(std::size_t i) const {
  return i < testo.size() ? unicode::fineLettera(testo, i) : i;
}

void EditorDiRiga::inserisci(std::string_view byte) {
  if (cursore == 0) {
    byte.remove_prefix(segniIniziali(byte));
  }
  if (segnoFine || byte.empty()) {
    return;
  }
  cambiatoDa(cursore);
  if (cursore == testo.size()) {
    testo.append(byte);
  } else {
    testo.insert(cursore, byte);
  }
  cursore += byte.size();
}

void EditorDiRiga::cancellaTra(std::size_t da, std::size_t a) {
  if (da >= a) {
    return;
  }
  testo.erase(da, a - da);
  if (da == 0) {
    testo.erase(0, segniIniziali(testo));
  }
  cambiatoDa(da);
  cursore = da;
}

void EditorDiRiga::mostraVoce(std::size_t indice) {
  if (voce == storia.size()) {
    nuova = testo;
  }
  voce = indice;
  testo = voce == storia.size() ? nuova : *storia[voce];
  cambiatoDa(0);
  cursore = testo.size();
}

EditorDiRiga::Esito EditorDiRiga::finisci(std::string& schermo) {
  aggiorna(schermo);
  vai(righe.cella(testo, testo.size()), schermo);
  // A line that filled its last row took the cursor to a new one already.
  const Punto fine = righe.fine(testo, testo.size());
  if (testo.empty() || fine.colonna < righe.colonne()) {
    schermo += "\n";
  }
  return segnoFine ? Esito::rigaPoiFine : Esito::riga;
}

std::shared_ptr<const std::string> EditorDiRiga::prendiRiga() {
  if (segnoFine) {
    testo.resize(testo.size() - kSegnoFine.size());
  }
  auto riga = std::make_shared<const std::string>(std::move(testo));
  if (riga->find_first_not_of(' ') != std::string::npos &&
      (storia.empty() || *storia.back() != *riga)) {
    storia.push_back(riga);
  }
  testo.clear();
  cursore = 0;
  segnoFine = false;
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
      cancellaTra(testo.size() - kSegnoFine.size(), testo.size());
    }
    return Esito::continua;
  }
  if (azione == Azione::ctrlD && testo.empty()) {
    aggiorna(schermo);  // what the keys before it did is shown
    return Esito::fine;
  }
  if (azione == Azione::inserisci) {
    // Tab is a space.
    inserisci(utf8::codifica(premuto.carattere == '\t' ? U' ' : premuto.carattere));
  } else {
    modifica(azione);
  }
  return Esito::continua;
}

void EditorDiRiga::modifica(Azione azione) {
  switch (azione) {
    case Azione::indietro:
      cancellaTra(precedente(cursore), cursore);
      break;
    case Azione::ctrlD:
    case Azione::cancella:
      cancellaTra(cursore, seguente(cursore));
      break;
    case Azione::tagliaPrima:
      cancellaTra(0, cursore);
      break;
    case Azione::tagliaDopo:
      cancellaTra(cursore, testo.size());
      break;
    case Azione::tagliaParola:
      cancellaTra(inizioParola(), cursore);
      break;
    case Azione::su:
      if (voce > 0) {
        mostraVoce(voce - 1);
      }
      break;
    case Azione::giu:
      if (voce < storia.size()) {
        mostraVoce(voce + 1);
      }
      break;
    case Azione::ctrlZ:
      if (ctrlZFineIngresso) {
        segnoFine = true;
        cambiatoDa(testo.size());
        testo += kSegnoFine;
        cursore = testo.size();
      }
      break;
    case Azione::sinistra:
      cursore = precedente(cursore);
      break;
    case Azione::destra:
      cursore = seguente(cursore);
      break;
    case Azione::inizio:
      cursore = 0;
      break;
    case Azione::fine:
      cursore = testo.size();
      break;
    default:
      break;  // a key the editor does not know: ignored
  }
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

void EditorDiRiga::incolla(std::string_view incollato) {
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
  inserisci(pulito);
}

void EditorDiRiga::ridisegna(std::size_t colonne, Da da, std::string& schermo) {
  // Over itself means from the prompt's first row, which a narrow
  // terminal wrapped.
  if (const std::size_t su = cursoreVisto.riga + righeDelPrompt; da == Da::primaRiga && su > 0) {
    sequenza<'A'>(schermo, su);
  }
  if (da != Da::dopoIlPrompt) {
    // Cleared before the prompt is drawn: its tabs skip cells, they do not
    // blank them.
    schermo += "\r\x1b[J";
    schermo += prompt;
  }
  righe.imposta({.colonnaIniziale = 0, .colonne = colonne});
  partiDalPrompt(schermo);
  aggiorna(schermo);
}

}  // namespace terminale
