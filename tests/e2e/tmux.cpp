// A program in a tmux pane, for the end-to-end tests.

#include "tmux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Runs `parole`, its standard output into the file `uscita`, and tells
// whether it ended with status 0. A file, not a pipe: the tmux server that
// a command starts keeps what it inherited open.
bool esegui(const std::vector<std::string>& parole, const std::string& uscita) {
  const pid_t figlio = fork();
  if (figlio == 0) {
    const int nulla = open("/dev/null", O_RDWR);
    const int file = open(uscita.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(nulla, STDIN_FILENO);
    dup2(file, STDOUT_FILENO);
    dup2(nulla, STDERR_FILENO);
    std::vector<char*> argv;
    for (const auto& parola : parole) {
      argv.push_back(const_cast<char*>(parola.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int stato = 0;
  while (waitpid(figlio, &stato, 0) < 0 && errno == EINTR) {
  }
  return figlio > 0 && WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

std::string contenuto(const std::string& file) {
  std::ifstream dentro(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(dentro), std::istreambuf_iterator<char>()};
}

// For sh: the word quoted.
std::string citato(const std::string& parola) {
  std::string risultato = "'";
  for (const char c : parola) {
    risultato += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return risultato + "'";
}

std::atomic<int> numeri{0};

}  // namespace

std::string Tmux::motivoSeManca() {
  return esegui({"tmux", "-V"}, "/dev/null") ? "" : "tmux not found (Debian tmux)";
}

Tmux::Tmux(std::size_t colonne, std::size_t righe, const std::vector<std::string>& comando) {
  socket = "personale-prove-" + std::to_string(getpid()) + "-" + std::to_string(++numeri);
  const char* tmp = std::getenv("TMPDIR");
  std::string modello = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tmuxXXXXXX";
  if (mkdtemp(modello.data()) == nullptr) {
    throw std::runtime_error("mkdtemp");
  }
  cartella = modello;
  registro = cartella + "/uscita";
  const std::string via = cartella + "/via";
  std::string riga;
  for (const auto& parola : comando) {
    riga += citato(parola) + " ";
  }
  // The program starts once its output is recorded; the pane stays after
  // it ends.
  tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(colonne), "-y", std::to_string(righe),
        "while [ ! -e " + citato(via) + " ]; do sleep 0.01; done; " + riga + "; sleep 600"});
  tmux({"pipe-pane", "-t", "t", "cat > " + citato(registro)});
  std::ofstream(via).close();
}

Tmux::~Tmux() {
  static_cast<void>(esegui({"tmux", "-L", socket, "kill-server"}, "/dev/null"));
  for (const char* nome : {"/uscita", "/via", "/incolla", "/detto"}) {
    std::remove((cartella + nome).c_str());
  }
  rmdir(cartella.c_str());
}

std::string Tmux::tmux(const std::vector<std::string>& argomenti) const {
  std::vector<std::string> parole = {"tmux", "-L", socket, "-f", "/dev/null"};
  parole.insert(parole.end(), argomenti.begin(), argomenti.end());
  const std::string detto = cartella + "/detto";
  if (!esegui(parole, detto)) {
    ADD_FAILURE() << "tmux " << argomenti.front() << " failed";
  }
  return contenuto(detto);
}

void Tmux::digita(std::string_view byte) {
  std::vector<std::string> argomenti = {"send-keys", "-t", "t", "-H"};
  for (const char c : byte) {
    std::array<char, 3> esadecimale{};
    std::snprintf(esadecimale.data(), esadecimale.size(), "%02x",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    argomenti.emplace_back(esadecimale.data());
  }
  tmux(argomenti);
}

void Tmux::incolla(std::string_view testo) {
  const std::string file = cartella + "/incolla";
  std::ofstream(file, std::ios::binary) << testo;
  tmux({"load-buffer", "-b", "incolla", file});
  tmux({"paste-buffer", "-b", "incolla", "-p", "-d", "-t", "t"});
}

void Tmux::ridimensiona(std::size_t colonne, std::size_t righe) {
  tmux({"resize-window", "-t", "t", "-x", std::to_string(colonne), "-y", std::to_string(righe)});
}

std::vector<std::string> Tmux::schermo() const {
  std::istringstream catturato(tmux({"capture-pane", "-p", "-t", "t"}));
  std::vector<std::string> righe;
  for (std::string riga; std::getline(catturato, riga);) {
    riga.erase(riga.find_last_not_of(' ') + 1);
    righe.push_back(riga);
  }
  while (!righe.empty() && righe.back().empty()) {
    righe.pop_back();
  }
  return righe;
}

std::string Tmux::scritto() const { return contenuto(registro); }

bool Tmux::attendi(const std::string& cosa, const std::function<bool()>& condizione) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condizione()) {
    if (std::chrono::steady_clock::now() > limite) {
      ADD_FAILURE() << "waited ten seconds for " << cosa;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}
