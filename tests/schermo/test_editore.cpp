// The line editor: keys in, stored lines and the screen out. The screen is
// what a terminal shows of the question and of everything the editor sent
// for the keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attesi.h"
#include "e2e/schermo.h"
#include "terminale/schermo/colonne.h"
#include "terminale/schermo/editore.h"
#include "terminale/tastiera/tasto.h"

namespace {

using terminale::EditorDiLinea;
using terminale::Punto;

const std::string kSinistra(tasto::kSinistra);
const std::string kDestra(tasto::kDestra);
const std::string kSu(tasto::kSu);
const std::string kGiu(tasto::kGiu);
const std::string kCanc(tasto::kCancella);
const std::string kIndietro = "\x7f";
const std::string kInvio = "\r";

struct Caso {
  std::string nome;
  std::vector<std::string> tasti;
  std::vector<std::string> righe;  // the lines finished, in order
  std::string schermo;             // as the terminal shows it, prompts included
  std::size_t colonne = 80;
  std::string prompt = "\tnome : ";
  bool ctrlZFineIngresso = true;  // as on the Windows console
  // The screen is compared only where a terminal emulator renders it: the
  // tests' own model knows no widths of emoji.
  bool soloConEmulatore = false;
  // How tall the editor is told the terminal is; the screen the keys are
  // drawn on is 12 rows.
  std::size_t altezza = 1000;
};

// Runs the keys through one editor. Each finished line is followed by the
// prompt again, as the next question is; "#" marks where output goes on
// after the last key.
void verifica(const std::vector<Caso>& casi) {
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    EditorDiLinea editor(caso.ctrlZFineIngresso);
    std::string inviato = caso.prompt;
    std::string schermo;
    editor.inizia(caso.prompt, {caso.colonne, caso.altezza}, schermo);
    std::vector<std::string> righe;
    for (const auto& sequenza : caso.tasti) {
      const EditorDiLinea::Esito esito = editor.premi(tasto::decodifica(sequenza), schermo);
      if (esito == EditorDiLinea::Esito::continua) {
        editor.aggiorna(schermo);  // each key shown before the next, as typed
        continue;
      }
      righe.push_back(esito == EditorDiLinea::Esito::chiuso ? "<fine>" : *editor.prendiLinea());
      if (esito == EditorDiLinea::Esito::lineaPoiChiuso) {
        righe.emplace_back("<fine>");
      }
      schermo += caso.prompt;
      editor.inizia(caso.prompt, {caso.colonne, caso.altezza}, schermo);
    }
    inviato += schermo + "#";
    Schermo terminale(caso.colonne, 12);
    terminale.scrivi(comeSulTerminale(inviato));
    EXPECT_EQ(righe, caso.righe);
#ifndef PERSONALE_VTERM
    if (caso.soloConEmulatore) {
      continue;
    }
#endif
    // Where the emulator draws a letter in other columns than the program's
    // table (the terminals it follows), its screen says nothing.
    std::string digitato;
    for (const auto& sequenza : caso.tasti) {
      digitato += sequenza;
    }
    if (!disegnaComeLaTabella(digitato)) {
      continue;
    }
    EXPECT_EQ(terminale.testo(), caso.schermo);
  }
}

// One key for each character typed, as a terminal sends them.
std::vector<std::string> lettere(const std::string& testo) {
  std::vector<std::string> tasti;
  for (std::size_t i = 0; i < testo.size();) {
    const auto b = static_cast<unsigned char>(testo[i]);
    const std::size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    tasti.push_back(testo.substr(i, n));
    i += n;
  }
  return tasti;
}

std::vector<std::string> unisci(std::initializer_list<std::vector<std::string>> parti) {
  std::vector<std::string> tasti;
  for (const auto& parte : parti) {
    tasti.insert(tasti.end(), parte.begin(), parte.end());
  }
  return tasti;
}

const std::string kAnna = "        nome : Anna\n        nome : #";

TEST(Editore, ITastiDiUnPromptDellaShell) {
  std::vector<Caso> casi = {
      {"solo lettere", unisci({lettere("Anna"), {kInvio}}), {"Anna"}, kAnna},
      {"Invio come LF", unisci({lettere("Anna"), {"\n"}}), {"Anna"}, kAnna},
      {"sinistra e una lettera in mezzo",
       unisci({lettere("Ana"), {kSinistra}, lettere("n"), {kInvio}}),
       {"Anna"},
       kAnna},
      {"Ctrl-B e Ctrl-F",
       unisci({lettere("Ana"), {"\x02"}, lettere("n"), {"\x06", "\x06"}, lettere(""), {kInvio}}),
       {"Anna"},
       kAnna},
      {"Backspace (DEL e BS)",
       unisci({lettere("Annx"), {kIndietro}, lettere("y"), {"\b"}, lettere("a"), {kInvio}}),
       {"Anna"},
       kAnna},
      {"Backspace toglie una lettera intera",
       unisci({lettere("Ann"), {"\xc3\xa8"}, {kIndietro}, lettere("a"), {kInvio}}),
       {"Anna"},
       kAnna},
      {"Canc sotto il cursore",
       unisci({lettere("Anxna"), {kSinistra, kSinistra, kSinistra, kCanc, kInvio}}),
       {"Anna"},
       kAnna},
      {"Ctrl-D in una parola cancella",
       unisci({lettere("Anxna"), {kSinistra, kSinistra, kSinistra, "\x04", kInvio}}),
       {"Anna"},
       kAnna},
      // Nothing is shown: the next question follows on the same row.
      {"Ctrl-D su una riga vuota finisce l'ingresso",
       {"\x04"},
       {"<fine>"},
       "        nome :  nome : #"},
      {"Ctrl-U", unisci({lettere("xyz"), {"\x15"}, lettere("Anna"), {kInvio}}), {"Anna"}, kAnna},
      {"Ctrl-U a meta' toglie solo cio' che sta prima del cursore",
       unisci({lettere("xyAnna"), {"\x01", "\x06", "\x06", "\x15", kInvio}}),
       {"Anna"},
       kAnna},
      {"Ctrl-K",
       unisci({lettere("Annaxy"), {kSinistra, kSinistra, "\x0b", kInvio}}),
       {"Anna"},
       kAnna},
      {"Ctrl-W", unisci({lettere("Anna Ros"), {"\x17", kInvio}}), {"Anna "}, kAnna},
      {"Ctrl-W sull'unica parola: tutta",
       unisci({lettere("Anna"), {"\x17", kInvio}}),
       {""},
       "        nome :\n        nome : #"},
      {"Ctrl-W dopo gli spazi: la parola e gli spazi",
       unisci({lettere("Anna Ros  "), {"\x17", kInvio}}),
       {"Anna "},
       kAnna},
      {"una risposta vuota non entra nella storia",
       unisci({lettere("Anna"), {kInvio}, lettere("  "), {kInvio, kSu, kInvio}}),
       {"Anna", "  ", "Anna"},
       "        nome : Anna\n        nome :\n        nome : Anna\n        nome : #"},
      {"tasti ignorati",
       unisci({lettere("An"),
               {"\x1b[15~", "\x1b[2~", "\x1b[5~", "\x1bx", "\x1b", "\x1b[1;5C", "\x03", "\xc2\x9b",
                "\xff"},
               lettere("na"),
               {kInvio}}),
       {"Anna"},
       kAnna},
      {"Tab e' uno spazio",
       unisci({lettere("Anna\tBianchi"), {kInvio}}),
       {"Anna Bianchi"},
       "        nome : Anna Bianchi\n        nome : #"},
      {"Ctrl-Z e Invio: la riga, poi la fine",
       unisci({lettere("Anna"), {"\x1a", kInvio}}),
       {"Anna", "<fine>"},
       "        nome : Anna^Z\n        nome : #"},
      {"Ctrl-Z dove non finisce l'ingresso: un tasto che non fa nulla",
       unisci({lettere("Anna"), {"\x1a", kInvio}}),
       {"Anna"},
       kAnna,
       80,
       "\tnome : ",
       false},
      {"Ctrl-Z ripreso con Backspace",
       unisci({lettere("Anna"), {"\x1a", kIndietro, kInvio}}),
       {"Anna"},
       kAnna},
      {"freccia su: la riga precedente",
       unisci({lettere("Anna"), {kInvio, kSu, kInvio}}),
       {"Anna", "Anna"},
       "        nome : Anna\n        nome : Anna\n        nome : #"},
      // Modified, the editing keys do nothing.
      {"Ctrl+su non richiama",
       unisci({lettere("A"), {kInvio}, lettere("b"), {"\x1b[1;5A", kInvio}}),
       {"A", "b"},
       "        nome : A\n        nome : b\n        nome : #"},
      {"Maiusc+Canc non cancella",
       unisci({lettere("Anna"), {"\x01", "\x1b[3;2~", "\x1b[3$", kInvio}}),
       {"Anna"},
       kAnna},
      {"la stessa risposta due volte di seguito e' una voce sola",
       unisci({lettere("Bruno"),
               {kInvio},
               lettere("Anna"),
               {kInvio},
               lettere("Anna"),
               {kInvio, kSu, kSu, kInvio}}),
       {"Bruno", "Anna", "Anna", "Bruno"},
       "        nome : Bruno\n        nome : Anna\n        nome : Anna\n        nome : Bruno\n"
       "        nome : #"},
      {"su oltre la prima, giu' fino alla nuova",
       unisci({lettere("A"),
               {kInvio},
               lettere("B"),
               {kInvio},
               lettere("xy"),
               {kSu, kSu, kSu, kGiu, kGiu, kInvio}}),
       {"A", "B", "xy"},
       "        nome : A\n        nome : B\n        nome : xy\n        nome : #"},
  };
  // Home and End in every encoding terminals send, and Ctrl-A, Ctrl-E.
  for (const char* inizio : {"\x1b[H", "\x1b[1~", "\x1b[7~", "\x1bOH", "\x01"}) {
    casi.push_back({std::string("Home ") + (inizio + 1),
                    unisci({lettere("nna"), {inizio}, lettere("A"), {kInvio}}),
                    {"Anna"},
                    kAnna});
  }
  for (const char* fine : {"\x1b[F", "\x1b[4~", "\x1b[8~", "\x1bOF", "\x05"}) {
    casi.push_back({std::string("Fine ") + (fine + 1),
                    unisci({lettere("Ann"), {"\x01", fine}, lettere("a"), {kInvio}}),
                    {"Anna"},
                    kAnna});
  }
  verifica(casi);
}

TEST(Editore, UnaRigaCheVaACapoSiModificaAlSuoPosto) {
  // 20 columns: the question takes 15, so the sixth letter starts a row.
  const std::vector<Caso> casi = {
      {"scritta oltre il margine",
       unisci({lettere("ABCDEFGHIJ"), {kInvio}}),
       {"ABCDEFGHIJ"},
       "        nome : ABCDE\nFGHIJ\n        nome : #",
       20},
      {"una lettera all'inizio sposta tutto",
       unisci({lettere("ABCDEFGHIJ"), {"\x01"}, lettere("x"), {kInvio}}),
       {"xABCDEFGHIJ"},
       "        nome : xABCD\nEFGHIJ\n        nome : #",
       20},
      {"Canc all'inizio riporta su la seconda riga",
       unisci({lettere("ABCDEF"), {"\x01", kCanc, kInvio}}),
       {"BCDEF"},
       "        nome : BCDEF\n        nome : #",
       20},
      {"dopo la prima lettera della seconda riga",
       unisci({lettere("ABCDEFGH"), {kSinistra, kSinistra}, lettere("x"), {kInvio}}),
       {"ABCDEFxGH"},
       "        nome : ABCDE\nFxGH\n        nome : #",
       20},
      {"indietro dalla seconda riga alla prima",
       unisci({lettere("ABCDEFG"), {kSinistra, kSinistra, kSinistra}, lettere("x"), {kInvio}}),
       {"ABCDxEFG"},
       "        nome : ABCDx\nEFG\n        nome : #",
       20},
      // A line that ends at the margin: Enter does not leave an empty row.
      // Each question starts its line afresh: the second one is edited in
      // place as the first.
      {"alla seconda domanda, indietro dalla seconda riga alla prima",
       unisci({lettere("Anna"),
               {kInvio},
               lettere("ABCDEFG"),
               {kSinistra, kSinistra, kSinistra},
               lettere("x"),
               {kInvio}}),
       {"Anna", "ABCDxEFG"},
       "        nome : Anna\n        nome : ABCDx\nEFG\n        nome : #",
       20},
      {"fino al margine, poi Invio",
       unisci({lettere("ABCDE"), {kInvio}}),
       {"ABCDE"},
       "        nome : ABCDE\n        nome : #",
       20},
      {"fino al margine, poi a sinistra",
       unisci({lettere("ABCDE"), {kSinistra}, lettere("x"), {kInvio}}),
       {"ABCDxE"},
       "        nome : ABCDx\nE\n        nome : #",
       20},
      {"Ctrl-U su due righe",
       unisci({lettere("ABCDEFGH"), {"\x15"}, lettere("Z"), {kInvio}}),
       {"Z"},
       "        nome : Z\n        nome : #",
       20},
      {"su: una riga lunga al posto di una corta",
       unisci({lettere("ABCDEFGH"), {kInvio}, lettere("x"), {kSu, kInvio}}),
       {"ABCDEFGH", "ABCDEFGH"},
       "        nome : ABCDE\nFGH\n        nome : ABCDE\nFGH\n        nome : #",
       20},
  };
  verifica(casi);
}

TEST(Editore, AlMarginePerOgniLarghezzaCioCheSiVedeECioCheSiTiene) {
  const std::string a30(30, 'A');
  const std::vector<Caso> casi = {
      // "\tnome : " ends at column 15 of 9: the line starts at column 6 of
      // the second row, and "Ann" fills it.
      {"9 colonne: la riga torna a riempire la sua riga",
       unisci({lettere("Annx"), {kIndietro, kInvio}}),
       {"Ann"},
       "        n\nome : Ann\n        n\nome : #",
       9},
      // A letter of no width of its own after a full row: the cursor never
      // goes to a column past the margin.
      {"20 colonne: uno spazio di larghezza zero dopo una riga piena, poi a sinistra",
       unisci({lettere("ABCDE\xe2\x80\x8b"), {kSinistra, kSinistra}, lettere("x"), {kInvio}}),
       {"ABCDxE\xe2\x80\x8b"},
       "        nome : ABCDx\nE\xe2\x80\x8b\n        nome : #",
       20,
       "\tnome : ",
       true,
       true},
      {"20 colonne: una vocale hangul dopo una lettera latina al margine",
       unisci({lettere("ABCDE\xe1\x85\xa1"), {kSinistra, kSinistra}, lettere("x"), {kInvio}}),
       {"ABCDxE\xe1\x85\xa1"},
       "        nome : ABCDx\nE\xe1\x85\xa1\n        nome : #",
       20,
       "\tnome : ",
       true,
       true},
      // The question fills its row: the line starts on the next one, and
      // an empty answer leaves no empty row after it.
      {"15 colonne: una risposta vuota a una domanda che riempie la riga",
       {kInvio, kInvio},
       {"", ""},
       "        nome :\n        nome :\n        nome :\n#",
       15},
      {"45 colonne: una riga di A, poi y e indietro",
       unisci({lettere(a30 + "y"), {kIndietro}, lettere("z"), {kInvio}}),
       {a30 + "z"},
       std::string("        nome : ") + a30 + "\nz\n        nome : #",
       45},
      {"un segno combinante dopo una riga piena non va a capo due volte",
       unisci({lettere(a30), {"\xcc\x81"}, lettere("b"), {kInvio}}),
       {a30 + "\xcc\x81"
              "b"},
       std::string("        nome : ") + a30 + "\xcc\x81\nb\n        nome : #",
       45,
       "\tnome : ",
       true,
       true},
      {"un simbolo largo che non entra al margine va alla riga seguente",
       unisci({lettere(std::string(29, 'A')), {"\xe2\x9c\x85"}, lettere("b"), {kInvio}}),
       {std::string(29, 'A') + "\xe2\x9c\x85"
                               "b"},
       std::string("        nome : ") + std::string(29, 'A') +
           "\n\xe2\x9c\x85"
           "b\n        nome : #",
       45,
       "\tnome : ",
       true,
       true},
      // Where the wide letter leaves the row's last cell, "e" stood before.
      {"un simbolo largo inserito al margine non lascia una lettera vecchia",
       unisci({lettere("abcdef"), {kSinistra, kSinistra, "\xe6\x97\xa5", kInvio}}),
       {"abcd\xe6\x97\xa5"
        "ef"},
       "        nome : abcd\n\xe6\x97\xa5"
       "ef\n        nome : #",
       20,
       "\tnome : ",
       true,
       true},
      {"un simbolo largo fra due lettere, poi a sinistra",
       unisci({lettere("a"),
               {"\xe2\x9c\x85"},
               lettere("b"),
               {kSinistra, kSinistra},
               lettere("X"),
               {kInvio}}),
       {"aX\xe2\x9c\x85"
        "b"},
       "        nome : aX\xe2\x9c\x85"
       "b\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"una riga di ideogrammi a capo, poi Home e una lettera",
       unisci({{"\xe6\x97\xa5", "\xe6\x9c\xac", "\xe8\xaa\x9e", "\xe6\x97\xa5", "\xe6\x9c\xac"},
               {"\x01"},
               lettere("x"),
               {kInvio}}),
       {"x\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac"},
       "        nome : x\xe6\x97\xa5\xe6\x9c\xac\n\xe8\xaa\x9e\xe6\x97\xa5\xe6\x9c\xac\n        "
       "nome : #",
       20,
       "\tnome : ",
       true,
       true},
      // One letter a row; the screen, 12 rows high, has scrolled past the
      // first (the tests' own model scrolls otherwise).
      {"un terminale di una colonna",
       unisci({lettere("Abc"), {kSinistra}, lettere("x"), {kInvio}}),
       {"Abxc"},
       "b\nx\nc\nn\no\nm\ne\n\n:\n\n\n#",
       1,
       "\tnome : ",
       true,
       true},
      {"un terminale di due colonne",
       unisci({lettere("Abc"), {"\x01", kCanc, kInvio}}),
       {"bc"},
       " n\nom\ne\n:\nbc\n n\nom\ne\n:\n#",
       2},
  };
  verifica(casi);
}

TEST(Editore, UnaLetteraComeLaVedeChiLegge) {
  const std::string pollice = "\xf0\x9f\x91\x8d";
  const std::string carnagione = "\xf0\x9f\x8f\xbd";
  const std::string italia = "\xf0\x9f\x87\xae\xf0\x9f\x87\xb9";
  const std::string zwj = "\xe2\x80\x8d";
  const std::string famiglia =
      "\xf0\x9f\x91\xa8" + zwj + "\xf0\x9f\x91\xa9" + zwj + "\xf0\x9f\x91\xa7";
  const std::string ka = "\xe0\xa4\x95";
  const std::string vocaleI = "\xe0\xa4\xbf";
  const std::string giamo = "\xe1\x84\x80\xe1\x85\xa1";
  const std::string soloA = "        nome : a\n        nome : #";
  const std::vector<Caso> casi = {
      // A prefix joins the letter after it, as Unicode has it; the terminal
      // draws it, of no width, on the cell before: deleted with its letter,
      // it leaves that cell too.
      // What has no width never stands at the line's start, where it has
      // no letter of the line to join.
      {"uno spazio di larghezza zero che resta all'inizio se ne va",
       unisci({lettere("x\xe2\x80\x8b"
                       "b"),
               {"\x01", kCanc, kInvio}}),
       {"b"},
       "        nome : b\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"un segno di prefisso tolto con la lettera che segue",
       unisci({lettere("a\xd8\x83"
                       "b"),
               {kSinistra, kCanc, kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
      {"un pollice con la carnagione: a sinistra non si ferma dentro",
       unisci({lettere("a"),
               lettere(pollice + carnagione),
               lettere("b"),
               {kSinistra, kSinistra},
               lettere("X"),
               {kInvio}}),
       {"aX" + pollice + carnagione + "b"},
       "        nome : aX" + pollice + carnagione + "b\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"una bandiera si cancella intera",
       unisci({lettere("a"), lettere(italia), {kIndietro, kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
      {"una famiglia unita da ZWJ si cancella intera",
       unisci({lettere("a"), lettere(famiglia), {kIndietro, kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
      {"una lettera con due segni si cancella intera",
       unisci({lettere("ae"), {"\xcc\x81", "\xcc\xa3", kIndietro, kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
      {"un terzo segno su una lettera che ne ha gia' due si vede",
       unisci({lettere("ae"), {"\xcc\x81", "\xcc\xa3", "\xcc\x88", kInvio}}),
       {"ae\xcc\x81\xcc\xa3\xcc\x88"},
       "        nome : ae\xcc\x81\xcc\xa3\xcc\x88\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"Canc dopo una e' con un segno non lascia nulla sullo schermo",
       unisci({lettere("a\xc3\xa8"), {"\xcc\x81"}, lettere("b"), {"\x01", kDestra, kCanc, kInvio}}),
       {"ab"},
       "        nome : ab\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"una consonante devanagari con la sua vocale: una lettera",
       unisci({lettere(ka + vocaleI), {kSinistra}, lettere("x"), {kInvio}}),
       {"x" + ka + vocaleI},
       "        nome : x" + ka + vocaleI + "\n        nome : #",
       80,
       "\tnome : ",
       true,
       true},
      {"un segno all'inizio della riga non ha lettera a cui unirsi: resta fuori",
       unisci({{"\xcc\x81", zwj}, lettere("a"), {"\x01", "\xcc\x81", kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
      {"una sillaba hangul di jamo si cancella intera",
       unisci({lettere("a"), lettere(giamo), {kIndietro, kInvio}}),
       {"a"},
       soloA,
       80,
       "\tnome : ",
       true,
       true},
  };
  verifica(casi);
}

// A line taller than the screen: the rows shown are a window of the
// screen's height around the cursor, drawn where the question's rows are
// still on the screen; a key never scrolls rows that once left the screen
// back into it, nor pushes the window's rows out again.
TEST(Editore, UnaRigaPiuAltaDelloSchermo) {
  const std::string cifre = [] {
    std::string t;
    for (int i = 0; i < 10; ++i) {
      t += "0123456789";
    }
    return t;
  }();
  const std::string piena = "56789012345678901234";
  const std::string home = "\x01";
  const std::string fine = "\x05";
  const struct {
    const char* nome;
    std::size_t colonne;
    std::size_t righe;
    std::vector<std::string> tasti;
    std::string schermo;  // as the terminal shows it, `righe` rows
    Punto cursore;
    std::size_t fermi;  // the last keys, which scroll nothing
  } casi[] = {
      {"Home: il cursore sulla prima lettera",
       20,
       4,
       unisci({lettere(cifre), {home}}),
       "        nome : 01234\n" + piena + "\n" + piena + "\n" + piena,
       {0, 15},
       1},
      {"Home e una lettera: nulla lascia lo schermo",
       20,
       4,
       unisci({lettere(cifre), {home}, lettere("x")}),
       "        nome : x0123\n45678901234567890123\n45678901234567890123\n45678901234567890123",
       {0, 16},
       2},
      {"Home poi Fine: le ultime righe, senza scorrere",
       20,
       4,
       unisci({lettere(cifre), {home, fine}}),
       piena + "\n" + piena + "\n" + piena + "\n567890123456789",
       {3, 15},
       2},
      {"a sinistra oltre la prima riga della finestra: le righe prima",
       20,
       4,
       unisci({lettere(cifre), {home, fine}, std::vector<std::string>(76, kSinistra)}),
       piena + "\n" + piena + "\n" + piena + "\n" + piena,
       {0, 19},
       78},
      {"Ctrl-U: la domanda di nuovo in cima, sotto nulla",
       20,
       4,
       unisci({lettere(cifre), {"\x15"}}),
       "        nome :",
       {0, 15},
       1},
      {"una domanda su due righe: Home la mostra intera",
       10,
       2,
       unisci({lettere("ABCDEFGHIJKLMNOPQRST"), {home}}),
       "        no\nme : ABCDE",
       {1, 5},
       1},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    EditorDiLinea editor;
    Schermo terminale(caso.colonne, caso.righe);
    std::string schermo = "\tnome : ";
    editor.inizia("\tnome : ", {caso.colonne, caso.righe}, schermo);
    std::size_t scorse = 0;
    for (std::size_t k = 0; k < caso.tasti.size(); ++k) {
      if (k + caso.fermi == caso.tasti.size()) {
        terminale.scrivi(comeSulTerminale(schermo));
        schermo.clear();
        scorse = terminale.righeScorse();
      }
      ASSERT_EQ(editor.premi(tasto::decodifica(caso.tasti[k]), schermo),
                EditorDiLinea::Esito::continua);
      editor.aggiorna(schermo);
    }
    terminale.scrivi(comeSulTerminale(schermo));
    EXPECT_EQ(terminale.testo(), caso.schermo);
    EXPECT_EQ((Punto{terminale.rigaDelCursore(), terminale.colonnaDelCursore()}), caso.cursore);
    EXPECT_EQ(terminale.righeScorse(), scorse) << "rows pushed off the screen";
  }
}

// A mark typed after the cursor moved is written right after its letter,
// which is written again with it: a terminal joins a mark only to the
// letter it has just written. What the editor wrote holds the two together.
TEST(Editore, UnSegnoSiScriveSubitoDopoLaSuaLettera) {
  const std::string acuto = "\xcc\x81";
  const std::string tonoThai = "\xe0\xb9\x88";
  const std::string qamats = "\xd6\xb8";
  const struct {
    const char* nome;
    std::size_t colonne;
    std::vector<std::string> tasti;  // before the mark
    std::string segno;
    std::string lettera;  // the mark joins it
  } casi[] = {
      {"dopo sinistra e destra", 80, unisci({lettere("abc"), {kSinistra, kDestra}}), acuto, "c"},
      {"senza spostamenti", 80, lettere("abc"), acuto, "c"},
      {"dopo Home e Fine", 80, unisci({lettere("abc"), {"\x01", "\x05"}}), acuto, "c"},
      {"una lettera thai", 80, unisci({lettere("\xe0\xb8\x81"), {kSinistra, kDestra}}), tonoThai,
       "\xe0\xb8\x81"},
      {"un punto ebraico", 80, unisci({lettere("\xd7\xa9"), {kSinistra, kDestra}}), qamats,
       "\xd7\xa9"},
      {"sulla seconda riga", 20, unisci({lettere("ABCDEFG"), {kSinistra, kDestra}}), acuto, "G"},
      {"alla fine di una riga piena", 20, unisci({lettere("ABCDE"), {kSinistra, kDestra}}), acuto,
       "E"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    EditorDiLinea editor;
    std::string schermo;
    editor.inizia("\tnome : ", {caso.colonne, 24}, schermo);
    for (const std::string& t : caso.tasti) {
      static_cast<void>(editor.premi(tasto::decodifica(t), schermo));
      editor.aggiorna(schermo);
    }
    static_cast<void>(editor.premi(tasto::decodifica(caso.segno), schermo));
    editor.aggiorna(schermo);
    EXPECT_NE(schermo.find(caso.lettera + caso.segno), std::string::npos) << schermo;
  }
}

TEST(Editore, IlTestoIncollatoEntraComeLettere) {
  EditorDiLinea editor;
  std::string schermo;
  editor.inizia("\tnome : ", {80, 24}, schermo);
  editor.incolla("Ann");
  // Control bytes and stray bytes never enter the line; tabs are spaces.
  editor.incolla("a\tB\x1b[31m\x07\xff");
  editor.premi(tasto::decodifica("\x01"), schermo);
  // A mark at the line's start has no letter to join.
  editor.incolla("\xcc\x81x");
  ASSERT_EQ(editor.premi(tasto::decodifica("\r"), schermo), EditorDiLinea::Esito::linea);
  EXPECT_EQ(*editor.prendiLinea(), "xAnna B[31m");
}

// The row and column the output has reached, which the editor's first row
// starts from: tabs, sequences and the right margin as a terminal 10
// columns wide treats them.
TEST(Colonne, LaPosizioneDopoUnTesto) {
  const struct {
    const char* nome;
    std::string_view testo;
    std::size_t riga;
    std::size_t colonna;
  } casi[] = {
      {"lettere", "abc", 0, 3},
      {"una tabulazione", "\t", 0, 8},
      {"una tabulazione poi una lettera", "\tx", 0, 9},
      {"una tabulazione oltre l'ultima fermata resta al margine", "abcdefghi\t", 0, 9},
      {"la riga piena: il prossimo carattere va a capo", "0123456789", 0, 10},
      {"oltre il margine si va a capo", "0123456789a", 1, 1},
      {"due volte a capo", "\tnome : 0123456789a", 2, 6},
      {"LF e CR tornano all'inizio", "0123456789ab\ncd\rx", 0, 1},
      {"una sequenza non occupa colonne", "\x1b[31mab\x1b[0m", 0, 2},
      {"il cursore a casa torna all'inizio", "0123456789abc\x1b[H", 0, 0},
      {"cancellare lo schermo non sposta il cursore", "ab\x1b[2J", 0, 2},
      {"le lettere larghe occupano due colonne", "\xe6\x97\xa5\xe6\x9c\xac", 0, 4},
      {"una lettera larga che non entra va a capo", "012345678\xe6\x97\xa5", 1, 2},
      {"un segno combinante non occupa colonne", "e\xcc\x81", 0, 1},
      {"un byte che non e' UTF-8 occupa una colonna", "\xff", 0, 1},
      {"un controllo C0 non occupa colonne", "a\x07", 0, 1},
  };
  for (const auto& caso : casi) {
    const terminale::Posizione dopo = terminale::posizioneDopo(caso.testo, 10);
    EXPECT_EQ(dopo.riga, caso.riga) << caso.nome;
    EXPECT_EQ(dopo.colonna, caso.colonna) << caso.nome;
  }
}

// Where a letter is drawn, as the terminal in use draws it: character by
// character, a letter of uncertain width given room for the most a
// terminal may draw it in until it is measured, then its measure, or every
// letter by its grapheme-cluster width. Laid out as it grows, letter by
// letter, the same as laid out at once.
TEST(Righe, LeLettereComeLeDisegnaIlTerminale) {
  const std::string famiglia =
      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
  const std::string bandiera = "\xf0\x9f\x87\xae\xf0\x9f\x87\xb9";
  const std::string orologioTesto = "\xe2\x8c\x9a\xef\xb8\x8e";
  enum class Modo { caratteri, daMisurare, misurata, grafemi };
  const struct {
    const char* nome;
    Modo modo;
    std::size_t colonne;
    std::string testo;
    std::size_t misura;  // of the uncertain letter, where measured
    Punto fine;          // where the text ends
  } casi[] = {
      {"per carattere", Modo::caratteri, 80, "a" + famiglia + "b", 0, {0, 8}},
      {"da misurare: le colonne della tabella",
       Modo::daMisurare,
       80,
       "a" + famiglia + "b",
       0,
       {0, 8}},
      {"misurata", Modo::misurata, 80, "a" + famiglia + "b", 2, {0, 4}},
      {"a grafemi", Modo::grafemi, 80, "a" + famiglia + "b", 0, {0, 4}},
      {"per carattere, tagliata al margine", Modo::caratteri, 6, "a" + famiglia, 0, {1, 2}},
      {"da misurare: intera sulla riga dopo", Modo::daMisurare, 6, "a" + famiglia, 0, {1, 6}},
      {"misurata: sulla stessa riga", Modo::misurata, 6, "a" + famiglia, 2, {0, 3}},
      {"una bandiera al margine, per carattere", Modo::caratteri, 3, "ab" + bandiera, 0, {1, 1}},
      {"una bandiera da misurare: il posto di due colonne ciascuno",
       Modo::daMisurare,
       5,
       "ab" + bandiera,
       0,
       {1, 2}},
      {"una bandiera a grafemi", Modo::grafemi, 3, "ab" + bandiera, 0, {1, 2}},
      {"un orologio col selettore di testo, a grafemi",
       Modo::grafemi,
       10,
       orologioTesto + "x",
       0,
       {0, 2}},
      {"col selettore di testo entra al margine, a grafemi",
       Modo::grafemi,
       2,
       "a" + orologioTesto,
       0,
       {0, 2}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    terminale::Larghezze larghezze;
    larghezze.misurabili = caso.modo != Modo::caratteri;
    larghezze.grafemi = caso.modo == Modo::grafemi;
    if (caso.modo == Modo::misurata) {
      const std::size_t inizio = caso.testo.find(famiglia);
      static_cast<void>(
          larghezze.misurata(caso.testo.substr(inizio, famiglia.size()), caso.misura));
    }
    const terminale::Righe::Misure misure{0, caso.colonne, &larghezze};
    terminale::Righe intere;
    intere.imposta(misure);
    EXPECT_EQ(intere.dopo(caso.testo, caso.testo.size()), caso.fine);
    // Character by character, each change told.
    terminale::Righe aPezzi;
    aPezzi.imposta(misure);
    std::string finora;
    for (const std::string& carattere : lettere(caso.testo)) {
      static_cast<void>(aPezzi.dopo(finora, finora.size()));
      aPezzi.cambiatoDa(finora.size());
      finora += carattere;
    }
    EXPECT_EQ(aPezzi.dopo(caso.testo, caso.testo.size()), caso.fine);
  }
}

}  // namespace
