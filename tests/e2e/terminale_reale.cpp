// The part that the tmux and xterm harnesses share.

#include "terminale_reale.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

TerminaleReale::TerminaleReale(const std::string& nome) {
  const char* tmp = std::getenv("TMPDIR");
  // TMPDIR counts only when set and non-empty; with "/tmp" and nome "tmux" the template is
  // "/tmp/tmuxXXXXXX", and mkdtemp replaces the six X in the string's own buffer.
  std::string modello =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + nome + "XXXXXX";
  if (mkdtemp(modello.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + modello);
  }
  percorso = modello;
}

TerminaleReale::~TerminaleReale() {
  // The folder holds files alone.
  std::vector<std::string> nomi;
  // Names are gathered first and unlinked only after closedir, so the folder is not changed while
  // readdir walks it.
  if (DIR* dentro = opendir(percorso.c_str()); dentro != nullptr) {
    while (const dirent* voce = readdir(dentro)) {
      if (const std::string nome = voce->d_name; nome != "." && nome != "..") {
        nomi.push_back(nome);
      }
    }
    closedir(dentro);
  }
  for (const auto& nome : nomi) {
    unlink(file(nome).c_str());
  }
  rmdir(percorso.c_str());
}

std::string TerminaleReale::file(const std::string& nome) const { return percorso + "/" + nome; }

std::string TerminaleReale::scritto() const { return contenuto(registro()); }

int TerminaleReale::esito() const {
  // "13\n" gives 13, while "13", still being written, gives -1.
  const std::string testo = contenuto(fileEsito());
  // Whole once the line has ended.
  return testo.empty() || testo.back() != '\n' ? -1 : std::atoi(testo.c_str());
}

bool TerminaleReale::attendi(const std::string& cosa,
                             const std::function<bool()>& condizione) const {
  // A steady clock, so changes to the wall clock neither shorten nor stretch the ten seconds.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is tested before guasto and the limit, so one that already holds returns true
  // even if the terminal has gone; otherwise it is polled every 20 ms.
  while (!condizione()) {
    if (const std::string perche = guasto(); !perche.empty()) {
      ADD_FAILURE() << "waiting for " << cosa << ": " << perche;
      return false;
    }
    if (std::chrono::steady_clock::now() > limite) {
      ADD_FAILURE() << "waited ten seconds for " << cosa;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool TerminaleReale::esegui(const std::vector<std::string>& parole, const std::string& uscita) {
  const pid_t figlio = fork();
  if (figlio == 0) {
    const int nulla = open("/dev/null", O_RDWR);
    // Created with mode 0600 and truncated, so a rerun never shows an earlier command's output.
    const int file = open(uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(nulla, STDIN_FILENO);
    dup2(file, STDOUT_FILENO);
    dup2(nulla, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& parola : parole) {
      // execvp takes non-const pointers; the strings stay alive in parole until the exec.
      argv.push_back(const_cast<char*>(parola.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if exec failed; 127 is the status a shell gives a command it cannot run.
    _exit(127);
  }
  int stato = 0;
  while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
  }
  // If fork failed, figlio is -1, waitpid fails with an error other than EINTR, and figlio > 0
  // makes the result false.
  return figlio > 0 && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

std::string TerminaleReale::contenuto(const std::string& file) {
  // A file that cannot be opened reads as "".
  std::ifstream dentro(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(dentro), std::istreambuf_iterator<char>()};
}

std::string TerminaleReale::citato(const std::string& parola) {
  std::string risultato = "'";
  for (const char c : parola) {
    // it's becomes 'it'\''s': close the quote, an escaped quote, reopen.
    risultato += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return risultato + "'";
}

std::vector<std::string> TerminaleReale::righeDelloSchermo(const std::string& stampato) {
  std::istringstream testo(stampato);
  std::vector<std::string> tutte;
  for (std::string riga; std::getline(testo, riga);) {
    // On an all-blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the whole row is
    // erased.
    riga.erase(riga.find_last_not_of(' ') + 1);
    tutte.push_back(riga);
  }
  while (!tutte.empty() && tutte.back().empty()) {
    tutte.pop_back();
  }
  return tutte;
}
