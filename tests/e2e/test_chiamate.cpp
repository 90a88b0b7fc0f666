// What the program asks of the system, seen through strace: each menu
// screen reaches the terminal in a single write, and no process is ever
// started.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sessione.h"

namespace {

std::vector<std::string> chiamate(const std::vector<std::string>& tasti) {
  char file[] = "/tmp/personale-straceXXXXXX";
  const int fd = mkstemp(file);
  close(fd);
  Sessione::Opzioni opzioni;
  opzioni.prefisso = {"strace",      "-f",   "-qq",
                      "-s",          "4096", "-e",
                      "signal=none", "-e",   "trace=write,execve,fork,vfork,clone,clone3",
                      "-o",          file};
  {
    Sessione s(opzioni);
    for (const auto& tasto : tasti) {
      s.premi(tasto);
    }
    const int stato = s.attendiFine();
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
  }
  std::vector<std::string> righe;
  std::ifstream registro(file);
  for (std::string riga; std::getline(registro, riga);) {
    righe.push_back(riga.substr(riga.find(' ') + 1));  // drop the pid
  }
  std::remove(file);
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
