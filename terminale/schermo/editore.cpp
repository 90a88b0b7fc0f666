// Line editing with the cursor movements of ECMA-48 (VT100) terminals; the
// Windows console reads the same sequences.

#include "terminale/schermo/editore.h"

#include <algorithm>
#include <array>
#include <utility>

#include "terminale/schermo/colonne.h"
#include "testo/larghezza.h"
#include "testo/lettere.h"
#include "testo/utf8.h"

namespace terminale {

using Azione = EditorDiLinea::Azione;

namespace {

Azione azioneDi(const tasto::Tasto& premuto) {
  using tasto::Tipo;
  const bool modificato = premuto.alt || premuto.ctrl || premuto.maiuscole;
  switch (premuto.tipo) {
    case Tipo::stampabile:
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

void EditorDiLinea::inizia(std::string_view prompt_, Misura misura_, std::string& schermo) {
  testo.clear();
  cursore = 0;
  segnoChiusura = false;
  voce = storia.size();
  nuova.clear();
  prompt = prompt_;
  misura = misura_;
  disponi();
  partiDalPrompt(schermo);
}

void EditorDiLinea::disponi() {
  const std::size_t colonne = std::max<std::size_t>(misura.colonne, 1);
  const Posizione dopoIlPrompt =
      posizioneDopo(prompt, colonne, &righePrompt, larghezze_.tabulazione);
  colonnaIniziale = dopoIlPrompt.colonna;
  promptPieno = colonnaIniziale >= colonne;
  if (promptPieno) {
    // The question filled its row: the line starts on the next one.
    righePrompt.push_back(prompt.size());
    colonnaIniziale = 0;
  }
  righe.imposta({.colonnaIniziale = colonnaIniziale, .colonne = colonne, .larghezze = &larghezze_});
  disposto = true;
  validoFino = 0;
}

void EditorDiLinea::partiDalPrompt(std::string& schermo) {
  const std::size_t altezza = std::max<std::size_t>(misura.righe, 1);
  const std::size_t linea = rigaDellaLinea();
  if (promptPieno) {
    schermo += "\n";  // off the full row the question left the cursor at
  }
  // The question's rows that the screen holds, its first one when it can.
  cima = linea + 1 > altezza ? linea + 1 - altezza : 0;
  spinte = cima;
  finestra.clear();
  for (std::size_t riga = cima; riga <= linea; ++riga) {
    finestra.push_back({riga, 0, 0});
  }
  cursoreVisto = {linea - cima, colonnaIniziale};
  scrittoFino = kVuota;
}

void EditorDiLinea::finestraNuova() {
  finestra.assign(1, {cima, kVuota, kVuota});
  cursoreVisto = {0, 0};
  scrittoFino = kVuota;
  validoFino = 0;
}

std::size_t EditorDiLinea::cimaNuova() const {
  const std::size_t altezza = std::max<std::size_t>(misura.righe, 1);
  const std::size_t riga = rigaDellaLinea() + righe.cella(testo, cursore).riga;
  return riga < altezza ? 0 : riga + 1 - altezza;
}

void EditorDiLinea::cambiatoDa(std::size_t da) {
  validoFino = std::min(validoFino, da);
  righe.cambiatoDa(da);
}

std::string_view EditorDiLinea::pezzoDelPrompt(std::size_t riga) const {
  const std::size_t da = std::min(righePrompt[riga], prompt.size());
  const std::size_t a = riga + 1 < righePrompt.size() ? righePrompt[riga + 1] : prompt.size();
  return std::string_view(prompt).substr(da, std::max(a, da) - da);
}

EditorDiLinea::Mostrata EditorDiLinea::ora(std::size_t riga) const {
  const std::size_t linea = rigaDellaLinea();
  if (riga < linea) {
    return {riga, 0, 0};  // the question's alone
  }
  const std::size_t da = righe.inizioRiga(testo, riga - linea);
  if (da == Righe::kNessuna) {
    return {riga, kVuota, kVuota};
  }
  const std::size_t a = righe.inizioRiga(testo, riga - linea + 1);
  return {riga, da, a == Righe::kNessuna ? testo.size() : a};
}

void EditorDiLinea::aCapo() {
  const std::size_t altezza = std::max<std::size_t>(misura.righe, 1);
  cursoreVisto.colonna = 0;
  if (cursoreVisto.riga + 1 < finestra.size()) {
    ++cursoreVisto.riga;
    return;
  }
  if (finestra.size() >= altezza) {
    // At the screen's last row the terminal scrolls: the window's first
    // row leaves it.
    finestra.pop_front();
    ++cima;
    spinte = std::max(spinte, cima);
  } else {
    ++cursoreVisto.riga;
  }
  finestra.push_back({cima + finestra.size(), kVuota, kVuota});
}

void EditorDiLinea::vaiAllaRiga(std::size_t riga, std::string& schermo) {
  if (cursoreVisto.colonna >= righe.colonne()) {
    // Off the margin, where the terminal waits to wrap.
    if (riga > cima + cursoreVisto.riga) {
      schermo += "\n";
      aCapo();
    } else {
      schermo += '\r';
      cursoreVisto.colonna = 0;
    }
  }
  const std::size_t inFinestra = riga - cima;
  if (inFinestra < cursoreVisto.riga) {
    sequenza<'A'>(schermo, cursoreVisto.riga - inFinestra);
    cursoreVisto.riga = inFinestra;
    return;
  }
  const std::size_t fondo = std::min(inFinestra, finestra.size() - 1);
  if (fondo > cursoreVisto.riga) {
    sequenza<'B'>(schermo, fondo - cursoreVisto.riga);
    cursoreVisto.riga = fondo;
  }
  // Rows below the window are made, and the screen scrolls if it must.
  while (cima + cursoreVisto.riga < riga) {
    schermo += "\n";
    aCapo();
  }
}

void EditorDiLinea::vai(Punto dove, std::string& schermo) {
  const std::size_t prima = schermo.size();
  vaiAllaRiga(dove.riga, schermo);
  if (dove.colonna == 0 && cursoreVisto.colonna != 0) {
    schermo += '\r';
  } else if (dove.colonna > cursoreVisto.colonna) {
    sequenza<'C'>(schermo, dove.colonna - cursoreVisto.colonna);
  } else if (dove.colonna < cursoreVisto.colonna) {
    sequenza<'D'>(schermo, cursoreVisto.colonna - dove.colonna);
  }
  cursoreVisto.colonna = dove.colonna;
  if (schermo.size() != prima) {
    scrittoFino = kVuota;
  }
}

bool EditorDiLinea::siContinua(const Mostrata& vecchia, const Mostrata& attuale) const {
  if (vecchia.riga != attuale.riga || vecchia.da != attuale.da || vecchia.da == kVuota ||
      vecchia.a >= attuale.a || vecchia.a > validoFino) {
    return false;
  }
  // What joins a letter is written right after it, and never to a letter
  // still to be measured: that one is written whole, to be measured whole.
  if (scrittoFino == vecchia.a) {
    return !estendeDaMisurare(vecchia.a);
  }
  // Elsewhere, a new letter only.
  return vecchia.a == 0 || vecchia.a >= testo.size() ||
         unicode::fineLettera(testo, unicode::inizioLettera(testo, vecchia.a)) == vecchia.a;
  return false;
}

void EditorDiLinea::continua(const Mostrata& attuale, std::size_t da, std::string& schermo) {
  // Where the cursor stands already, right after the letter written last,
  // it is not moved: finding the place again would cost the row (a letter
  // may grow by thousands of marks).
  const bool dopoLUltima = scrittoFino == da;
  if (!dopoLUltima) {
    const Punto inizio = righe.dopo(testo, da);
    vai({rigaDellaLinea() + inizio.riga, inizio.colonna}, schermo);
  }
  scriviLettere(da, attuale.a, !dopoLUltima, schermo);
  cursoreVisto.colonna = righe.dopo(testo, attuale.a).colonna;
  scrittoFino = attuale.a;
  finestra[attuale.riga - cima] = attuale;
}

void EditorDiLinea::riscrivi(const Mostrata& attuale, std::string& schermo) {
  const std::size_t linea = rigaDellaLinea();
  Mostrata& vecchia = finestra[attuale.riga - cima];
  const bool vuota = vecchia.riga == attuale.riga && vecchia.da == kVuota;
  if (attuale.riga <= linea && (vecchia.riga != attuale.riga || vuota)) {
    // The question's part of the row too, on a row cleared first: its
    // tabs skip cells, they do not blank them.
    vai({attuale.riga, 0}, schermo);
    if (!vuota) {
      schermo += "\x1b[K";
    }
    const std::string_view pezzo = pezzoDelPrompt(attuale.riga);
    schermo += pezzo;
    cursoreVisto.colonna =
        attuale.riga == linea
            ? colonnaIniziale
            : posizioneDopo(pezzo, righe.colonne(), nullptr, larghezze_.tabulazione).colonna;
  } else {
    vai({attuale.riga, attuale.riga == linea ? colonnaIniziale : 0}, schermo);
  }
  const bool conLettere = attuale.da != kVuota && attuale.a > attuale.da;
  if (conLettere) {
    scriviLettere(attuale.da, attuale.a, true, schermo);
    cursoreVisto.colonna = righe.dopo(testo, attuale.a).colonna;
  }
  // Cleared past its last letter, of what an older line left there; a
  // full row is not, as the cursor waits at the margin.
  if (cursoreVisto.colonna < righe.colonne() && !vuota) {
    schermo += "\x1b[K";
  }
  scrittoFino = conLettere && vuota ? attuale.a : kVuota;
  vecchia = attuale;
}

void EditorDiLinea::scriviLettere(std::size_t da, std::size_t a, bool daLettera,
                                  std::string& schermo) {
  if (!larghezze_.misurabili || larghezze_.grafemi) {
    schermo.append(testo, da, a - da);
    return;
  }
  std::size_t scritto = da;
  std::size_t i = da;
  if (!daLettera && i < a) {
    i = std::min(a,
                 unicode::fineLettera(testo, i));  // the end of a letter measured, or not, before
  }
  while (i < a) {
    // Plain ASCII letters are never measured: past them at once, but for
    // the last, which what follows may join.
    if (static_cast<unsigned char>(testo[i]) < 0x80) {
      std::size_t j = i;
      while (j < a && static_cast<unsigned char>(testo[j]) < 0x80) {
        ++j;
      }
      if (j - i > 1) {
        i = j - 1;
        continue;
      }
    }
    const std::size_t oltre = std::min(a, unicode::fineLettera(testo, i));
    if (oltre - i > 1 || static_cast<unsigned char>(testo[i]) >= 0x80) {
      const std::string_view lettera = std::string_view(testo).substr(i, oltre - i);
      if (lettera.size() <= Larghezze::kLetteraPiuLunga &&
          larghezze_.daMisurare(unicode::ColonneLettera::di(lettera), lettera)) {
        // Where the cursor stands before it and after it: its columns.
        schermo.append(testo, scritto, i - scritto);
        schermo += tasto::kChiediPosizione;
        schermo += lettera;
        schermo += tasto::kChiediPosizione;
        scritto = oltre;
        larghezze_.chiesta(lettera);
        domande.emplace_back(lettera);
      }
    }
    i = oltre;
  }
  schermo.append(testo, scritto, a - scritto);
}

bool EditorDiLinea::estendeDaMisurare(std::size_t da) const {
  if (!larghezze_.misurabili || larghezze_.grafemi || da == 0 || da >= testo.size()) {
    return false;
  }
  // No further back than a letter measured can be long.
  const std::size_t inizio = unicode::inizioLetteraEntro(testo, da, Larghezze::kLetteraPiuLunga);
  if (inizio == unicode::kNessuno) {
    return false;
  }
  const std::size_t oltre = unicode::fineLettera(testo, inizio);
  if (oltre <= da) {
    return false;
  }
  const std::string_view lettera = std::string_view(testo).substr(inizio, oltre - inizio);
  return lettera.size() <= Larghezze::kLetteraPiuLunga &&
         larghezze_.daMisurare(unicode::ColonneLettera::di(lettera), lettera);
}

void EditorDiLinea::annullaDomande() {
  for (const std::string& lettera : domande) {
    larghezze_.annullata(lettera);
  }
  domande.clear();
}

bool EditorDiLinea::seguiIlCursore(std::size_t rigaCursore) {
  const std::size_t altezza = std::max<std::size_t>(misura.righe, 1);
  const std::size_t linea = rigaDellaLinea();
  bool scorre = false;
  if (rigaCursore < cima) {
    cima = rigaCursore <= linea && linea < altezza ? 0 : rigaCursore;
  } else if (rigaCursore >= cima + altezza) {
    const std::size_t primaNellaFinestra = cima > linea ? righe.inizioRiga(testo, cima - linea) : 0;
    scorre = cima >= spinte && !rimpiazzata &&
             (rigaCursore - (cima + altezza - 1) <= altezza || validoFino >= primaNellaFinestra);
    if (!scorre) {
      cima = rigaCursore + 1 - altezza;
    }
  }
  // No blank rows at its bottom while the line's earlier rows are off it:
  // a line that got shorter is shown from earlier rows.
  if (cima > 0 && !scorre) {
    std::size_t ultima = std::max(rigaCursore, cima);
    while (ultima + 1 < cima + altezza && ora(ultima + 1).da != kVuota) {
      ++ultima;
    }
    if (ultima + 1 < cima + altezza) {
      cima = ultima + 1 > altezza ? ultima + 1 - altezza : 0;
    }
  }
  return scorre;
}

bool EditorDiLinea::aggiornaRiga(std::size_t riga, std::string& schermo) {
  const Mostrata attuale = ora(riga);
  if (riga >= cima + finestra.size()) {
    if (attuale.da == kVuota) {
      return false;  // nothing to draw below the window: the cursor's row is made at the end
    }
    vai({riga, 0}, schermo);  // made, blank; the screen scrolls if it must
  }
  const std::size_t i = riga - cima;
  const Mostrata vecchia = finestra[i];
  if (vecchia == attuale && (attuale.da == kVuota || attuale.a <= validoFino)) {
    return true;
  }
  if (attuale.da == kVuota) {
    // The line ends above: what an older one left below is cleared.
    vai({riga, 0}, schermo);
    schermo += "\x1b[J";
    for (std::size_t j = i; j < finestra.size(); ++j) {
      finestra[j] = {cima + j, kVuota, kVuota};
    }
    return false;
  }
  if (siContinua(vecchia, attuale)) {
    continua(attuale, vecchia.a, schermo);
  } else {
    riscrivi(attuale, schermo);
  }
  return true;
}

void EditorDiLinea::aggiorna(std::string& schermo) {
  const std::size_t altezza = std::max<std::size_t>(misura.righe, 1);
  const Punto cella = righe.cella(testo, cursore);
  const std::size_t rigaCursore = rigaDellaLinea() + cella.riga;
  // The window follows the cursor, never above the rows the question drew
  // on. Up, its rows show earlier rows. Down, the screen scrolls through
  // rows that come after what it shows and never left it, a few, or those
  // that typing or a paste in the window made (each written once, as it
  // comes); otherwise its rows show later rows.
  const bool scorre = seguiIlCursore(rigaCursore);
  // Its rows: those it has, and as many more as the line fills, up to the
  // screen's height; or, scrolling, down to the cursor's.
  std::size_t oltre = scorre ? rigaCursore + 1 : cima + finestra.size();
  while (!scorre && oltre < cima + altezza && (oltre <= rigaCursore || ora(oltre).da != kVuota)) {
    ++oltre;
  }
  for (std::size_t riga = cima; riga < oltre && aggiornaRiga(riga, schermo); ++riga) {
  }
  rimpiazzata = false;
  validoFino = testo.size();
  vai({rigaCursore, cella.colonna}, schermo);
}

std::size_t EditorDiLinea::precedente(std::size_t i) const {
  return i == 0 ? 0 : unicode::inizioLettera(testo, i);
}

std::size_t EditorDiLinea::seguente(std::size_t i) const {
  return i < testo.size() ? unicode::fineLettera(testo, i) : i;
}

void EditorDiLinea::inserisci(std::string_view byte) {
  if (cursore == 0) {
    byte.remove_prefix(segniIniziali(byte));
  }
  if (segnoChiusura || byte.empty()) {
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

void EditorDiLinea::cancellaTra(std::size_t da, std::size_t a) {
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

void EditorDiLinea::mostraVoce(std::size_t indice) {
  if (voce == storia.size()) {
    nuova = testo;
  }
  voce = indice;
  testo = voce == storia.size() ? nuova : *storia[voce];
  cambiatoDa(0);
  rimpiazzata = true;
  cursore = testo.size();
}

EditorDiLinea::Esito EditorDiLinea::finisci(std::string& schermo) {
  cursore = testo.size();
  aggiorna(schermo);
  // A line that filled its last row took the cursor to a new one already,
  // and so did a question that filled its own, when nothing follows it.
  const Punto ultimo = righe.dopo(testo, testo.size());
  if (ultimo.colonna < righe.colonne() && !(testo.empty() && promptPieno)) {
    schermo += "\n";
  }
  return segnoChiusura ? Esito::lineaPoiChiuso : Esito::linea;
}

std::shared_ptr<const std::string> EditorDiLinea::prendiLinea() {
  if (segnoChiusura) {
    testo.resize(testo.size() - kSegnoChiusura.size());
  }
  auto riga = std::make_shared<const std::string>(std::move(testo));
  if (riga->find_first_not_of(' ') != std::string::npos &&
      (storia.empty() || *storia.back() != *riga)) {
    storia.push_back(riga);
  }
  testo.clear();
  cursore = 0;
  segnoChiusura = false;
  cambiatoDa(0);
  return riga;
}

EditorDiLinea::Esito EditorDiLinea::premi(const tasto::Tasto& premuto, std::string& schermo) {
  const Azione azione = azioneDi(premuto);
  if (azione == Azione::invio) {
    return finisci(schermo);
  }
  if (segnoChiusura) {
    // After Ctrl-Z only Enter, or Backspace to take it back, do anything.
    if (azione == Azione::indietro) {
      segnoChiusura = false;
      cancellaTra(testo.size() - kSegnoChiusura.size(), testo.size());
    }
    return Esito::continua;
  }
  if (azione == Azione::ctrlD && testo.empty()) {
    aggiorna(schermo);  // what the keys before it did is shown
    return Esito::chiuso;
  }
  if (azione == Azione::inserisci) {
    // Tab is a space.
    inserisci(utf8::codifica(premuto.carattere == '\t' ? U' ' : premuto.carattere));
  } else {
    modifica(azione);
  }
  return Esito::continua;
}

void EditorDiLinea::modifica(Azione azione) {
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
        segnoChiusura = true;
        cambiatoDa(testo.size());
        testo += kSegnoChiusura;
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

std::size_t EditorDiLinea::inizioParola() const {
  std::size_t da = cursore;
  while (da > 0 && testo[da - 1] == ' ') {
    --da;
  }
  while (da > 0 && testo[da - 1] != ' ') {
    --da;
  }
  return da;
}

void EditorDiLinea::incolla(std::string_view incollato) {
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

bool EditorDiLinea::prepara(Misura nuovaMisura) {
  if (nuovaMisura != misura || !disposto) {
    misura = nuovaMisura;
    disponi();
    cima = cimaNuova();
  }
  return cima == 0;
}

void EditorDiLinea::ridisegna(Misura nuovaMisura, Da da, std::string& schermo) {
  const std::size_t salita = cursoreVisto.riga;
  static_cast<void>(prepara(nuovaMisura));
  switch (da) {
    case Da::primaRiga:
      // Over itself, from the window's first row: never above it.
      if (salita > 0) {
        sequenza<'A'>(schermo, salita);
      }
      schermo += "\r\x1b[J";
      break;
    case Da::rigaDelCursore:
      schermo += "\r\x1b[J";
      break;
    case Da::dopoIlPrompt:
      partiDalPrompt(schermo);
      aggiorna(schermo);
      return;
    case Da::schermoPulito:
      break;
  }
  // Every row drawn anew, the question's with it where the window shows
  // them.
  finestraNuova();
  aggiorna(schermo);
}

}  // namespace terminale
