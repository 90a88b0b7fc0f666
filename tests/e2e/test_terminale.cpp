// Keys and the terminal: one key press is one key, and the terminal is
// left as it was found however the run ends.

#include <signal.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "schermo.h"
#include "sessione.h"

namespace {

const std::string kMenuSulTerminale = comeSulTerminale(kPulisci + kMenu);

struct Sequenza {
  const char* nome;
  const char* byte;
};

// What terminals send for keys that must never act as a menu choice,
// though some of their bytes are 1, 2, 3 or e.
const Sequenza kSequenze[] = {
    {"F1 (SS3)", "\x1bOP"},       {"F1 (console Linux)", "\x1b[[A"},
    {"F5", "\x1b[15~"},           {"F12", "\x1b[24~"},
    {"Canc", "\x1b[3~"},          {"Ins", "\x1b[2~"},
    {"Home", "\x1b[1~"},          {"Fine", "\x1b[4~"},
    {"Home (xterm)", "\x1b[H"},   {"Pag giu'", "\x1b[6~"},
    {"freccia su", "\x1b[A"},     {"freccia su (SS3)", "\x1bOA"},
    {"Ctrl+destra", "\x1b[1;5C"}, {"Alt+1", "\0331"},
    {"Alt+e", "\033e"},           {"e accentata", "\xc3\xa8"},
    {"euro", "\xe2\x82\xac"},     {"Ctrl-S, non flusso", "\x13"},
    {"Ctrl-Q", "\x11"},           {"Esc", "\x1b"},
};

TEST(Tasti, UnaSequenzaEUnTastoSoloAlMenuEAllaPausa) {
  struct {
    const char* dove;
    const char* prima;  // the key that leads there
  } const momenti[] = {{"al menu", nullptr}, {"alla pausa dopo un avviso", "2"}};
  for (const auto& momento : momenti) {
    SCOPED_TRACE(momento.dove);
    Sessione s;
    for (const auto& sequenza : kSequenze) {
      SCOPED_TRACE(sequenza.nome);
      if (momento.prima != nullptr) {
        s.premi(momento.prima);
        s.attendiDopoLUltimoTasto("Aggiungere prima il manager!!");
      }
      s.premi(sequenza.byte);
      // Whatever the key, the menu comes back and waits for the next one.
      s.attendiDopoLUltimoTasto(kPulisci + kMenu);
      s.attendiAttesaTasto();
      EXPECT_EQ(s.dopoLUltimoTasto(), kMenuSulTerminale);
    }
    // What follows a lone Esc within half a second would be the rest of its
    // sequence; a person's next key comes later.
    s.lasciaPassare(600);
    s.premi("e");
    EXPECT_EQ(s.attendiFine(), 0);
  }
}

TEST(Terminale, UnSegnaleDuranteLAttesaLasciaIlTerminaleComEra) {
  struct {
    const char* nome;
    int segnale;
    const char* tasto;  // the key that raises it, or none: sent directly
  } const casi[] = {
      {"Ctrl-C", SIGINT, "\x03"},
      {"Ctrl-\\", SIGQUIT, "\x1c"},
      {"SIGTERM", SIGTERM, nullptr},
      {"SIGHUP", SIGHUP, nullptr},
      {"SIGQUIT", SIGQUIT, nullptr},
      {"SIGINT", SIGINT, nullptr},
      {"SIGUSR1", SIGUSR1, nullptr},
      {"SIGUSR2", SIGUSR2, nullptr},
      {"SIGALRM", SIGALRM, nullptr},
      {"SIGXCPU", SIGXCPU, nullptr},
      {"SIGXFSZ", SIGXFSZ, nullptr},
      {"SIGVTALRM", SIGVTALRM, nullptr},
      {"SIGPROF", SIGPROF, nullptr},
      {"SIGTRAP", SIGTRAP, nullptr},
      {"SIGABRT", SIGABRT, nullptr},
      {"SIGBUS", SIGBUS, nullptr},
      {"SIGFPE", SIGFPE, nullptr},
      {"SIGILL", SIGILL, nullptr},
      {"SIGSEGV", SIGSEGV, nullptr},
      {"SIGSYS", SIGSYS, nullptr},
#ifdef SIGRTMAX
      // The same number with every C library, unlike SIGRTMIN.
      {"SIGRTMAX", SIGRTMAX, nullptr},
#endif
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione s;
    s.attendiAttesaTasto();
    EXPECT_TRUE(s.attendeTasto());
    if (caso.tasto != nullptr) {
      s.digita(caso.tasto);
    } else {
      s.segnala(caso.segnale);
    }
    EXPECT_TRUE(uccisoDa(s.attendiFine(), caso.segnale));
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
    EXPECT_TRUE(incollaSpento(s.uscita()));
  }
}

TEST(Terminale, UnSegnaleIgnoratoOSenzaEffettoNonFermaIlProgramma) {
  const struct {
    int segnale;
    bool ignoratoAllAvvio;
  } casi[] = {
      {SIGUSR1, true},
      {SIGPIPE, true},
      {SIGALRM, true},
      // A write to a pipe without reader is reported as a failed write, so
      // the signal itself ends nothing.
      {SIGPIPE, false},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(std::to_string(caso.segnale) + (caso.ignoratoAllAvvio ? " ignorato" : ""));
    Sessione::Opzioni opzioni;
    if (caso.ignoratoAllAvvio) {
      opzioni.ignorati = {caso.segnale};
    }
    Sessione s(opzioni);
    s.attendiAttesaTasto();
    s.segnala(caso.segnale);
    s.premi("e");
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
  }
}

TEST(Terminale, FermatoERipresoRestituisceUnTerminaleNormaleEPoiPrendeTastiSingoli) {
  const struct {
    const char* nome;
    const char* tasto;  // the key that stops it, or none: SIGSTOP
  } casi[] = {
      {"Ctrl-Z", "\x1a"},
      // As a debugger or kill -STOP does: no handler runs, and the shell
      // puts line mode back while the program is stopped.
      {"SIGSTOP", nullptr},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Sessione::Opzioni opzioni;
    opzioni.comeLavoro = true;
    Sessione s(opzioni);
    if (caso.tasto != nullptr) {
      s.premi(caso.tasto);
    } else {
      s.attendiAttesaTasto();
      s.segnala(SIGSTOP);
    }
    s.attendiSospensione();
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
    if (caso.tasto != nullptr) {
      EXPECT_TRUE(incollaSpento(s.uscita()));
    }
    // Meanwhile the user changes a setting (stty erase ^H): from now on
    // those are the terminal's own settings, to be found again at the end.
    termios cambiate = s.impostazioni();
    cambiate.c_cc[VERASE] = '\b';
    s.imposta(cambiate);
    const std::size_t primaDellaRipresa = s.uscita().size();
    s.riprendi();
    s.premiQuandoAttende("1");  // the wait goes on, in single-key mode: no Enter
    EXPECT_EQ(s.uscita().substr(primaDellaRipresa, kIncollaSi.size()), kIncollaSi);
    s.attendi("\tnome : ");
    s.digita("Anna Bianchi 50 Direzione 3000.5 Quadro\r");
    s.premi("e");
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), cambiate));
  }
}

TEST(Terminale, AvviatoInSecondoPianoSiFermaFinoAlPrimoPiano) {
  Sessione::Opzioni opzioni;
  opzioni.comeLavoro = true;
  opzioni.inSecondoPiano = true;
  Sessione s(opzioni);
  // It stops until the shell brings it to the foreground, without writing
  // anything over the shell's lines and without reading the settings the
  // shell has meanwhile; then the menu at once.
  s.attendiSospensione();
  EXPECT_EQ(s.uscita(), "");
  s.riprendi();
  s.attendi(kMenu);
  s.premiQuandoAttende("1");
  s.attendi("\tnome : ");
  s.digita("Anna Bianchi 50 Direzione 3000.5 Quadro\r");
  s.premi("3");
  s.attendi("gruppo : 0\n");
  // What was typed was shown as it was typed, and stored.
  EXPECT_NE(s.uscita().find(comeSulTerminale("\tnome : Anna Bianchi 50 Direzione 3000.5 Quadro\n")),
            std::string::npos)
      << s.uscita();
  EXPECT_NE(s.schermo().find(espandi(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5"))),
            std::string::npos)
      << s.schermo();
  s.premi("x");
  s.premi("e");
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

// With SIGTTOU blocked, not ignored, the system lets a background job use
// the terminal, and so does the program: it draws at once, and stops only
// when it would read.
TEST(Terminale, AvviatoInSecondoPianoConSIGTTOUBloccatoDisegnaSubito) {
  Sessione::Opzioni opzioni;
  opzioni.comeLavoro = true;
  opzioni.inSecondoPiano = true;
  opzioni.bloccati = {SIGTTOU};
  Sessione s(opzioni);
  s.attendi(kPulisci + kMenu);
  s.digita("x");
  s.attendiSospensione();
  s.riprendi();
  s.premiQuandoAttende("e");
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

// In an interactive bash that lets background jobs write (stty -tostop,
// the usual setting): Ctrl-Z while the program writes a long answer on a
// terminal slow to take it, then bg. Nothing of the answer follows the
// shell's lines: the program drops what it had still to write and stops
// again as it would touch the terminal, until fg.
TEST(Terminale, FermatoMentreScriveEContinuatoInSecondoPianoNonScriveSullaShell) {
  if (const std::string motivo = motivoSeNonFunziona({"bash", "-c", "exec \"$0\""});
      !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  Sessione::Opzioni opzioni;
  opzioni.prefisso = {};
  opzioni.programma = "bash";
  opzioni.argomenti = {"--norc", "--noprofile", "-i"};
  // A megabyte's echo, twice, on a pseudo-terminal: under a sanitizer or an
  // emulator that takes a while.
  opzioni.attesaMassimaMs = 60000;
  Sessione s(opzioni);
  // The prompt is spelt so that the command that sets it does not show it.
  const std::string prompt = "pronto> ";
  s.digita("stty -tostop; set -b; PS1=pron'to> '\r");
  s.attendi(prompt);
  std::string comando;
  for (const std::string& parola : prefissoDaProvare()) {
    comando += parola + " ";
  }
  s.digita(comando + programmaDaProvare() + "\r");
  s.attendi(kPulisci + kMenu);
  // Pasted at the menu, answered at the first question: its echo is a
  // megabyte the terminal takes only as the test reads it.
  const std::string risposta(1 << 20, 'Q');
  s.digita(incollato(risposta + "\r"));
  // A key is a choice once the paste's burst is over, as a person's is.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  s.premiQuandoAttende("1");
  s.attendi("\tnome : QQQQ");
  s.digita("\x1a");
  s.attendi("Stopped");
  s.attendi(prompt);
  const std::size_t primaDelBg = s.uscita().size();
  s.digita("bg\r");
  s.attendi("&");
  s.attendi("Stopped");
  EXPECT_EQ(s.uscita().find("QQQQ", primaDelBg), std::string::npos)
      << s.uscita().substr(primaDelBg, 2000);
  s.digita("fg\r");
  // Back in the foreground it goes on: the answer, too long, is asked again.
  s.attendi("Riprova!!\n\tnome : ");
  s.premiQuandoAttende("\x03");
  s.attendi(prompt);
  s.digita("exit\r");
  s.attendiFine();
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

// Ctrl-Z, then bg, in a shell that lets background jobs write (stty
// -tostop, the usual setting): the program writes nothing over the shell,
// stops again as it would touch the terminal, and fg shows its screen at
// once, the answer being typed included.
TEST(Terminale, ContinuatoInSecondoPianoNonScriveNullaFinoAlPrimoPiano) {
  Sessione::Opzioni opzioni;
  opzioni.comeLavoro = true;
  Sessione s(opzioni);
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("Anna");
  s.attendi("Anna");
  s.premiQuandoAttende("\x1a");
  s.attendiSospensione();
  const std::size_t fermato = s.uscita().size();
  s.continuaInSecondoPiano();
  s.attendiSospensione();
  EXPECT_EQ(s.uscita().substr(fermato), "");
  s.riprendi();
  s.attendi(kPulisci + kMenu + "\n\tInserimento dati personali : \n\n\tnome : Anna");
  s.digita(" Bianchi 50 Direzione 3000.5 Quadro\r");
  mostraConfrontaEsci(
      s,
      managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5"), "Quadro", {}));
}

TEST(Terminale, SenzaMemoriaFinisceConUnErroreELasciaIlTerminaleComEra) {
#if defined(__SANITIZE_ADDRESS__) || defined(PERSONALE_EMULATORE)
  GTEST_SKIP() << "the sanitizer or emulator reserves more address space than the limit";
#else
  const struct {
    const char* nome;
    std::vector<int> ignorati;
  } casi[] = {
      {"come si avvia di solito", {}},
      // As some job runners start their jobs: abort() still ends it.
      {"con SIGABRT ignorato dall'avvio", {SIGABRT}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    // Pasted words are kept for the next questions: a paste larger than the
    // memory the program may take exhausts it.
    Sessione::Opzioni opzioni;
    opzioni.limiteMemoria = 16 << 20;
    opzioni.attesaMassimaMs = 60000;
    opzioni.ignorati = caso.ignorati;
    Sessione s(opzioni);
    s.attendiAttesaTasto();
    std::string riga(1 << 20, 'x');
    riga += '\r';
    std::string tanto;
    for (int i = 0; i < 32; ++i) {
      tanto += riga;
    }
    s.digitaAPezzi(incollato(tanto), 1 << 16, 0);
    const int stato = s.attendiFine();
    EXPECT_TRUE(WIFSIGNALED(stato) || (WIFEXITED(stato) && WEXITSTATUS(stato) != 0)) << stato;
    EXPECT_NE(s.uscita().find("bad_alloc"), std::string::npos) << s.uscita();
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
  }
#endif
}

TEST(Terminale, SeIlTerminaleSparisceIlProgrammaFinisce) {
  {
    // The hangup signal ends it, or, when a read sees the hangup first,
    // the program ends by itself with status 1.
    SCOPED_TRACE("con il segnale di hangup");
    Sessione s;
    s.attendiAttesaTasto();
    s.chiudiTerminale();
    const int stato = s.attendiFine();
    EXPECT_TRUE(uccisoDa(stato, SIGHUP) || uscitoCon(stato, 1)) << stato;
  }
  {
    SCOPED_TRACE("con l'hangup ignorato, come sotto nohup");
    Sessione::Opzioni opzioni;
    opzioni.ignoraHangup = true;
    Sessione s(opzioni);
    s.attendiAttesaTasto();
    s.chiudiTerminale();
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 1)) << stato;
  }
}

// Stopped and continued with nobody touching the terminal: the settings
// the program finds then are its own, which must not be taken for those
// to put back.
TEST(Terminale, FermatoERipresoSenzaCheNessunoLoTocchiLasciaIlTerminaleComEra) {
  Sessione s;
  s.attendiAttesaTasto();
  s.fermaERiprendi();
  s.premiQuandoAttende("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

// A terminal that lays letters out as grapheme clusters when asked to
// (mode 2027, reset and settable): the program sets the mode while it holds
// the terminal, resets it when Ctrl-Z gives the terminal back and at the
// end, and sets it again after fg. A terminal where it is set already has
// it left alone.
TEST(Terminale, IlModoDeiGrafemiSiTieneSoloMentreIlProgrammaHaIlTerminale) {
  const std::string si = "\x1b[?2027h";
  const std::string no = "\x1b[?2027l";
  for (const bool impostabile : {true, false}) {
    SCOPED_TRACE(impostabile ? "da impostare" : "gia' impostato");
    Sessione::Opzioni opzioni;
    opzioni.comeLavoro = true;
    Sessione s(opzioni);
    s.attendi(kDomande);
    // The terminal's answer, and a key that comes after it.
    s.digita(impostabile ? "\x1b[?2027;2$y" : "\x1b[?2027;1$y");
    s.premiQuandoAttende("x");
    s.attendi(kPulisci + kMenu);
    s.digita("\x1a");
    s.attendiSospensione();
    const std::string fermato = s.uscita();
    EXPECT_EQ(fermato.find(si) != std::string::npos, impostabile);
    EXPECT_EQ(fermato.ends_with(no), impostabile) << fermato.substr(fermato.size() - 20);
    s.riprendi();
    s.premiQuandoAttende("e");
    EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
    const std::string dopo = s.uscita().substr(fermato.size());
    EXPECT_EQ(dopo.find(si) != std::string::npos, impostabile);
    EXPECT_EQ(dopo.ends_with(no), impostabile);
    EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
  }
}

// The terminal answers the program's questions late (a slow link), after
// e has ended the run: the program waits for them, so that they never
// reach the shell, which reads only what is typed after.
TEST(Terminale, LeRisposteInRitardoNonArrivanoAllaShell) {
  Sessione s;
  s.attendi(kDomande);
  s.digita("e");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  s.digita("\x1b[?2027;0$y\x1b[24;9R");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  EXPECT_EQ(s.nonLetti(), 0U);
}

}  // namespace
