// Words edited at the terminal as at a shell prompt: what is stored is what
// the question's line shows, whatever keys were pressed on the way.

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "schermo.h"
#include "sessione.h"

namespace {

std::string mostrato(const std::string& nome) {
  return managerMostrato(datiMostrati(nome, "Bianchi", "50", "Direzione", "3000"), "Quadro");
}

TEST(Modifica, ITastiCambianoLaParolaComeMostrano) {
  const struct {
    const char* nome;
    std::vector<std::string> tasti;  // pressed one by one at the first question
    std::string riga;                // the question's line once Enter is pressed
  } casi[] = {
      {"freccia a sinistra", {"Ana", "\x1b[D", "n"}, "Anna"},
      {"Home della tastiera VT220", {"nna", "\x1b[1~", "A"}, "Anna"},
      {"Home in modo applicazione, Fine", {"nn", "\x1bOH", "A", "\x1bOF", "a"}, "Anna"},
      {"Backspace su una lettera accentata", {"Ann\xc3\xa8", "\x7f", "a"}, "Anna"},
      {"Canc e Ctrl-D sotto il cursore",
       {"Axnxna", "\x01\x1b[C", "\x1b[3~", "\x1b[C", "\x04"},
       "Anna"},
      {"Ctrl-U, Ctrl-W", {"Rossi", "\x15", "Anna Ro", "\x17"}, "Anna "},
      {"F5, Ins, Pag su, Alt+x non entrano",
       {"An", "\x1b[15~", "\x1b[2~", "\x1b[5~", "\x1bx", "na"},
       "Anna"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.premi("1");
    s.attendi("\tnome : ");
    // At a question every key is taken in order, however fast it comes.
    for (const auto& tasto : caso.tasti) {
      s.digita(tasto);
    }
    s.digita("\r");
    s.attendi("\tcognome : ");
    EXPECT_NE(s.schermo().find(espandi("\tnome : " + caso.riga + "\n\tcognome :")),
              std::string::npos)
        << s.schermo();
    s.digita("Bianchi 50 Direzione 3000 Quadro\r");
    mostraConfrontaEsci(s, mostrato(std::string(caso.riga.substr(0, caso.riga.find(' ')))));
  }
}

TEST(Modifica, LaFrecciaSuRichiamaLeRisposteDellaCorsa) {
  Sessione s;
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("Anna\r");
  s.attendi("\tcognome : ");
  // The earlier answer, changed before it is given.
  s.digita("\x1b[A");
  s.digita("\x7f\x7f\x7f\x7f");
  s.digita("Bianchi\r");
  s.attendi("\teta' : ");
  s.digita("50 Direzione 3000 Quadro\r");
  mostraConfrontaEsci(s, mostrato("Anna"));
}

TEST(Modifica, CtrlDSuUnaRigaVuotaFinisceLIngressoPerTuttaLaCorsa) {
  Sessione s;
  s.premi("1");
  s.attendi("\tnome : ");
  s.premi("\x04");
  // Every question after it gets nothing, in this entry and the next.
  s.attendi("\tlivello : ");
  s.premi("2");
  s.attendi("\tstipendio : ");
  const std::string vuoto = datiMostrati("", "", "0", "", "0");
  mostraConfrontaEsci(s, managerMostrato(vuoto, "", {vuoto}));
}

// A change of size draws the screen and the line again once the window is
// still, without waiting for a key: the same screen as the question and the
// line written out plainly at the new width.
TEST(Modifica, UnaFinestraRidimensionataRidisegnaLaRigaSubito) {
  const std::string riga = "Anna Bianchi 50 Direzione 3000 Quadro " + std::string(30, 'x');
  const std::string domanda = kPulisci + kMenu + "\n\tInserimento dati personali : \n\n\tnome : ";
  Sessione s;
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita(riga);  // wraps at 80 columns: the question takes 15
  s.attendi(riga.substr(60));
  s.ridimensiona(40, 24);
  s.attendi(domanda);
  s.attendi(riga.substr(riga.size() - 10));
  const std::string uscita = s.uscita();
  Schermo ridisegnato(40, 24);
  ridisegnato.scrivi(uscita.substr(uscita.rfind(kPulisci)));
  Schermo semplice(40, 24);
  semplice.scrivi(comeSulTerminale(domanda + riga));
  EXPECT_EQ(ridisegnato.testo(), semplice.testo());
  s.digita("\r");
  mostraConfrontaEsci(s, mostrato("Anna"));
}

// A change of size at the menu and at a pause draws the screen again once
// the window is still: on a terminal that cut the lines, they show whole.
TEST(Modifica, UnaFinestraRidimensionataAlMenuEAllaPausaSiRidisegna) {
  const struct {
    const char* nome;
    const char* tasto;    // pressed at the menu first
    std::string schermo;  // what is on it then
    std::string ultimo;   // its last line
  } casi[] = {
      {"al menu", nullptr, kPulisci + kMenu, "\te - esci\n"},
      {"alla pausa", "2", kPulisci + kMenu + "\n\n\tAggiungere prima il manager!!\n",
       "\tAggiungere prima il manager!!\n"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    if (caso.tasto != nullptr) {
      s.premi(caso.tasto);
    }
    s.attendi(caso.ultimo);
    s.attendiAttesaTasto();
    s.ridimensiona(20, 24);
    s.attendi(caso.schermo);
    s.premiQuandoAttende("x");
    s.premi("e");
    EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  }
}

// A line taller than the window: Home shows the question and the line's
// first rows where they are on the screen, with the cursor on the first
// letter, and a letter typed there pushes nothing off the screen.
TEST(Modifica, UnaRigaPiuAltaDellaFinestraSiModificaDoveSiVede) {
  std::string lettere;
  while (lettere.size() < 150) {
    lettere += "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  }
  lettere.resize(150);
  const auto righe = [](const std::string& riga) {
    // The question takes 15 of the 20 columns of the first row.
    std::string testo = "        nome : " + riga.substr(0, 5);
    for (std::size_t da = 5; da < 5 + 5 * 20; da += 20) {
      testo += '\n';
      testo += riga.substr(da, 20);
    }
    return testo;
  };
  Sessione s;
  s.attendi(kMenu);
  s.ridimensiona(20, 6);
  s.attendi(kPulisci);
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita(lettere);
  s.attendi(lettere.substr(140));
  s.digita("\x1b[H");
  s.attendi("\tnome : ABCDE");
  Schermo visto(20, 6);
  visto.scrivi(s.uscita());
  EXPECT_EQ(visto.testo(), righe(lettere));
  EXPECT_EQ(visto.rigaDelCursore(), 0U);
  EXPECT_EQ(visto.colonnaDelCursore(), 15U);
  const std::size_t scorse = visto.righeScorse();
  const std::size_t finora = s.uscita().size();
  s.digita("X");
  s.attendi("XABCD");
  visto.scrivi(s.uscita().substr(finora));
  EXPECT_EQ(visto.testo(), righe(std::string(1, 'X').append(lettere)));
  EXPECT_EQ(visto.righeScorse(), scorse) << "rows pushed off the screen by one letter";
  s.digita("\r");
  s.attendi("\tnome : ");
  s.digita("\x03");
  EXPECT_TRUE(uccisoDa(s.attendiFine(), SIGINT));
}

}  // namespace
