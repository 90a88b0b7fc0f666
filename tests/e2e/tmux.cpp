// A program in a tmux pane, for the end-to-end tests.

#include "tmux.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

namespace {

std::atomic<int> numeri{0};

}  // namespace

std::string Tmux::motivoSeManca() {
  return esegui({"tmux", "-V"}, "/dev/null") ? "" : "tmux not found (Debian tmux)";
}

Tmux::Tmux(std::size_t colonne, std::size_t righe, const std::vector<std::string>& comando)
    : TerminaleReale("tmux") {
  // The process id plus a per-process count, e.g. "personale-prove-4242-3", gives each harness its
  // own tmux server, so sessions named "t" never collide.
  socket = "personale-prove-" + std::to_string(getpid()) + "-" + std::to_string(++numeri);
  const std::string via = file("via");
  std::string riga;
  for (const auto& parola : comando) {
    // Each word is quoted for the shell, and the words are joined by spaces into one command line
    // for the pane.
    riga += citato(parola) + " ";
  }
  // The program starts once its output is recorded; the pane stays after
  // it ends, its status kept.
  tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(colonne), "-y", std::to_string(righe),
        "while [ ! -e " + citato(via) + " ]; do sleep 0.01; done; " + riga + "; echo $? > " +
            citato(fileEsito()) + "; sleep 600"});
  tmux({"pipe-pane", "-t", "t", "cat > " + citato(registro())});
  // Creating "via" ends the pane's waiting loop, which is why it comes only after pipe-pane is
  // set.
  std::ofstream(via).close();
}

Tmux::~Tmux() { static_cast<void>(esegui({"tmux", "-L", socket, "kill-server"}, "/dev/null")); }

std::string Tmux::tmux(const std::vector<std::string>& argomenti) const {
  std::vector<std::string> parole = {"tmux", "-L", socket, "-f", "/dev/null"};
  parole.insert(parole.end(), argomenti.begin(), argomenti.end());
  const std::string detto = file("detto");
  // A failed tmux call marks the test failed but does not stop it; whatever tmux printed is still
  // returned.
  if (!esegui(parole, detto)) {
    ADD_FAILURE() << "tmux " << argomenti.front() << " failed";
  }
  return contenuto(detto);
}

void Tmux::digita(std::string_view byte) {
  std::vector<std::string> argomenti = {"send-keys", "-t", "t", "-H"};
  for (const char c : byte) {
    // Each byte becomes two hex digits for send-keys -H, so control and UTF-8 bytes reach the pane
    // raw; '\x03' becomes "03".
    std::array<char, 3> esadecimale{};
    std::snprintf(esadecimale.data(), esadecimale.size(), "%02x",
                  static_cast<unsigned>(static_cast<unsigned char>(c)));
    argomenti.emplace_back(esadecimale.data());
  }
  tmux(argomenti);
}

void Tmux::incolla(std::string_view testo) {
  const std::string testi = file("incolla");
  // The text goes through a file into a named buffer; -p brackets the paste where the program
  // asked for it, and -d deletes the buffer afterwards.
  std::ofstream(testi, std::ios::binary) << testo;
  tmux({"load-buffer", "-b", "incolla", testi});
  tmux({"paste-buffer", "-b", "incolla", "-p", "-d", "-t", "t"});
}

void Tmux::ridimensiona(std::size_t colonne, std::size_t righe) {
  tmux({"resize-window", "-t", "t", "-x", std::to_string(colonne), "-y", std::to_string(righe)});
}

std::vector<std::string> Tmux::schermo() const {
  return righeDelloSchermo(tmux({"capture-pane", "-p", "-t", "t"}));
}
