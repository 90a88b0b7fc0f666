// The key-wait and question policy driven by a script: bytes as the
// keyboard sends them, quiet times on a clock of the test's own, a stop and
// resume. No terminal and no sleep: every timing rule is checked to the
// millisecond.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attesi.h"
#include "copione.h"
#include "e2e/schermo.h"
#include "tastiera/tasti_terminfo.h"
#include "terminale/politica.h"
#include "terminale/schermo/schermata.h"
#include "terminale/tastiera/ingresso.h"
#include "terminale/tastiera/tasto.h"

namespace {

using terminale::Guasto;
using terminale::Orologio;
using terminale::Politica;

// What the program asks of the policy, and what it must get.
struct Chiamata {
  enum class Tipo { tasto, linea, chiusura, guasto, stampa, concludi } tipo;
  std::string atteso;  // the key's character, the line without its LF, or what is printed
};
Chiamata tasto(char c) { return {Chiamata::Tipo::tasto, std::string(1, c)}; }
Chiamata nessunaScelta() { return {Chiamata::Tipo::tasto, std::string(1, tasto::kNessunaScelta)}; }
Chiamata linea(std::string testo) { return {Chiamata::Tipo::linea, std::move(testo)}; }
Chiamata chiusura() { return {Chiamata::Tipo::chiusura, {}}; }
// The script has run out while the policy waits: nothing else was there.
Chiamata finito() { return {Chiamata::Tipo::guasto, {}}; }
// Standard output's text, flushed.
Chiamata stampa(std::string testo) { return {Chiamata::Tipo::stampa, std::move(testo)}; }
// The end of the run.
Chiamata concludi() { return {Chiamata::Tipo::concludi, {}}; }

struct Caso {
  std::string nome;
  std::vector<Passo> copione;
  std::vector<Chiamata> chiamate;
  bool ctrlZFineIngresso = false;  // as on the Windows console
  int colonne = 80;
  // A screen cleared and drawn before the calls: it can be drawn again whole.
  bool schermoNoto = false;
  std::string scritto{};       // what the terminal must have been sent, at the end
  int schermiRidisegnati = 0;  // how often the whole screen was drawn again
  bool soloScritto = false;    // the terminal was sent `scritto` and nothing else
  // What each question prints before it reads its line.
  std::string prompt = "\tnome : ";
  // What the terminal shows at the end (24 rows), when not empty.
  std::string schermata{};
  // What the terminal can be asked of how it draws; where its tab stops
  // are (every so many columns) for the screen shown.
  terminale::Domande domande = terminale::Domande::nessuna;
  std::size_t tabulazione = 8;
  // The steps of the script left unread at the end, where it matters.
  std::optional<std::size_t> restanti{};
};

// Each question's prompt, as standard output writes it.
const std::string kPrompt = "\tnome : ";
// The screen of the cases that have one.
const std::string kSchermata = std::string(terminale::kSequenzaPulisci) + "\n\tmenu'\n";

void verifica(const std::vector<Caso>& casi) {
  for (const Caso& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Copione copione(caso.copione);
    std::string terminale;
    const auto scrivi = [&copione, &terminale](std::string_view testo) {
      EXPECT_TRUE(copione.preso()) << "written while the terminal is not the program's: " << testo;
      terminale += testo;
    };
    terminale::Piattaforma piattaforma =
        piattaformaDi(copione, scrivi, [&caso] { return static_cast<std::size_t>(caso.colonne); });
    piattaforma.domande = caso.domande;
    // As the terminal's mechanism does: the mode set, for the screen.
    piattaforma.tieniGrafemi = [scrivi] { scrivi("\x1b[?2027h"); };
    Politica politica(std::move(piattaforma), {.ctrlZFineIngresso = caso.ctrlZFineIngresso});
    if (caso.schermoNoto) {
      politica.scriviUscita(kSchermata);
    }
    for (std::size_t i = 0; i < caso.chiamate.size(); ++i) {
      const Chiamata& chiamata = caso.chiamate[i];
      SCOPED_TRACE("chiamata " + std::to_string(i + 1));
      try {
        std::shared_ptr<const std::string> letta;
        switch (chiamata.tipo) {
          case Chiamata::Tipo::tasto:
            EXPECT_EQ(std::string(1, politica.attendiTasto()), chiamata.atteso);
            break;
          case Chiamata::Tipo::stampa:
            politica.scriviUscita(chiamata.atteso);
            break;
          case Chiamata::Tipo::concludi:
            politica.concludi();
            break;
          case Chiamata::Tipo::linea:
            politica.scriviUscita(caso.prompt);
            letta = politica.leggiLinea();
            ASSERT_TRUE(letta);
            EXPECT_EQ(*letta, chiamata.atteso);
            break;
          case Chiamata::Tipo::chiusura:
            politica.scriviUscita(caso.prompt);
            letta = politica.leggiLinea();
            EXPECT_FALSE(letta) << *letta;
            break;
          case Chiamata::Tipo::guasto:
            EXPECT_THROW(static_cast<void>(politica.attendiTasto()), Guasto);
            break;
        }
      } catch (const Guasto&) {
        ADD_FAILURE() << "the script ran out: the policy waited for more";
        break;
      }
    }
    EXPECT_GT(copione.prese(), 0) << "the policy takes the terminal before it reads";
    int ridisegnati = -static_cast<int>(caso.schermoNoto);
    for (std::size_t da = terminale.find(terminale::kSequenzaPulisci); da != std::string::npos;
         da = terminale.find(terminale::kSequenzaPulisci, da + 1)) {
      ++ridisegnati;
    }
    EXPECT_EQ(ridisegnati, caso.schermiRidisegnati) << terminale;
    if (!caso.schermata.empty()) {
      Schermo visto(static_cast<std::size_t>(caso.colonne), 24);
      if (caso.tabulazione != 8) {
#ifndef PERSONALE_VTERM
        continue;  // the tests' own screen has its tab stops every eight columns
#endif
        // The terminal's tab stops, every so many columns.
        std::string fermate = "\x1b[3g";
        for (int c = static_cast<int>(caso.tabulazione); c < caso.colonne;
             c += static_cast<int>(caso.tabulazione)) {
          fermate += "\x1b[" + std::to_string(c + 1) + "G\x1bH";
        }
        visto.scrivi(fermate + "\r");
      }
      visto.scrivi(comeSulTerminale(terminale));
      EXPECT_EQ(visto.testo(), caso.schermata) << terminale;
    }
    if (caso.restanti) {
      EXPECT_EQ(copione.restanti(), *caso.restanti);
    }
    if (caso.soloScritto) {
      EXPECT_EQ(terminale, caso.scritto);
    } else if (!caso.scritto.empty()) {
      EXPECT_NE(terminale.find(caso.scritto), std::string::npos) << terminale;
    }
  }
}

const std::string kInizioIncolla = "\x1b[200~";
const std::string kTermineIncolla = "\x1b[201~";

TEST(Politica, UnaAttesaPrendeUnTastoSoloEIlRestoDellaRafficaSiPerde) {
  verifica({
      {"un tasto", {byte("2")}, {tasto('2'), finito()}},
      {"due tasti in una raffica: il secondo si perde",
       {byte("11"), quiete(1000), byte("3")},
       {tasto('1'), tasto('3'), finito()}},
      {"una raffica in due pacchetti a 20 ms: tutta della prima scelta",
       {byte("11"), quiete(20), byte("2"), quiete(1000), byte("3")},
       {tasto('1'), tasto('3'), finito()}},
      {"una raffica finisce dopo 50 ms di quiete",
       {byte("11"), quiete(60), byte("2")},
       {tasto('1'), tasto('2'), finito()}},
      {"un tasto da solo vale subito: uno 20 ms dopo e' un tasto suo",
       {byte("1"), quiete(20), byte("2")},
       {tasto('1'), tasto('2'), finito()}},
      {"una freccia e' un tasto che non sceglie",
       {byte("\x1b[A"), quiete(100), byte("e")},
       {nessunaScelta(), tasto('e'), finito()}},
      {"una lettera accentata e' un tasto che non sceglie",
       {byte("\xc3\xa8")},
       {nessunaScelta(), finito()}},
  });
}

TEST(Politica, IlTestoIncollatoESempreParole) {
  verifica({
      {"un Tab in un incollato al menu separa due parole",
       {byte(kInizioIncolla + "Anna\tBianchi\r" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna Bianchi"), finito()}},
      {"segnato, righe finite dal solo LF",
       {byte(kInizioIncolla + "Anna\nBianchi\n" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), linea("Bianchi"), finito()}},
      {"non segnato, righe finite dal solo LF",
       {byte("Anna\nBianchi\n"), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), linea("Bianchi"), finito()}},
      // Whole lines: nothing to continue, a key 200 ms later is a key.
      {"e un tasto 200 ms dopo sceglie",
       {byte("Anna\nBianchi\n"), quiete(200), byte("1")},
       {tasto('1'), linea("Anna"), linea("Bianchi"), finito()}},
      // A burst of pasted text that stops inside a line is continued by
      // what comes within half a second of its end (its own 50 ms of quiet
      // included): a key then is pasted text too.
      {"una riga incollata continua fino al limite",
       {byte("Anna\rBi"), quiete(540), byte("3"), quiete(1000), byte("1"), quiete(1000),
        byte("\r")},
       {tasto('1'), linea("Anna"), linea("Bi3"), finito()}},
      {"oltre il limite un tasto e' di nuovo un tasto",
       {byte("Anna\rBi"), quiete(560), byte("3"), quiete(1000), byte("\r")},
       {tasto('3'), linea("Anna"), linea("Bi"), finito()}},
      {"segnato, al menu: parole per la domanda seguente",
       {byte(kInizioIncolla + "Anna\rBianchi\r" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), linea("Bianchi"), finito()}},
      {"non segnato, con un a capo in una raffica: parole",
       {byte("Anna\r1\r"), quiete(1000), byte("2")},
       {tasto('2'), linea("Anna"), linea("1"), finito()}},
      {"CR LF nel testo incollato e' un solo a capo",
       {byte(kInizioIncolla + "Anna\r\nBianchi\r\n" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), linea("Bianchi"), finito()}},
      {"il segno d'inizio diviso fra due letture",
       {byte("\x1b[20"), byte("0~Anna\r" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), finito()}},
      {"il segno di fine diviso fra due letture",
       {byte(kInizioIncolla + "Anna\r\x1b[2"), byte("01~"), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), finito()}},
      {"una riga incollata tagliata in due tiene il secondo pezzo",
       {byte("Anna Bi\r"), quiete(1000), byte("anchi\r"), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna Bi"), linea("anchi"), finito()}},
      {"un tasto dopo un incollato senza a capo e' un tasto",
       {byte(kInizioIncolla + "Anna" + kTermineIncolla), quiete(1000), byte("2"), quiete(1000),
        byte("\r")},
       {tasto('2'), linea("Anna")}},
      // xterm and tmux hand a long paste over in reads of 4095 bytes.
      {"una lettera tagliata fra due letture di un incollato resta intera",
       {byte("An"), byte(kInizioIncolla + "na Nicol\xc3"), byte("\xb2\r" + kTermineIncolla)},
       {linea("Anna Nicol\xc3\xb2")}},
      {"e cosi' al menu, per le domande seguenti",
       {byte(kInizioIncolla + "\xc3\xa8"
                              "5\r\xc3"),
        byte("\xa8"
             "5\r50\r" +
             kTermineIncolla),
        quiete(1000), byte("1")},
       {tasto('1'),
        linea("\xc3\xa8"
              "5"),
        linea("\xc3\xa8"
              "5"),
        linea("50"), finito()}},
      {"a una domanda, il testo incollato entra nella risposta",
       {byte("An"), byte(kInizioIncolla + "na Bianchi\r50" + kTermineIncolla), byte("\r")},
       {linea("Anna Bianchi"), linea("50")}},
  });
}

// An end marker cut anywhere between two reads, or in a read of its own,
// ends the paste and leaves nothing of itself behind.
TEST(Politica, IlSegnoDiFineDivisoOvunque) {
  std::vector<Caso> casi;
  for (std::size_t taglio = 0; taglio < kTermineIncolla.size(); ++taglio) {
    casi.push_back({"diviso dopo " + std::to_string(taglio) + " byte",
                    {byte(kInizioIncolla + "Anna\r" + kTermineIncolla.substr(0, taglio)),
                     byte(kTermineIncolla.substr(taglio)), quiete(1000), byte("1"), quiete(1000),
                     byte("Bruno\r")},
                    {tasto('1'), linea("Anna"), linea("Bruno")}});
  }
  verifica(casi);
}

// What the input hands out, one piece each: a key by its bytes, a report
// by its kind and numbers.
std::string descritto(const terminale::Ingresso::Pezzo& pezzo) {
  if (!pezzo.risposta) {
    return pezzo.byte;
  }
  const tasto::Risposta& r = *pezzo.risposta;
  const bool posizione = r.tipo == tasto::Risposta::Tipo::posizione;
  return std::string(posizione   ? "posizione "
                     : r.privato ? "modo ?"
                                 : "modo ") +
         std::to_string(r.primo) + ";" + std::to_string(r.secondo);
}

// Every piece the input hands out for a script, until it is quiet.
std::vector<std::string> pezziDi(Copione& copione, terminale::Ingresso& ingresso) {
  std::vector<std::string> pezzi;
  while (auto pezzo = ingresso.prossimo(copione.adesso() + std::chrono::seconds(10))) {
    pezzi.push_back(descritto(*pezzo));
  }
  return pezzi;
}

// A report the program asked for is that report, never a key of the same
// shape; a mode report is never a key.
TEST(Ingresso, UnResocontoChiestoNonEUnTasto) {
  using Tipo = tasto::Risposta::Tipo;
  const struct {
    const char* nome;
    int posizioni;  // cursor reports asked for
    int modi;       // mode reports asked for
    std::vector<Passo> copione;
    std::vector<std::string> pezzi;
    int restanoPosizioni = 0;
    int restanoModi = 0;
  } casi[] = {
      {"nessuno chiesto: Maiusc+F3 e' un tasto", 0, 0, {byte("\x1b[1;2R")}, {"\x1b[1;2R"}},
      {"chiesto: la stessa forma e' il resoconto", 1, 0, {byte("\x1b[1;2R")}, {"posizione 1;2"}},
      {"uno chiesto: il secondo e' un tasto",
       1,
       0,
       {byte("\x1b[24;80R\x1b[1;2R")},
       {"posizione 24;80", "\x1b[1;2R"}},
      {"due chiesti, in pezzi di letture",
       2,
       0,
       {byte("\x1b[24;"), quiete(100), byte("80R\x1b["), byte("1;1R")},
       {"posizione 24;80", "posizione 1;1"}},
      {"uno chiesto, non ancora arrivato", 2, 0, {byte("\x1b[3;4R")}, {"posizione 3;4"}, 1},
      {"un modo non chiesto non e' un tasto",
       0,
       0,
       {byte("\x1b[?2027;1$y\x1b[12;2$y")},
       {"modo ?2027;1", "modo 12;2"}},
      {"un modo chiesto arriva", 0, 1, {byte("\x1b[?2027;2$y")}, {"modo ?2027;2"}},
      {"un cursore e un modo chiesti, ciascuno il suo",
       1,
       1,
       {byte("\x1b[?2027;0$ya\x1b[3;5R")},
       {"modo ?2027;0", "a", "posizione 3;5"}},
      {"un modo arriva, il cursore resta atteso",
       1,
       0,
       {byte("\x1b[?2027;4$y")},
       {"modo ?2027;4"},
       1},
      // Its bytes more than 50 ms after its Esc: the Esc is a key, what
      // follows is still the report.
      {"dopo un Esc arrivato da solo",
       1,
       0,
       {byte("\x1b"), quiete(60), byte("[5;1R")},
       {"\x1b", "posizione 5;1"}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Copione copione(caso.copione);
    terminale::Ingresso ingresso(
        [&copione](terminale::Arrivo& a, Orologio::time_point entro) {
          return copione.leggi(a, entro);
        },
        [&copione] { return copione.adesso(); });
    for (int i = 0; i < caso.posizioni; ++i) {
      ingresso.chiesta(Tipo::posizione);
    }
    for (int i = 0; i < caso.modi; ++i) {
      ingresso.chiesta(Tipo::modo);
    }
    EXPECT_EQ(pezziDi(copione, ingresso), caso.pezzi);
    EXPECT_EQ(ingresso.inAttesa(Tipo::posizione), caso.restanoPosizioni);
    EXPECT_EQ(ingresso.inAttesa(Tipo::modo), caso.restanoModi);
  }
}

// A reply of a megabyte, read as a terminal gives it, 4096 bytes at a
// time: one key, and never held whole.
TEST(Ingresso, UnaRispostaLunghissimaNonSiTiene) {
  const std::string risposta = "\x1b]52;c;" + std::string(1 << 20, 'Q') + "\x1b\\";
  std::vector<Passo> passi = {byte("An")};
  for (std::size_t da = 0; da < risposta.size(); da += 4096) {
    passi.push_back(byte(risposta.substr(da, 4096)));
  }
  passi.push_back(byte("na"));
  Copione copione(passi);
  std::size_t tenuti = 0;
  terminale::Ingresso ingresso(
      [&](terminale::Arrivo& a, Orologio::time_point entro) {
        const terminale::Lettura lettura = copione.leggi(a, entro);
        tenuti = std::max(tenuti, a.byte.size());
        return lettura;
      },
      [&copione] { return copione.adesso(); });
  EXPECT_EQ(
      pezziDi(copione, ingresso),
      (std::vector<std::string>{"A", "n", risposta.substr(0, tasto::kLunghezzaMassima), "n", "a"}));
  EXPECT_LE(tenuti, 2 * 4096U);
}

// The record of the screen: from its last clearing, and no more than a
// few screens, however much was shown: the last lines, a long one by its
// tail, cut where a letter starts.
TEST(Schermata, DallUltimaPulituraQuantoLoSchermoMostra) {
  const std::string pulisci(terminale::kSequenzaPulisci);
  const terminale::Misura misura{10, 3};
  std::string molteRighe;
  for (int i = 0; i < 100000; ++i) {
    molteRighe += 'r';
    molteRighe += std::to_string(i);
    molteRighe += '\n';
  }
  const std::string lunga(1 << 20, 'x');
  const std::string kTenuta(4096, 'x');  // what a line of a 10x3 screen keeps
  const struct {
    const char* nome;
    std::vector<std::string> scritti;
    std::string risposta;  // given after them, when not empty
    std::string inizio;    // what draws the screen again starts with it
    std::string fine;      // and ends with it
  } casi[] = {
      {"dall'ultima pulitura", {pulisci + "a" + pulisci + "b"}, "", pulisci + "b", "b"},
      {"una pulitura a meta' di una scrittura",
       {"a\nb", "c" + pulisci + "d\ne"},
       "",
       pulisci + "d\ne",
       "e"},
      {"molte righe: le ultime",
       {pulisci + molteRighe.substr(0, 500000), molteRighe.substr(500000) + "p"},
       "",
       pulisci + "r99995\nr99996\nr99997\nr99998\nr99999\np",
       "p"},
      {"una riga lunghissima: la sua coda",
       {pulisci + "a\n" + lunga + "\np"},
       "",
       pulisci + kTenuta + "\np",
       "p"},
      {"una risposta lunghissima: la sua coda",
       {pulisci + "\tnome : "},
       "z" + lunga,
       pulisci + "\tnome : " + kTenuta + "\n",
       "\n"},
      {"tagliata dove comincia una lettera",
       {pulisci + "\tnome : "},
       "\xc3\xa8" + std::string(4095, 'y'),
       pulisci + "\tnome : " + std::string(4095, 'y') + "\n",
       "\n"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    terminale::Schermata schermata;
    for (const std::string& scritto : caso.scritti) {
      schermata.scritto(scritto, misura);
    }
    if (!caso.risposta.empty()) {
      schermata.risposta({caso.risposta}, misura);
    }
    EXPECT_TRUE(schermata.nota());
    const std::string testo = schermata.testo();
    EXPECT_TRUE(testo.starts_with(caso.inizio)) << testo.substr(0, 100);
    EXPECT_TRUE(testo.ends_with(caso.fine))
        << testo.substr(testo.size() - std::min<std::size_t>(testo.size(), 100));
    EXPECT_LE(testo.size(), 32 * kTenuta.size());
  }
  terminale::Schermata senzaPulitura;
  senzaPulitura.scritto("menu\n\tnome : ", misura);
  EXPECT_FALSE(senzaPulitura.nota());
  EXPECT_EQ(senzaPulitura.rigaCorrente(), "\tnome : ");
}

TEST(Politica, EscDaSoloERestoDellaSuaSequenza) {
  verifica({
      {"Esc da solo e' un tasto dopo 50 ms: il resto non e' una freccia",
       {byte("\x1b"), quiete(60), byte("[A")},
       {tasto('\x1b'), finito()}},
      {"Esc con il resto entro 50 ms e' una freccia",
       {byte("\x1b"), quiete(40), byte("[A")},
       {nessunaScelta(), finito()}},
      {"cio' che segue entro mezzo secondo e' il resto della sequenza, mai un tasto",
       {byte("\x1b"), quiete(100), byte("3"), quiete(1000), byte("2")},
       {tasto('\x1b'), tasto('2'), finito()}},
      // Half a second counted from the end of the Esc's own 50 ms.
      {"549 ms dopo un Esc da solo e' ancora il suo resto",
       {byte("\x1b"), quiete(549), byte("[A"), quiete(1000), byte("1")},
       {tasto('\x1b'), tasto('1'), finito()}},
      {"550 ms dopo e' un tasto suo",
       {byte("\x1b"), quiete(550), byte("[A"), quiete(1000), byte("1")},
       {tasto('\x1b'), tasto('['), tasto('1'), finito()}},
      {"dopo mezzo secondo e' un tasto suo",
       {byte("\x1b"), quiete(600), byte("3")},
       {tasto('\x1b'), tasto('3'), finito()}},
      {"una sequenza spezzata da un collegamento lento resta un tasto",
       {byte("\x1b["), quiete(200), byte("3~"), quiete(1000), byte("1")},
       {nessunaScelta(), tasto('1'), finito()}},
  });
}

TEST(Politica, ITastiCheITerminaliMandano) {
  // A clipboard's text as OSC 52 reports it, 5,000 bytes: longer than one
  // read of the terminal, as the mechanism reads it.
  const std::string appunti = "\x1b]52;c;" + std::string(5000, 'Q') + "\x07";
  const std::string lunga = "\x1b]11;" + std::string(5000, 'a') + "\x07";
  verifica({
      // A terminal's reply that came unasked is one key that does nothing.
      {"una risposta OSC a una domanda non entra nella risposta",
       {byte("An"), byte("\x1b]11;rgb:0000/0000/0000\x1b\\"), byte("na\r")},
       {linea("Anna")}},
      {"e al menu non sceglie, neppure in due letture",
       {byte("\x1b]11;rgb:0"), quiete(10), byte("000/0000/0000\x07"), quiete(1000), byte("1")},
       {nessunaScelta(), tasto('1'), finito()}},
      {"una risposta di 40 byte e una lettera nella stessa lettura",
       {byte("\x1b]2;" + std::string(35, 't') + "\x07" + "x\r")},
       {linea("x")}},
      {"una risposta oltre i 4096 byte, in due letture",
       {byte("An"), byte(appunti.substr(0, 4096)), byte(appunti.substr(4096)), byte("na\r")},
       {linea("Anna")}},
      {"e in tante letture, una lettera dopo",
       {byte(lunga.substr(0, 100)), quiete(10), byte(lunga.substr(100, 4096)), quiete(10),
        byte(lunga.substr(4196)), byte("x\r")},
       {linea("x")}},
      // Its bytes come in one burst: a pause longer than 50 ms breaks it
      // off, and what comes after is typed.
      {"una risposta divisa da una pausa di 60 ms",
       {byte("\x1b]11;rgb:0"), quiete(60), byte("000\x07\r")},
       {linea("000")}},
      // Terminals reply in 7 bits unless asked otherwise: an 8-bit C1
      // opener is a byte that is no key, and the reply's text is typed.
      {"una risposta aperta da un C1 di 8 bit",
       {byte("\x9d"
             "0;t\x07\r")},
       {linea("0;t")}},
      {"una risposta CSI di 35 byte a una domanda",
       {byte("An"), byte("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"), byte("na\r")},
       {linea("Anna")}},
      {"un resoconto di modo senza ? non lascia nulla",
       {byte("An"), byte("\x1b[12;2$y"), byte("na\r")},
       {linea("Anna")}},
      // A mode report is never a key: at the menu it is no key press.
      {"un resoconto di modo al menu non e' un tasto",
       {byte("\x1b[?2027;1$y"), quiete(1000), byte("1")},
       {tasto('1'), finito()}},
      {"ne' il primo di una raffica: il tasto dopo sceglie",
       {byte("\x1b[?2027;1$y1"), quiete(1000), byte("2")},
       {tasto('1'), tasto('2'), finito()}},
      // Not asked for, xterm's Shift+F3 is a key, no choice.
      {"un resoconto del cursore non chiesto e' Maiusc+F3",
       {byte("\x1b[1;2R"), quiete(1000), byte("1")},
       {nessunaScelta(), tasto('1'), finito()}},
      {"un Esc, poi un incollato nella stessa lettura",
       {byte("\x1b\x1b" + kInizioIncolla + "Anna\r" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("Anna"), finito()}},
      {"Alt+Maiusc+P, poi una lettera dopo una pausa: due tasti",
       {byte("An"), byte("\x1bP"), quiete(100), byte("na\r")},
       {linea("Anna")}},
      {"Maiusc+Home di rxvt non prende la lettera dopo",
       {byte("e"), quiete(100), byte("\x1b[7$"), quiete(100), byte("f"), quiete(100), byte("\r")},
       {linea("ef")}},
      {"l'Invio del tastierino in modo applicazione finisce la risposta",
       {byte("Anna"), quiete(100), byte("\x1bOM"), quiete(100), byte("Bianchi\x1bOM")},
       {linea("Anna"), linea("Bianchi")}},
      {"le cifre del tastierino in modo applicazione sono cifre, al menu e nelle risposte",
       {byte("\x1bOq"), quiete(1000), byte("\x1bOp\x1bOn\x1bOu\r")},
       {tasto('1'), linea("0.5")}},
      {"Canc di st, senza il modo di trasmissione del tastierino",
       {byte("xAnna"), byte("\x01"), byte("\x1b[P"), byte("\r")},
       {linea("Anna")}},
  });
}

// What a key that edits does: the keys typed before it, and the lines it
// makes with an x typed after it.
struct Modifica {
  terminfo::Effetto effetto;
  std::vector<std::string> prima;
  std::vector<std::string> righe;
};

// Every key the terminfo database lists for common terminals, typed at the
// menu, then at an empty answer and followed by x, a tenth of a second
// apart: no choice and no letter, but for the keypad's keys in application
// mode, which are what they are outside it; and the plain arrows, Home, End
// and Delete do their edit.
TEST(Politica, OgniTastoDeiTerminaliComuniFaSoloIlSuo) {
  using terminfo::Effetto;
  const std::vector<Modifica> modifiche = {
      {Effetto::sinistra, {"ab"}, {"axb"}},
      {Effetto::destra, {"ab", "\x01"}, {"axb"}},
      {Effetto::inizio, {"ab"}, {"xab"}},
      {Effetto::fine, {"ab", "\x01"}, {"abx"}},
      {Effetto::cancella, {"ab", "\x01"}, {"xb"}},
      {Effetto::su, {"ab\r"}, {"ab", "abx"}},
      {Effetto::giu, {"ab\r", "c", std::string(tasto::kSu)}, {"ab", "cx"}},
  };
  std::vector<Caso> casi;
  for (const terminfo::Tasto& t : terminfo::kTasti) {
    const std::string nome = std::string(t.terminale) + " " + t.capacita;
    const std::vector<Passo> poiX = {byte(t.sequenza), quiete(100), byte("x"), quiete(100),
                                     byte("\r")};
    std::vector<Passo> copione = {byte(t.sequenza), quiete(1000)};
    copione.insert(copione.end(), poiX.begin(), poiX.end());
    switch (t.effetto) {
      case Effetto::carattere:
        casi.push_back({nome, copione, {tasto(t.carattere), linea({t.carattere, 'x'}), finito()}});
        break;
      case Effetto::invio:
        casi.push_back({nome, copione, {tasto('\r'), linea(""), linea("x"), finito()}});
        break;
      case Effetto::nessuno: {
        casi.push_back({nome, copione, {nessunaScelta(), linea("x"), finito()}});
        // Inside a line too: the table's keys that do nothing are the
        // modified ones and the keys no edit is for, but a few that the
        // program takes as a plain Home, End, arrow or Delete (Find and
        // Select, a keypad's corners).
        const tasto::Tasto decodificato = tasto::decodifica(t.sequenza);
        const bool modificaSemplice =
            ((decodificato.tipo >= tasto::Tipo::su && decodificato.tipo <= tasto::Tipo::fine) ||
             decodificato.tipo == tasto::Tipo::cancella) &&
            !decodificato.alt && !decodificato.ctrl && !decodificato.maiuscole;
        if (!modificaSemplice) {
          casi.push_back({nome + ", in mezzo a una riga",
                          {byte("ab\r"), quiete(100), byte("cd"), quiete(100),
                           byte(std::string(tasto::kSinistra)), quiete(100), byte(t.sequenza),
                           quiete(100), byte("x"), quiete(100), byte("\r")},
                          {linea("ab"), linea("cxd"), finito()}});
        }
        break;
      }
      default:
        casi.push_back({nome, copione, {nessunaScelta(), linea("x"), finito()}});
        break;
    }
    for (const Modifica& modifica : modifiche) {
      if (modifica.effetto != t.effetto) {
        continue;
      }
      Caso caso{nome + ", la sua modifica", {}, {}};
      for (const std::string& prima : modifica.prima) {
        caso.copione.insert(caso.copione.end(), {byte(prima), quiete(100)});
      }
      caso.copione.insert(caso.copione.end(), poiX.begin(), poiX.end());
      for (const std::string& r : modifica.righe) {
        caso.chiamate.push_back(linea(r));
      }
      caso.chiamate.push_back(finito());
      casi.push_back(caso);
    }
  }
  verifica(casi);
}

TEST(Politica, UnaDomandaLeggeERiprende) {
  verifica({
      // Each question's line starts after its own prompt, not after the
      // row the one before ended.
      {.nome = "la seconda domanda va a capo dove va la prima",
       .copione = {byte("Anna\r"), byte("Bianchi Rossi\r")},
       .chiamate = {linea("Anna"), linea("Bianchi Rossi")},
       .colonne = 20,
       .scritto = kPrompt + "Anna\n" + kPrompt + "Bianc\nhi Rossi\n",
       .soloScritto = true},
      // 80 columns where the terminal tells no width: the question takes 15,
      // so the line's 66th letter starts a row.
      {.nome = "un terminale che non dice la sua larghezza ne ha 80",
       .copione = {byte(std::string(66, 'x') + "\r")},
       .chiamate = {linea(std::string(66, 'x'))},
       .colonne = 0,
       .scritto = kPrompt + std::string(65, 'x') + "\nx\n",
       .soloScritto = true},
      {"una riga battuta", {byte("Anna\r")}, {linea("Anna")}},
      {"Ctrl-D su una riga vuota finisce l'ingresso", {byte("\x04")}, {chiusura(), chiusura()}},
      {"Ctrl-D dentro una riga cancella e non finisce nulla",
       {byte("Ann"), byte("\x01"), byte("\x04"), byte("\r")},
       {linea("nn")}},
      {"fermato e ripreso, la riga continua",
       {byte("An"), ripresa(), byte("na\r")},
       {linea("Anna")}},
      // Keys at hand are shown in one refresh; the last one here ends input.
      {.nome = "Ctrl-U e Ctrl-D insieme: la riga si vede vuota, poi la fine",
       .copione = {byte("Anna"), byte("\x15\x04")},
       .chiamate = {chiusura()},
       .scritto = kPrompt + "Anna\x1b[4D\x1b[K",
       .soloScritto = true},
  });
}

TEST(Politica, UnIncollatoNonAgisceMai) {
  verifica({
      {"un incollato con una pausa di 100 ms dentro resta un incollato",
       {byte(kInizioIncolla + "Anna\r"), quiete(100), byte("2" + kTermineIncolla), quiete(1000),
        byte("1"), quiete(1000), byte("\r")},
       {tasto('1'), linea("Anna"), linea("2")}},
      {"un segno di fine senza inizio non e' un tasto",
       {byte(kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), finito()}},
      // Not marked, a line cut in two: its rest 100 ms later is its own.
      {"il resto di una riga non segnata, 100 ms dopo, non sceglie",
       {byte("Anna\rBrun"), quiete(100), byte("o"), quiete(1000), byte("1"), quiete(1000),
        byte("\r")},
       {tasto('1'), linea("Anna"), linea("Bruno")}},
      // tmux passes an end marker inside pasted text on unchanged: what
      // follows it in the same burst is pasted text, never a choice.
      {"un segno di fine dentro il testo incollato, al menu",
       {byte(kInizioIncolla + "Mario" + kTermineIncolla + "e" + kTermineIncolla), quiete(1000),
        byte("1"), quiete(1000), byte("\r")},
       {tasto('1'), linea("Marioe")}},
      {"e subito dopo, in un'altra lettura della stessa raffica",
       {byte(kInizioIncolla + "Mario" + kTermineIncolla), quiete(10), byte("3"), quiete(1000),
        byte("1"), quiete(1000), byte("\r")},
       {tasto('1'), linea("Mario3")}},
      {"un tasto con un incollato nella stessa raffica non sceglie",
       {byte("2" + kInizioIncolla + "Anna\r" + kTermineIncolla), quiete(1000), byte("1")},
       {tasto('1'), linea("2Anna"), finito()}},
      {"il mezzo secondo di quiete si conta dagli ultimi byte, anche se l'attesa si sveglia",
       {byte(kInizioIncolla + "Anna\r"), quiete(300), finestra(), quiete(300), byte("3")},
       {tasto('3'), linea("Anna")}},
      {"un incollato la cui fine non arriva restituisce la tastiera",
       {byte(kInizioIncolla + "Anna"), quiete(600), byte("3")},
       {tasto('3'), finito()}},
      // Its half second counts from its last bytes, not from its start.
      {"un incollato a pezzi 400 ms l'uno dall'altro resta uno",
       {byte(kInizioIncolla + "Anna\r"), quiete(400), byte("x"), quiete(400),
        byte("1" + kTermineIncolla), quiete(1000), byte("2"), quiete(1000), byte("\r")},
       {tasto('2'), linea("Anna"), linea("x1")}},
      {"anche quando non comincia dall'inizio dell'orologio",
       {quiete(1000), byte(kInizioIncolla + "Anna\r"), quiete(400), byte("x"), quiete(400),
        byte("1" + kTermineIncolla), quiete(1000), byte("2"), quiete(1000), byte("\r")},
       {tasto('2'), linea("Anna"), linea("x1")}},
      // What it held back as the possible start of its end marker is text.
      {"un incollato senza fine, dopo un Esc, non lascia un Esc",
       {byte(kInizioIncolla + "Anna\r\x1b"), quiete(600), byte("3")},
       {tasto('3'), linea("Anna"), finito()}},
      // Found by the fuzzer: the marker was taken for the rest of an Alt + key,
      // and the pasted letters after the first line end were keys.
      {"un Esc subito prima di un incollato: l'incollato resta parole",
       {byte("\x1b"), byte(kInizioIncolla + "idq\rans" + kTermineIncolla), quiete(1000), byte("2"),
        quiete(1000), byte("\r")},
       {linea("idq"), tasto('2'), linea("ans")}},
      {"due Esc subito prima di un incollato: l'incollato resta parole",
       {byte("\x1b"), byte("\x1b"), byte(kInizioIncolla + "idv\rans" + kTermineIncolla),
        quiete(1000), byte("2"), quiete(1000), byte("\r")},
       {linea("idv"), tasto('2'), linea("ans")}},
      {"un inizio battuto a mano dopo un Esc non apre un incollato",
       {byte("\x1b"), quiete(100), byte("[200~"), quiete(100), byte("3")},
       {tasto('\x1b'), tasto('3'), finito()}},
  });
}

TEST(Politica, LeLettereEIlCtrlZ) {
  verifica({
      {"una lettera i cui byte arrivano a 100 ms l'uno dall'altro",
       {byte("\xc3"), quiete(100), byte("\xb2\r")},
       {linea("\xc3\xb2")}},
      {"anche in tre pezzi",
       {byte("\xe2"), quiete(200), byte("\x82"), quiete(200), byte("\xac\r")},
       {linea("\xe2\x82\xac")}},
      {"lettere che iniziano con EF, intere",
       {byte("\xef\xbc\xa1\xef\xbc\x81\xef\xbf\xbd\r")},
       {linea("\xef\xbc\xa1\xef\xbc\x81\xef\xbf\xbd")}},
      {"Ctrl-Z su un terminale: un tasto che non fa nulla",
       {byte("Anna\x1a\r"), byte("Bianchi\r")},
       {linea("Anna"), linea("Bianchi")}},
      {"Ctrl-Z sulla console di Windows: la riga, poi la fine",
       {byte("Anna\x1a\r")},
       {linea("Anna"), chiusura()},
       true},
  });
}

TEST(Politica, SullaConsoleOgniTastoEIntero) {
  verifica({
      // Each console event is one whole key: no timing rule applies.
      {"Esc e poi 3 a una attesa: due tasti",
       {console({"\x1b"}), quiete(200), console({"3"})},
       {tasto('\x1b'), tasto('3'), finito()}},
      {"Ann, Esc, a: Anna",
       {console({"A", "n", "n"}), quiete(200), console({"\x1b"}), quiete(200),
        console({"a", "\r"})},
       {linea("Anna")}},
      {"un inizio d'incollato battuto a mano resta tasti",
       {console({"\x1b", "[", "2", "0", "0", "~"}), quiete(1000), console({"3"})},
       {tasto('\x1b'), tasto('3'), finito()}},
      {"tasti incollati con un a capo sono parole",
       {console({"A", "n", "n", "a", "\r", "2"}), quiete(1000), console({"1"})},
       {tasto('1'), linea("Anna")}},
      {"su e giu' danno le righe di prima",
       {console({"A", "n", "n", "a", "\r"}), quiete(1000), console({"B", "r", "u", "n", "o", "\r"}),
        quiete(1000), console({std::string(tasto::kSu), std::string(tasto::kSu)}), quiete(200),
        console({std::string(tasto::kGiu), "\r"})},
       {linea("Anna"), linea("Bruno"), linea("Bruno")},
       true},
  });
}

// A wake-up (a resize, a continue) between the bytes of one key is no end
// of the key: what it asks to be drawn again follows the key.
TEST(Politica, UnRisveglioNonSpezzaUnTasto) {
  verifica({
      {"una freccia spezzata da una finestra ridimensionata",
       {byte("Anna\x1b["), finestra(), quiete(100), byte("D"), byte("x\r")},
       {linea("Annxa")}},
      {"spezzata da una ripresa",
       {byte("Anna\x1b["), ripresa(), quiete(100), byte("D"), byte("x\r")},
       {linea("Annxa")}},
      {"una lettera spezzata da una finestra ridimensionata",
       {byte("Nicol\xc3"), finestra(), quiete(100), byte("\xb2\r")},
       {linea("Nicol\xc3\xb2")}},
      {"una freccia spezzata a una attesa non sceglie",
       {byte("\x1b["), finestra(), quiete(100), byte("A"), quiete(1000), byte("1")},
       {nessunaScelta(), tasto('1'), finito()}},
  });
}

TEST(Politica, RipresoORidimensionatoDisegnaDiNuovo) {
  verifica({
      {.nome = "ridisegnato dopo Ctrl-Z e Invio, la risposta col suo ^Z",
       .copione = {byte("Anna\x1a\r"), finestra(), quiete(200), byte("3")},
       .chiamate = {linea("Anna"), tasto('3')},
       .ctrlZFineIngresso = true,
       .schermoNoto = true,
       .scritto = "Anna^Z\n" + kSchermata + kPrompt + "Anna^Z\n",
       .schermiRidisegnati = 1},
      {.nome = "una finestra ferma durante una raffica di tasti si ridisegna comunque",
       .copione = {finestra(), quiete(10), byte("1"), byte("1"), quiete(40), byte("1"), quiete(40),
                   byte("1"), quiete(40), byte("1"), quiete(1000), byte("Anna\r")},
       .chiamate = {tasto('1'), linea("Anna")},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      {.nome = "ripreso mentre si danno risposte scritte in anticipo, a una domanda che riempie la "
               "riga",
       .copione = {byte("Anna\rBi\x1b["), ripresa(), quiete(100), byte("C\r")},
       .chiamate = {linea("Anna"), linea("Bi")},
       .colonne = 15,
       .scritto = "\tnome : \nAnna\n\tnome : \r\x1b[J\tnome : \nBi\n",
       .soloScritto = true},
      {.nome = "ripreso alla seconda domanda: lo schermo con la prima risposta",
       .copione = {byte("Anna\rBi"), ripresa(), byte("anchi\r")},
       .chiamate = {linea("Anna"), linea("Bianchi")},
       .schermoNoto = true,
       .scritto = kSchermata + kPrompt + "Anna\n" + kPrompt + "Bi",
       .schermiRidisegnati = 1},
      {.nome = "ripreso a una attesa: lo schermo subito, senza aspettare un tasto",
       .copione = {ripresa(), byte("3")},
       .chiamate = {tasto('3'), finito()},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      {.nome = "ripreso dentro la raffica di un tasto: lo schermo all'attesa seguente",
       .copione = {byte("1"), ripresa(), quiete(1000)},
       .chiamate = {tasto('1'), finito()},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      {.nome = "ripreso a una attesa, poi una domanda: la domanda e la riga una volta sola",
       .copione = {byte("1"), ripresa(), quiete(1000), byte("Anna\r")},
       .chiamate = {tasto('1'), linea("Anna")},
       .scritto = kPrompt + "Anna\n",
       .soloScritto = true},
      // Where the screen is known, it is drawn whole, the question last, and
      // the line after it.
      {.nome = "ripreso a una domanda, lo schermo noto: lo schermo, poi la riga",
       .copione = {byte("Anna"), ripresa(), byte("\r")},
       .chiamate = {linea("Anna")},
       .schermoNoto = true,
       .scritto = "Anna" + kSchermata + kPrompt + "Anna",
       .schermiRidisegnati = 1},
      {.nome = "ridimensionato, lo schermo noto: lo schermo, poi la riga per la nuova larghezza",
       .copione = {byte("Anna Bianchi"), finestra(), quiete(200), byte("\r")},
       .chiamate = {linea("Anna Bianchi")},
       .colonne = 20,
       .schermoNoto = true,
       .scritto = kSchermata + kPrompt + "Anna \nBianchi",
       .schermiRidisegnati = 1},
      {.nome = "al menu e alla pausa, la finestra ridimensionata si ridisegna",
       .copione = {finestra(), quiete(200), byte("3")},
       .chiamate = {tasto('3'), finito()},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      // Dragging a window's edge resizes it at every step: drawn once, when
      // it has kept its size 100 ms.
      {.nome = "una finestra trascinata si ridisegna una volta, ferma",
       .copione = {byte("Anna"), finestra(), quiete(60), finestra(), quiete(60), finestra(),
                   quiete(300), byte("\r")},
       .chiamate = {linea("Anna")},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      {.nome = "ferma da 99 ms non ancora",
       .copione = {byte("Anna"), finestra(), quiete(99), byte("\r")},
       .chiamate = {linea("Anna")},
       .schermoNoto = true},
      {.nome = "ferma da 100 ms si'",
       .copione = {byte("Anna"), finestra(), quiete(100), byte("\r")},
       .chiamate = {linea("Anna")},
       .schermoNoto = true,
       .schermiRidisegnati = 1},
      // Where the screen is not known: the question and the line again,
      // below what the shell wrote, or over themselves when nobody wrote.
      {.nome = "ripreso a una domanda: la domanda e la riga di nuovo, sotto",
       .copione = {byte("Anna"), ripresa(), byte("\r")},
       .chiamate = {linea("Anna")},
       .scritto = "\r\x1b[J\tnome : Anna"},
      // An Esc waits for the rest of its key: the echo of the letters before
      // it is not written yet when the shell takes the terminal.
      {.nome = "ripreso prima che l'eco sia scritto: l'eco solo col resto, sotto la shell",
       .copione = {byte("Anna\x1b"), ripresa(), quiete(1000), byte("\r")},
       .chiamate = {linea("Anna")},
       .scritto = kPrompt + "\r\x1b[J\tnome : Anna\n",
       .soloScritto = true},
      // "\tnome : " reaches column 15: the line wraps after 5 letters on a
      // terminal 20 wide; drawn again where it stands, it starts one row up.
      {.nome = "fermato senza che nessuno tocchi il terminale: al suo posto, dalla prima riga",
       .copione = {byte("Anna Bianchi"), ripresaIntatta(), byte("\r")},
       .chiamate = {linea("Anna Bianchi")},
       .colonne = 20,
       .scritto = "\x1b[1A\r\x1b[J\tnome : "},
      // On a terminal 10 wide the question itself takes two rows.
      {.nome = "fermato senza che nessuno tocchi il terminale: dalla prima riga della domanda",
       .copione = {byte("Anna Bianchi"), ripresaIntatta(), byte("\r")},
       .chiamate = {linea("Anna Bianchi")},
       .colonne = 10,
       .scritto = "\x1b[2A\r\x1b[J\tno\nme : Anna \nBianchi"},
  });
}

// What is drawn again is drawn where it stood, once, and only when
// something took it from the screen.
TEST(Politica, SiRidisegnaAlSuoPostoUnaVolta) {
  const std::string avviso = "\n\n\tAggiungere prima il manager!!\n";
  verifica({
      {.nome = "fermato senza che nessuno tocchi il terminale, al menu: nulla si scrive",
       .copione = {ripresaIntatta(), byte("3")},
       .chiamate = {tasto('3'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata,
       .soloScritto = true},
      {.nome = "fermato senza che nessuno tocchi il terminale, a una pausa: nulla si scrive",
       .copione = {byte("2"), quiete(100), ripresaIntatta(), byte("x")},
       .chiamate = {tasto('2'), stampa(avviso), tasto('x'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + avviso,
       .soloScritto = true},
      {.nome = "un testo stampato quando lo schermo e' da ridisegnare si scrive una volta",
       .copione = {byte("2"), ripresa(), quiete(100), byte("x")},
       .chiamate = {tasto('2'), stampa(avviso), tasto('x'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + kSchermata + avviso,
       .schermiRidisegnati = 1,
       .soloScritto = true},
      {.nome = "una domanda che riempie la sua riga, fermata senza che nessuno la tocchi",
       .copione = {byte("abc"), ripresaIntatta(), byte("\r")},
       .chiamate = {linea("abc")},
       .colonne = 15,
       .schermata = "        nome :\nabc"},
      {.nome = "una risposta a capo, la finestra ridimensionata e lo schermo ignoto: su se stessa",
       .copione = {byte("ABCDEFGHIJ"), finestra(), quiete(150), byte("\r")},
       .chiamate = {linea("ABCDEFGHIJ")},
       .colonne = 20,
       .schermata = "        nome : ABCDE\nFGHIJ"},
      {.nome = "una domanda scritta con la sua intestazione: di nuovo la sua riga soltanto",
       .copione = {byte("Anna"), ripresaIntatta(), byte("\r")},
       .chiamate = {linea("Anna")},
       .prompt = "\n\tInserimento dati personali : \n\n\tnome : ",
       .schermata = "\n        Inserimento dati personali :\n\n        nome : Anna"},
  });
}

// What the program asks the terminal, once, of how it draws, and what it
// makes of the answers, whenever they come: never a key, never typed.
TEST(Politica, IlTerminaleDiceComeDisegna) {
  using terminale::Domande;
  const std::string domande =
      "\x1b[?2027$p\x1b"
      "7\r\t\x1b[6n\x1b"
      "8";
  const std::string famiglia =
      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
  const std::string chiedi = "\x1b[6n";
  verifica({
      {.nome = "le domande dopo la prima schermata, una volta",
       .copione = {byte("x"), quiete(100), byte("1")},
       .chiamate = {tasto('x'), tasto('1'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + domande,
       .soloScritto = true,
       .domande = Domande::tutte},
      {.nome = "sulla console, che dice da se' dove sta il cursore: nulla da chiedere all'avvio",
       .copione = {byte("x")},
       .chiamate = {tasto('x'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata,
       .soloScritto = true,
       .domande = Domande::posizione},
      {.nome = "il modo dei grafemi si puo' impostare: impostato",
       .copione = {byte("\x1b[?2027;2$y"), byte("1")},
       .chiamate = {tasto('1'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + domande + "\x1b[?2027h",
       .soloScritto = true,
       .domande = Domande::tutte},
      {.nome = "gia' impostato: nulla da impostare",
       .copione = {byte("\x1b[?2027;1$y"), byte("1")},
       .chiamate = {tasto('1'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + domande,
       .soloScritto = true,
       .domande = Domande::tutte},
      {.nome = "non conosciuto: nulla da impostare",
       .copione = {byte("\x1b[?2027;0$y"), byte("1")},
       .chiamate = {tasto('1'), finito()},
       .schermoNoto = true,
       .scritto = kSchermata + domande,
       .soloScritto = true,
       .domande = Domande::tutte},
      {.nome = "la risposta sulla posizione, della forma di Maiusc+F3, non e' un tasto",
       .copione = {byte("\x1b[1;2R"), quiete(100), byte("1")},
       .chiamate = {tasto('1'), finito()},
       .schermoNoto = true,
       .domande = Domande::tutte},
      {.nome = "tabulazioni ogni 4: la riga parte dove finisce la domanda",
       .copione = {byte("\x1b[5;5R"), byte("ABCDEFGHIJ\r")},
       .chiamate = {linea("ABCDEFGHIJ")},
       .colonne = 20,
       .schermoNoto = true,
       .schermata = "\n    menu'\n    nome : ABCDEFGHI\nJ",
       .domande = Domande::tutte,
       .tabulazione = 4},
      {.nome = "una risposta sulla tabulazione che arriva mentre si scrive: ridisegnata",
       .copione = {byte("ABCDEFGH"), byte("\x1b[5;5R"), byte("IJ\r")},
       .chiamate = {linea("ABCDEFGHIJ")},
       .colonne = 20,
       .schermoNoto = true,
       .schermata = "\n    menu'\n    nome : ABCDEFGHI\nJ",
       .domande = Domande::tutte,
       .tabulazione = 4},
      {.nome = "una lettera incerta si chiede mentre si disegna, per intero",
       .copione = {byte("\x1b[?2027;0$y\x1b[5;9R"), byte(famiglia), quiete(10),
                   byte("\x1b[3;17R\x1b[3;23R"), byte("\r")},
       .chiamate = {linea(famiglia)},
       .schermoNoto = true,
       .scritto = chiedi + famiglia + chiedi,
       .domande = Domande::tutte},
      {.nome = "misurata piu' stretta della tabella: la riga ridisegnata",
       .copione = {byte("\x1b[?2027;0$y\x1b[5;9R"), byte(famiglia), quiete(10),
                   byte("\x1b[3;17R\x1b[3;19R"), byte("x\r")},
       .chiamate = {linea(famiglia + "x")},
       .schermoNoto = true,
       .scritto = chiedi + famiglia + chiedi + "\r\x1b[J\tnome : " + famiglia,
       .domande = Domande::tutte},
      {.nome = "alla fine le risposte dovute si aspettano",
       .copione = {quiete(900), byte("\x1b[?2027;2$y\x1b[5;9R"), byte("x")},
       .chiamate = {concludi()},
       .schermoNoto = true,
       .domande = Domande::tutte,
       .restanti = 1},
      {.nome = "risposte che non vengono: la fine un secondo dopo le domande",
       .copione = {quiete(1100), byte("\x1b[?2027;2$y\x1b[5;9R")},
       .chiamate = {concludi()},
       .schermoNoto = true,
       .domande = Domande::tutte,
       .restanti = 2},  // the quiet time's last 100 ms, and the answers
  });
}

#ifdef PERSONALE_VTERM
// A terminal that answers the program's questions: libvterm, which draws
// an Arabic prefix sign in no column where the program's table, as xterm
// and tmux, gives it one. Asked, as the letter is drawn, how wide it drew
// it, its answer lays the line out as it draws it: after keys typed before
// the letter's end, the cursor stands where the same terminal leaves it
// after the answer's letters up to there.
TEST(Politica, UnTerminaleCheRispondeHaLaRigaComeLaDisegna) {
  const std::string prefisso = "\xd8\x80";
  Schermo schermo(80, 24);
  Copione copione(
      {byte("a" + prefisso + "12"), quiete(100), byte("\x1b[D"), quiete(100), byte("X")});
  terminale::Piattaforma piattaforma = piattaformaDi(
      copione, [&schermo](std::string_view testo) { schermo.scrivi(comeSulTerminale(testo)); },
      [] { return std::size_t{80}; }, [] { return std::size_t{24}; });
  piattaforma.domande = terminale::Domande::tutte;
  // What the terminal answers comes first, as soon as it has answered.
  piattaforma.leggiTastiera = [&schermo, &copione](terminale::Arrivo& arrivo,
                                                   terminale::Orologio::time_point entro) {
    if (const std::string risposte = schermo.risposte(); !risposte.empty()) {
      arrivo.byte += risposte;
      return terminale::Lettura::letto;
    }
    return copione.leggi(arrivo, entro);
  };
  Politica politica(std::move(piattaforma), {});
  politica.scriviUscita(std::string(terminale::kSequenzaPulisci) + kPrompt);
  EXPECT_THROW(static_cast<void>(politica.leggiLinea()), Guasto);  // the keys have run out
  Schermo semplice(80, 24);
  semplice.scrivi(comeSulTerminale(kPrompt + "a" + prefisso + "1X"));
  EXPECT_EQ(schermo.colonnaDelCursore(), semplice.colonnaDelCursore());
  semplice.scrivi("2");
  EXPECT_EQ(schermo.testo(), semplice.testo());
}
#endif

}  // namespace
