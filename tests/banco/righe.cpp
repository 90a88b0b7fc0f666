// How long the line editor takes, and how much it writes, for a long line:
// a paste of MEGABYTE megabytes handed over 4 KB at a time (as xterm and
// tmux hand a long paste over), at the line's end, after one Left, and at
// Home; then keys typed one by one at the start, in the middle and at the
// end of a line that long, each shown before the next. The editor is the
// program's own, on a terminal of 80 x 24; what it writes is counted, not
// drawn. Not a test: it prints the figures and judges nothing. A paste's
// time and bytes should grow in line with its size, wherever it goes; a
// key's should not grow at all, and a key should write a screenful at most
// (80 x 24 cells, and the moves between them).
//
// Usage: banco_righe [MEGABYTE ...]   (default 1 2 4 8)

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "terminale/schermo/editore.h"
#include "terminale/tastiera/tasto.h"

namespace {

using terminale::EditorDiLinea;

constexpr std::size_t kPezzo = 4096;
constexpr terminale::Misura kSchermo{80, 24};

double secondiDiProcessore() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Text as a paste brings it: words of letters.
std::string testo(std::size_t byte) {
  std::string t;
  t.reserve(byte);
  while (t.size() < byte) {
    t += "parola ";
  }
  t.resize(byte);
  return t;
}

void premi(EditorDiLinea& editor, std::string_view sequenza, std::string& schermo) {
  static_cast<void>(editor.premi(tasto::decodifica(sequenza), schermo));
  editor.aggiorna(schermo);
}

// Pastes `incollato` piece by piece, each shown before the next; the bytes
// written are added to `scritti`.
void incolla(EditorDiLinea& editor, std::string_view incollato, std::size_t& scritti) {
  std::string schermo;
  for (std::size_t da = 0; da < incollato.size(); da += kPezzo) {
    editor.incolla(incollato.substr(da, kPezzo));
    editor.aggiorna(schermo);
    scritti += schermo.size();
    schermo.clear();
  }
}

struct Misure {
  double secondi;
  std::size_t scritti;
};

// A paste of `byte` bytes after `prima` (keys pressed on a line "z").
Misure incollaDopo(std::size_t byte, const std::vector<std::string_view>& prima) {
  const std::string incollato = testo(byte);
  EditorDiLinea editor;
  std::string schermo;
  editor.inizia("\tnome : ", kSchermo, schermo);
  premi(editor, "z", schermo);
  for (const std::string_view tasto : prima) {
    premi(editor, tasto, schermo);
  }
  Misure misure{secondiDiProcessore(), 0};
  incolla(editor, incollato, misure.scritti);
  misure.secondi = secondiDiProcessore() - misure.secondi;
  return misure;
}

// Keys typed where `dove` leaves the cursor on a line of `byte` bytes: per
// key, the mean time and the most bytes written.
Misure tastiSu(std::size_t byte, std::string_view dove) {
  constexpr int kTasti = 200;
  const std::string meta = testo(byte / 2);
  EditorDiLinea editor;
  std::string schermo;
  editor.inizia("\tnome : ", kSchermo, schermo);
  std::size_t scritti = 0;
  // The second half pasted before the first: the cursor stands in the
  // middle.
  incolla(editor, meta, scritti);
  premi(editor, "\x01", schermo);
  incolla(editor, meta, scritti);
  if (!dove.empty()) {
    premi(editor, dove, schermo);
  }
  schermo.clear();
  Misure misure{secondiDiProcessore(), 0};
  for (int k = 0; k < kTasti; ++k) {
    premi(editor, "k", schermo);
    misure.scritti = std::max(misure.scritti, schermo.size());
    schermo.clear();
  }
  misure.secondi = (secondiDiProcessore() - misure.secondi) / kTasti;
  return misure;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::size_t> megabyte;
  for (int i = 1; i < argc; ++i) {
    megabyte.push_back(static_cast<std::size_t>(std::strtoul(argv[i], nullptr, 10)));
  }
  if (megabyte.empty()) {
    megabyte = {1, 2, 4, 8};
  }
  const struct {
    const char* nome;
    std::vector<std::string_view> prima;
  } dove[] = {
      {"alla fine", {}},
      {"dopo una freccia a sinistra", {tasto::kSinistra}},
      {"a Home", {tasto::kInizio}},
  };
  std::printf("%-32s %4s %11s %12s\n", "incollato a 4 KB", "MB", "CPU s", "scritti MB");
  for (const auto& d : dove) {
    for (const std::size_t mb : megabyte) {
      const Misure m = incollaDopo(mb << 20, d.prima);
      std::printf("%-32s %4zu %11.3f %12.2f\n", d.nome, mb, m.secondi,
                  static_cast<double>(m.scritti) / (1 << 20));
      std::fflush(stdout);
    }
  }
  std::printf("\n%-32s %4s %11s %12s\n", "un tasto su una riga lunga", "MB", "CPU ms", "scritti");
  const struct {
    const char* nome;
    std::string_view tasto;
  } tasti[] = {{"all'inizio", "\x01"}, {"a meta'", ""}, {"alla fine", "\x05"}};
  for (const auto& t : tasti) {
    for (const std::size_t mb : megabyte) {
      const Misure m = tastiSu(mb << 20, t.tasto);
      std::printf("%-32s %4zu %11.3f %12zu\n", t.nome, mb, m.secondi * 1000, m.scritti);
      std::fflush(stdout);
    }
  }
  return 0;
}
