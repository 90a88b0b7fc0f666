// One terminal, two channels: lines typed ahead are answers and never menu
// keys, bytes that come during a key wait are never part of a word, a key
// split by a slow link is still one key, and output that cannot be written
// ends the run as a failure.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "schermo.h"
#include "sessione.h"

namespace {

using std::chrono::milliseconds;

const std::string kAnna = datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000");

// Text that arrives at a key wait as one burst ends only after a quiet gap;
// a person's next key comes later than that after the program has the text.
void comeUnaPersona(Sessione& s) { s.lasciaPassare(300); }

TEST(Canali, LeRigheDigitateInAnticipoSonoRisposteUnTastoSenzaInvioEUnTasto) {
  const struct {
    const char* nome;
    const char* digitato;  // typed in one go at the first question
    const char* tasto;     // pressed at the menu that follows, if any
    const char* attesa;    // shown once the employee's entry waits
    const char* resto;     // typed there
    const char* nomeImpiegato;
    const char* cognomeImpiegato = "Rossi";
  } casi[] = {
      // The last line, with its Enter, is words: it answers the next
      // question, shown after it; taken as a key it would end the run.
      {"una riga in piu'", "Anna\rBianchi\r50\rDirezione\r3000\rQuadro\re\r", "2",
       "\tnome : e\n\tcognome : ", "Rossi 30 Vendite 100\r", "e"},
      // A key without Enter after the last answer is still a key.
      {"2 senza invio", "Anna Bianchi 50 Direzione 3000 Quadro\r2", nullptr,
       "\n\tInserimento dati personali : \n\n\tnome : ", "e Rossi 30 Vendite 100\r", "e"},
      // Two lines more, the second "e": words both, the run goes on.
      {"due righe in piu', la seconda e", "Anna\rBianchi\r50\rDirezione\r3000\rQuadro\rx\re\r", "2",
       "\tnome : x\n\tcognome : e\n\teta' : ", "30 Vendite 100\r", "x", "e"},
      // A word still pending on the level's line comes first, then the line
      // typed after it.
      {"una parola in sospeso, poi una riga",
       "Anna\rBianchi\r50\rDirezione\r3000 Quadro Mario\rRossi\r", "2",
       "\tnome : \tcognome : Rossi\n\teta' : ", "30 Vendite 100\r", "Mario", "Rossi"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.premi("1");
    s.attendi("\tnome : ");
    s.digita(caso.digitato);
    if (caso.tasto != nullptr) {
      comeUnaPersona(s);
      s.premi(caso.tasto);
    }
    s.attendi(caso.attesa);
    s.digita(caso.resto);
    mostraConfrontaEsci(s, managerMostrato(kAnna, "Quadro",
                                           {datiMostrati(caso.nomeImpiegato, caso.cognomeImpiegato,
                                                         "30", "Vendite", "100")}));
  }
}

TEST(Canali, CioCheArrivaConUnTastoNonEntraInUnaParola) {
  const struct {
    const char* nome;
    const char* raffica;  // sent at the menu in one write
    const char* digitato;
    const char* nomeMostrato;
  } casi[] = {
      {"1 due volte", "11", "Anna\rBianchi 50 Direzione 3000 Quadro\r", "Anna"},
      {"1 e una freccia", "1\x1b[A", "Anna\rBianchi 50 Direzione 3000 Quadro\r", "Anna"},
      // Keys with a line end in one write are a paste: words, never a
      // choice; the next question takes them, shown after it.
      {"1 e una parola con invio", "1Anna\r", "Bianchi 50 Direzione 3000 Quadro\r", "1Anna"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.premi(caso.raffica);
    if (std::string_view(caso.raffica).ends_with("\r")) {
      comeUnaPersona(s);
      s.premiQuandoAttende("1");
    }
    s.attendi("\tnome : ");
    s.digita(caso.digitato);
    // What was stored is what the screen showed: nothing before the name.
    mostraConfrontaEsci(
        s, managerMostrato(datiMostrati(caso.nomeMostrato, "Bianchi", "50", "Direzione", "3000"),
                           "Quadro"));
  }
}

TEST(Canali, UnIncollatoEParoleDovunqueArrivi) {
  std::string impiegati;
  for (int i = 0; i < 5; ++i) {
    impiegati += "Mario\rRossi\r35\rVendite\r850.75\r";
  }
  std::string righeE;
  for (int i = 0; i < 2000; ++i) {
    righeE += "e\r";  // each of them would end the run if it were a key
  }
  const std::string tutto = "Anna\rBianchi\r50\rDirezione\r3000\rQuadro\r" + impiegati + righeE;
  // Past the kernel's 4,095-byte line: the words after it are kept.
  const std::string rigaLunga =
      "Anna Bianchi 50 Direzione 3000 " + std::string(6000, 'x') + " Quadro\r";
  // The terminal's driver passes CR and LF on as they come: CR LF is one
  // line end.
  const std::string conCrLf = "Anna\r\nBianchi\r\n50\r\nDirezione\r\n3000\r\nQuadro\r\n";
  const std::vector<std::string> gruppo(5,
                                        datiMostrati("Mario", "Rossi", "35", "Vendite", "850.75"));
  const struct {
    const char* nome;
    bool alMenu;   // pasted at the menu, else at the first question
    bool segnato;  // marked as a paste by the terminal
    const std::string& testo;
    int impiegati;
  } casi[] = {
      {"segnato, a una domanda", false, true, tutto, 5},
      {"non segnato, a una domanda", false, false, tutto, 5},
      {"segnato, al menu", true, true, tutto, 5},
      {"non segnato, al menu", true, false, tutto, 5},
      {"una riga lunga, a una domanda", false, false, rigaLunga, 0},
      {"una riga lunga, al menu", true, true, rigaLunga, 0},
      {"righe finite da CR LF, a una domanda", false, true, conCrLf, 0},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.attendi(kPulisci + kMenu);
    if (!caso.alMenu) {
      s.premi("1");
      s.attendi("\tnome : ");
    }
    // In pieces of 128 bytes, 1 ms apart, as xterm sends a paste.
    s.digitaAPezzi(caso.segnato ? incollato(caso.testo) : caso.testo, 128, 1);
    if (caso.alMenu) {
      comeUnaPersona(s);
      s.premiQuandoAttende("1");
    }
    s.attendi(kPulisci + kMenu);
    // Each pasted answer is shown after its question, as if typed then.
    if (caso.testo.starts_with("Anna\r")) {
      EXPECT_NE(s.uscita().find(comeSulTerminale("\tnome : Anna\n\tcognome : Bianchi\n")),
                std::string::npos);
    }
    comeUnaPersona(s);
    for (int i = 0; i < caso.impiegati; ++i) {
      s.premi("2");
      s.attendi(kPulisci + kMenu);
    }
    mostraConfrontaEsci(
        s,
        managerMostrato(kAnna, "Quadro", caso.impiegati > 0 ? gruppo : std::vector<std::string>{}));
  }
}

TEST(Canali, UnTastoSpezzatoDaUnCollegamentoLentoResta1Tasto) {
  const struct {
    const char* nome;
    std::vector<const char*> pezzi;  // what follows ESC, 60 ms apart
  } casi[] = {
      {"Canc", {"[3~"}},
      {"Ins", {"[2~"}},
      {"Alt+e", {"e"}},
      {"F5 in tre pezzi", {"[15", "~"}},
  };
  const std::string menu = comeSulTerminale(kPulisci + kMenu);
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.premi("\x1b");
    for (const char* pezzo : caso.pezzi) {
      std::this_thread::sleep_for(milliseconds(60));
      s.digita(pezzo);
    }
    // Past the half second a key may take, the next key is a new one.
    s.lasciaPassare(600);
    s.premi("x");
    s.attendiAttesaTasto();
    // The Esc drew the menu again, "x" once more: no notice, no exit.
    EXPECT_EQ(s.uscita(), kIncollaSi + menu + comeSulTerminale(kDomande) + menu + menu);
    s.premi("e");
    EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  }
}

TEST(Canali, UnEscDaSoloChiudeLaPausaSubito) {
  Sessione s;
  // The fastest of three pauses: a busy machine can only add to the wait.
  auto migliore = std::chrono::steady_clock::duration::max();
  for (int prova = 0; prova < 3; ++prova) {
    s.premi("2");
    s.attendi("Aggiungere prima il manager!!\n");
    s.premi("\x1b");
    const auto premuto = std::chrono::steady_clock::now();
    s.attendi(kPulisci + kMenu);
    s.attendiAttesaTasto();
    migliore = std::min(migliore, std::chrono::steady_clock::now() - premuto);
    // Past the half second in which the rest of a key may still come.
    s.lasciaPassare(600);
  }
  EXPECT_LT(migliore, milliseconds(100));
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
}

TEST(Canali, UnaParolaLunghissimaNonCostaMemoria) {
  // A word longer than the memory the program may take: read, refused once
  // or converted exactly, and never kept.
  constexpr std::size_t kLunghezza = 96 << 20;
  const struct {
    const char* nome;
    std::string prima;  // the words before the long one
    char riempimento;
    std::string dopo;  // the long word's end, and the words after it
    int rifiuti;
    const char* stipendio;
  } casi[] = {
      {"testo", "", 'A', " Anna Bianchi 50 Direzione 3000 Quadro\n", 1, "3000"},
      {"cifre", "Anna Bianchi ", '0', "50 Direzione 3000 Quadro\n", 0, "3000"},
      {"cifre e punti", "Anna Bianchi 50 Direzione ", '0', "3000.5 Quadro\n", 0, "3000.5"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const FileTemporaneo parole;
    {
      std::string testo = caso.prima;
      testo.append(kLunghezza, caso.riempimento);
      parole.scrivi(testo + caso.dopo);
    }
    Sessione::Opzioni opzioni;
    opzioni.ingresso = parole.nome();
#if !defined(__SANITIZE_ADDRESS__) && !defined(PERSONALE_EMULATORE)
    // Sanitizers and emulators reserve far more address space of their own.
    opzioni.limiteMemoria = 64 << 20;
#endif
    opzioni.attesaMassimaMs = 60000;
    Sessione s(opzioni);
    s.premi("1");
    mostraConfrontaEsci(
        s, managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", caso.stipendio),
                           "Quadro"));
    const std::string& uscita = s.uscita();
    int rifiuti = 0;
    for (auto i = uscita.find("Riprova!!"); i != std::string::npos;
         i = uscita.find("Riprova!!", i + 1)) {
      ++rifiuti;
    }
    EXPECT_EQ(rifiuti, caso.rifiuti);
  }
}

TEST(Canali, LaDomandaSiVedePrimaDiAttendereLeParoleDiUnaPipe) {
  int tubo[2] = {-1, -1};
  ASSERT_EQ(tuboSenzaEredi(tubo), 0);  // the program gets the reading end alone
  Sessione::Opzioni opzioni;
  opzioni.ingressoDallaPipe = tubo[0];
  Sessione s(opzioni);
  close(tubo[0]);
  s.premi("1");
  // Nothing is in the pipe yet: the question must be on the screen while
  // the program waits for its words.
  s.attendi("\tnome : ");
  const std::string parole = "Anna Bianchi 50 Direzione 3000 Quadro\n";
  ASSERT_EQ(write(tubo[1], parole.data(), parole.size()), static_cast<ssize_t>(parole.size()));
  close(tubo[1]);
  mostraConfrontaEsci(
      s, managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000"), "Quadro"));
}

TEST(Canali, UnUscitaCheCessaSiScopreAllaDomandaSeguente) {
  int pipe_[2] = {-1, -1};
  ASSERT_EQ(tuboSenzaEredi(pipe_), 0);  // the program gets the writing end alone
  Sessione::Opzioni opzioni;
  opzioni.uscitaNellaPipe = pipe_[1];
  Sessione s(opzioni);
  close(pipe_[1]);
  // The first menu is read, then its reader goes away.
  std::string letto;
  char blocco[512];
  while (letto.find("e - esci\n") == std::string::npos) {
    const ssize_t n = read(pipe_[0], blocco, sizeof blocco);
    ASSERT_GT(n, 0);
    letto.append(blocco, static_cast<std::size_t>(n));
  }
  close(pipe_[0]);
  s.premi("1");
  // The first question cannot be shown: the run ends there, with nothing
  // typed, as a failure, and the terminal as found.
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 1)) << stato;
  EXPECT_NE(s.uscita().find(comeSulTerminale("\n\tpersonale: impossibile scrivere l'uscita!!\n")),
            std::string::npos);
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

TEST(Canali, UnUscitaCheNonSiPuoScrivereEUnFallimento) {
  int pipeSenzaLettore[2] = {-1, -1};
  ASSERT_EQ(pipe(pipeSenzaLettore), 0);
  close(pipeSenzaLettore[0]);
  struct Caso {
    const char* nome;
    Sessione::Opzioni opzioni;
  };
  Caso casi[] = {{"disco pieno", {}}, {"uscita chiusa", {}}, {"pipe senza lettore", {}}};
  casi[0].opzioni.uscita = "/dev/full";
  casi[1].opzioni.senzaUscita = true;
  casi[2].opzioni.uscitaNellaPipe = pipeSenzaLettore[1];
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s(caso.opzioni);
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 1)) << stato;
    EXPECT_EQ(s.uscita(), comeSulTerminale("\n\tpersonale: impossibile scrivere l'uscita!!\n"));
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
  }
  close(pipeSenzaLettore[1]);
}

// Words from a file, or from a standard input closed at start, reach the
// display exactly as these bytes: never from the keyboard, never driving
// the terminal.
TEST(Canali, LeParoleDaUnFileODaUnIngressoChiuso) {
  const struct {
    const char* nome;
    std::optional<std::string> file;  // nothing: standard input closed
    std::string mostrato;
  } casi[] = {
      {"un ingresso chiuso, come un file vuoto", std::nullopt,
       managerMostrato(datiMostrati("", "", "0", "", "0"), "")},
      {"byte di controllo, mostrati e non eseguiti",
       "A\x1b[?25lB Bianchi 50 \x1b]0;titolo\x07 3000 Quadro\n",
       managerMostrato(datiMostrati("A^[[?25lB", "Bianchi", "50", "^[]0;titolo^G", "3000"),
                       "Quadro")},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const FileTemporaneo parole;
    Sessione::Opzioni opzioni;
    if (caso.file) {
      parole.scrivi(*caso.file);
      opzioni.ingresso = parole.nome();
    } else {
      opzioni.senzaIngresso = true;
    }
    Sessione s(opzioni);
    s.premi("1");
    s.premi("3");
    s.attendi(caso.mostrato);
    s.attendiAttesaTasto();
    EXPECT_EQ(s.dopoLUltimoTasto(), comeSulTerminale(kPulisci + caso.mostrato));
    s.premi(" ");
    s.premi("e");
    EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  }
}

TEST(Canali, OltreMilleDescrittoriEreditatiIlTerminaleFunziona) {
  constexpr int kEreditati = 1100;
  rlimit aperti{};
  getrlimit(RLIMIT_NOFILE, &aperti);
  if (aperti.rlim_max != RLIM_INFINITY && aperti.rlim_max < kEreditati + 64) {
    GTEST_SKIP() << "this system allows " << aperti.rlim_max << " open descriptors at most";
  }
  Sessione::Opzioni opzioni;
  opzioni.descrittoriEreditati = kEreditati;
  Sessione s(opzioni);
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("Anna Bianchi 50 Direzione 3000 Quadro\r");
  mostraConfrontaEsci(s, managerMostrato(kAnna, "Quadro"));
}

// The program opens the terminal after putting /dev/null on a closed
// standard error: its messages can never reach the terminal that way.
TEST(Canali, UnErroreStandardChiusoNonRiceveMaiIlTerminale) {
  Sessione::Opzioni opzioni;
  opzioni.senzaErrori = true;
  Sessione s(opzioni);
  s.attendiAttesaTasto();
  std::array<char, 256> dove{};
  const std::string link = "/proc/" + std::to_string(s.processo()) + "/fd/2";
  const ssize_t n = readlink(link.c_str(), dove.data(), dove.size() - 1);
  ASSERT_GT(n, 0) << link;
  EXPECT_EQ(std::string(dove.data(), static_cast<std::size_t>(n)), "/dev/null");
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
}

}  // namespace
