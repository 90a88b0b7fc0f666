// What the program asks of the system, seen through strace: each menu
// screen reaches the terminal in a single write, and no process is ever
// started.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "sessione.h"

namespace {

const std::vector<std::string> kStrace = {"strace", "-qq", "-o", "/dev/null"};

// Takes off the process id that strace puts before each call when it
// follows children: "1234 write(...", "7     write(...", "[pid  7] write(...".
std::string soloLaChiamata(const std::string& riga) {
  static const std::regex pid(R"(^\s*(\[pid\s+\d+\]|\d+)?\s*)");
  return std::regex_replace(riga, pid, "", std::regex_constants::format_first_only);
}

// The calls made while `usa` drives the program; it presses each key once
// the program has shown what the one before it did.
std::vector<std::string> chiamate(const std::function<void(Sessione&)>& usa) {
  const FileTemporaneo registro;
  Sessione::Opzioni opzioni;
  opzioni.prefisso = {"strace",      "-f",           "-qq",
                      "-s",          "4096",         "-e",
                      "signal=none", "-e",           "trace=write,execve,fork,vfork,clone,clone3",
                      "-o",          registro.nome()};
  {
    Sessione s(opzioni);
    usa(s);
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
  }
  std::vector<std::string> righe = registro.righe();
  for (auto& riga : righe) {
    riga = soloLaChiamata(riga);
  }
  return righe;
}

TEST(Chiamate, IlNumeroDelProcessoSiTogliePerFormatoNonPerLarghezza) {
  const std::string chiamata = "write(1, \"x\", 1) = 1";
  for (const char* prima :
       {"", "7     ", "123   ", "98765 ", "4194303 ", "[pid     7] ", "  42 "}) {
    EXPECT_EQ(soloLaChiamata(prima + chiamata), chiamata) << '"' << prima << '"';
  }
}

TEST(Chiamate, UnaScritturaPerMenuENessunProcesso) {
  if (const std::string motivo = motivoSeNonFunziona(kStrace); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  // Three menus: at the start, after x, and after a notice and its pause.
  const struct {
    const char* tasto;
    std::string dopo;  // what it makes the program print
  } passi[] = {
      {"x", kPulisci + kMenu}, {"2", "Aggiungere prima il manager!!"}, {"x", kPulisci + kMenu}};
  const auto righe = chiamate([&](Sessione& s) {
    s.attendi(kPulisci + kMenu);
    for (const auto& passo : passi) {
      s.premi(passo.tasto);
      s.attendiDopoLUltimoTasto(passo.dopo);
    }
    s.premi("e");
  });
  const std::string menuIntero = "= " + std::to_string(kPulisci.size() + kMenu.size());
  int menu = 0;
  int processi = 0;
  for (const auto& riga : righe) {
    if (riga.rfind("write(1, \"\\33[H\\33[2J", 0) == 0) {
      ++menu;
      EXPECT_EQ(riga.substr(riga.size() - menuIntero.size()), menuIntero) << riga;
    } else if (riga.rfind("write(", 0) != 0) {
      ++processi;  // execve, fork, vfork or clone
    }
  }
  EXPECT_EQ(menu, 3);
  EXPECT_EQ(processi, 1) << "only the execve that starts the program";
}

TEST(Chiamate, OgniTastoDiUnaParolaSiVedeInUnaScrittura) {
  if (const std::string motivo = motivoSeNonFunziona(kStrace); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  // Six keys at the first question, one by one, each once the one before it
  // is seen on the screen, then the other answers typed at once: seven
  // writes to the terminal, besides the two that switch paste marking on
  // and off and the one that asks the terminal how it draws.
  const std::string domanda = kMenu + "\n\tInserimento dati personali : \n\n\tnome : ";
  const struct {
    const char* tasto;
    std::string schermo;  // once its echo is written
    std::size_t colonna;  // of the cursor then
  } passi[] = {
      {"A", domanda + "A", 16},    {"n", domanda + "An", 17},
      {"a", domanda + "Ana", 18},  {"\x1b[D", domanda + "Ana", 17},
      {"n", domanda + "Anna", 18}, {"\r", domanda + "Anna\n\tcognome : ", 18},
  };
  const auto righe = chiamate([&](Sessione& s) {
    s.premi("1");
    s.attendiSchermo(domanda, 15);
    for (const auto& passo : passi) {
      s.premi(passo.tasto);
      s.attendiSchermo(passo.schermo, passo.colonna);
    }
    s.premi("Bianchi 50 Direzione 3000 Quadro\r");
    s.attendiDopoLUltimoTasto(kPulisci + kMenu);
    s.premi("e");
  });
  int eco = 0;
  int modo = 0;
  int domande = 0;
  for (const auto& riga : righe) {
    if (riga.rfind("write(", 0) != 0 || riga.rfind("write(1,", 0) == 0) {
      continue;
    }
    if (riga.find("\\33[?2004") != std::string::npos) {
      ++modo;
    } else if (riga.find("\\33[?2027$p") != std::string::npos) {
      ++domande;
    } else {
      ++eco;
    }
  }
  EXPECT_EQ(eco, 7);
  EXPECT_EQ(modo, 2);
  EXPECT_EQ(domande, 1);
}

// A stop that falls between the wait for a key and its read, which strace
// makes last a second by holding every read back that long: Ctrl-Z flushes
// the key the wait saw, and the read finds nothing. Continued, the program
// takes the terminal again and draws its screen at once, instead of
// waiting in a read that the shell's settings hold until Enter.
TEST(Chiamate, UnoStopFraLAttesaELaLetturaRiprendeIlTerminale) {
  const std::vector<std::string> ritardo = {
      "strace",     "-DD",       "-qq",
      "-o",         "/dev/null", "-e",
      "trace=read", "-e",        "inject=read:delay_enter=1000000"};
  if (const std::string motivo = motivoSeNonFunziona(ritardo); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  Sessione::Opzioni opzioni;
  opzioni.prefisso = ritardo;
  opzioni.comeLavoro = true;
  // Every read of the program takes a second.
  opzioni.attesaMassimaMs = 30000;
  Sessione s(opzioni);
  s.attendi(kPulisci + kMenu);
  s.premiQuandoAttende("x");
  // Well inside the second the read is held back for.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  s.digita("\x1a");
  s.attendiSospensione();
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
  const std::size_t fermato = s.uscita().size();
  s.riprendi();
  s.attendi(kIncollaSi + kPulisci + kMenu);
  EXPECT_EQ(s.uscita().substr(fermato, kIncollaSi.size()), kIncollaSi);
  s.premiQuandoAttende("e");
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 0)) << stato;
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

}  // namespace
