// What the program asks of the system, seen through strace: each menu
// screen reaches the terminal in a single write, and no process is ever
// started.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sessione.h"

namespace {

std::vector<std::string> chiamate(const std::vector<std::string>& tasti) {
  const FileTemporaneo registro;
  Sessione::Opzioni opzioni;
  opzioni.prefisso = {"strace",      "-f",           "-qq",
                      "-s",          "4096",         "-e",
                      "signal=none", "-e",           "trace=write,execve,fork,vfork,clone,clone3",
                      "-o",          registro.nome()};
  {
    Sessione s(opzioni);
    for (const auto& tasto : tasti) {
      s.premi(tasto);
    }
    const int stato = s.attendiFine();
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
  }
  std::vector<std::string> righe = registro.righe();
  for (auto& riga : righe) {
    riga.erase(0, riga.find(' ') + 1);  // drop the pid
  }
  return righe;
}

TEST(Chiamate, UnaScritturaPerMenuENessunProcesso) {
  // Three menus: at the start, after x, and after a notice and its pause.
  const auto righe = chiamate({"x", "2", "x", "e"});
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

}  // namespace
