// A screen model just large enough for the program's output.

#include "schermo.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "attesi.h"

#ifdef PERSONALE_VTERM
#include <vterm.h>

#include <map>

#include "testo/larghezza.h"
#include "testo/utf8.h"
#endif

#ifdef PERSONALE_VTERM
namespace {

// What the terminal sends back to the program (its answers) is kept.
void risponde(const char* byte, std::size_t n, void* risposte) {
  // Appends each answer to the string given as user data, which the constructor sets to `inviate`,
  // so risposte() can hand it over later.
  static_cast<std::string*>(risposte)->append(byte, n);
}

// A row that leaves the screen at its top is counted.
int rigaScorsa(int /*colonne*/, const VTermScreenCell* /*celle*/, void* scorse) {
  // Counts rows scrolled off the top into `scorse`, the counter the constructor passes as user
  // data.
  ++*static_cast<std::size_t*>(scorse);
  return 1;
}

}  // namespace
#endif

Schermo::Schermo(std::size_t colonne_, std::size_t righe_) : colonne(colonne_), righe(righe_) {
#ifdef PERSONALE_VTERM
  vterm = vterm_new(static_cast<int>(righe), static_cast<int>(colonne));
  vterm_set_utf8(vterm, 1);
  vterm_output_set_callback(vterm, risponde, &inviate);
  VTermScreen* schermo = vterm_obtain_screen(vterm);
  // Built once and shared by every Schermo: only the scroll-off callback is set, and each screen
  // passes its own counter as user data.
  static const VTermScreenCallbacks richiami = [] {
    VTermScreenCallbacks r{};
    r.sb_pushline = rigaScorsa;
    return r;
  }();
  vterm_screen_set_callbacks(schermo, &richiami, &scorse);
  vterm_screen_reset(schermo, 1);
#else
  // Without libvterm the screen is a grid of strings, one per cell, each holding the UTF-8 bytes
  // of one letter and starting as a space.
  celle.assign(righe, std::vector<std::string>(colonne, " "));
#endif
}

Schermo::~Schermo() {
#ifdef PERSONALE_VTERM
  vterm_free(vterm);
#endif
}

// On the last row the grid scrolls instead: the top row is dropped, a blank row is added at the
// bottom, and the cursor keeps its row.
void Schermo::aCapo() {
  if (riga + 1 < righe) {
    ++riga;
    return;
  }
  celle.erase(celle.begin());
  celle.emplace_back(colonne, " ");
  ++scorse;
}

// The cursor may stand at `colonne`, just past the last cell, after a letter in the last column;
// the next letter wraps first. With 80 columns, a letter written at column 79 leaves `colonna` at
// 80, and the next one goes to column 0 of the following row.
void Schermo::metti(std::string cella) {
  if (colonna >= colonne) {
    colonna = 0;
    aCapo();
  }
  celle[riga][colonna++] = std::move(cella);
}

void Schermo::sequenza(std::string_view parametri, char finale) {
  // atoi reads only the first parameter: "2;5" gives 2, and an empty list gives 0.
  const int n = parametri.empty() ? 0 : std::atoi(std::string(parametri).c_str());
  // Moves go by at least one; from the right margin they start at its cell.
  const std::size_t passi = n > 0 ? static_cast<std::size_t>(n) : 1;
  // Clamps the past-the-margin column to the last cell, so a move from column 80 on an 80-column
  // screen starts at 79.
  const std::size_t qui = std::min(colonna, colonne - 1);
  switch (finale) {
    case 'A':
      riga -= std::min(riga, passi);
      colonna = qui;
      break;
    case 'B':
      riga = std::min(riga + passi, righe - 1);
      colonna = qui;
      break;
    case 'C':
      colonna = std::min(qui + passi, colonne - 1);
      break;
    case 'D':
      // Stops at column 0: from column 5, a move of 10 lands on 0.
      colonna = qui - std::min(qui, passi);
      break;
    case 'H':
      riga = 0;
      colonna = 0;
      break;
    // 0 clears from the cursor to the end, 1 from the start up to the cell before the cursor, 2
    // everything; other values clear nothing.
    case 'J':
      for (std::size_t r = 0; r < righe; ++r) {
        for (std::size_t c = 0; c < colonne; ++c) {
          const bool primaDelCursore = r < riga || (r == riga && c < colonna);
          if (n == 2 || (n == 0 && !primaDelCursore) || (n == 1 && primaDelCursore)) {
            celle[r][c].assign(1, ' ');
          }
        }
      }
      break;
    case 'K':
      // 0 clears from the cursor to the line's end; any other value clears the whole line.
      for (std::size_t c = (n == 0 ? colonna : 0); c < colonne; ++c) {
        celle[riga][c].assign(1, ' ');
      }
      break;
    default:
      break;
  }
}

void Schermo::scrivi(std::string_view byte) {
#ifdef PERSONALE_VTERM
  vterm_input_write(vterm, byte.data(), byte.size());
  return;
#endif
  // Bytes held back by the last call go first, so a sequence or letter split across two writes is
  // read whole.
  std::string dati;
  dati.swap(inSospeso);
  dati.append(byte);
  std::size_t i = 0;
  while (i < dati.size()) {
    const auto b = static_cast<unsigned char>(dati[i]);
    if (b == 0x1b) {
      if (i + 1 >= dati.size()) {
        inSospeso = dati.substr(i);
        return;
      }
      // An escape not followed by '[' is skipped with its next byte and draws nothing.
      if (dati[i + 1] != '[') {
        i += 2;
        continue;
      }
      std::size_t j = i + 2;
      while (j < dati.size() && !(dati[j] >= 0x40 && dati[j] <= 0x7e)) {
        ++j;
      }
      if (j >= dati.size()) {
        inSospeso = dati.substr(i);
        return;
      }
      sequenza(std::string_view(dati).substr(i + 2, j - i - 2), dati[j]);
      i = j + 1;
    } else if (b == '\r') {
      colonna = 0;
      ++i;
    } else if (b == '\n') {
      aCapo();
      ++i;
    } else if (b == '\t') {
      // Tab goes to the next multiple of 8, capped at the last column: from 3 to 8, from 77 to 79.
      colonna = std::min(colonne - 1, (colonna / 8 + 1) * 8);
      ++i;
    } else if (b == '\b') {
      colonna = colonna > 0 ? colonna - 1 : 0;
      ++i;
    } else if (b < 0x20 || b == 0x7f) {
      ++i;
    } else {
      std::size_t lunghezza = 1;
      // The lead byte gives the length; a stray continuation byte counts as a one-byte letter in
      // its own cell.
      if (b >= 0xc0) {
        lunghezza = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
      }
      if (i + lunghezza > dati.size()) {
        inSospeso = dati.substr(i);
        return;
      }
      metti(dati.substr(i, lunghezza));
      i += lunghezza;
    }
  }
}

std::string Schermo::testo() const {
  std::vector<std::string> linee;
#ifdef PERSONALE_VTERM
  VTermScreen* schermo = vterm_obtain_screen(vterm);
  for (int r = 0; r < static_cast<int>(righe); ++r) {
    std::string linea;
    for (int c = 0; c < static_cast<int>(colonne);) {
      VTermScreenCell cella{};
      vterm_screen_get_cell(schermo, VTermPos{r, c}, &cella);
      // An empty cell reads as a space; stepping by the cell's width skips the second column of a
      // wide letter.
      if (cella.chars[0] == 0) {
        linea += ' ';
      }
      for (int k = 0; k < VTERM_MAX_CHARS_PER_CELL && cella.chars[k] != 0; ++k) {
        linea += utf8::codifica(cella.chars[k]);
      }
      c += cella.width > 0 ? cella.width : 1;
    }
    // On an all-space line find_last_not_of gives npos, and npos + 1 is 0, so the whole line is
    // erased.
    linea.erase(linea.find_last_not_of(' ') + 1);
    linee.push_back(linea);
  }
#else
  for (const auto& r : celle) {
    std::string linea;
    for (const auto& c : r) {
      linea += c;
    }
    linea.erase(linea.find_last_not_of(' ') + 1);
    linee.push_back(linea);
  }
#endif
  // Blank rows at the bottom are dropped, so the text ends at its last non-blank row.
  while (!linee.empty() && linee.back().empty()) {
    linee.pop_back();
  }
  std::string risultato;
  for (std::size_t k = 0; k < linee.size(); ++k) {
    if (k > 0) {
      risultato += '\n';
    }
    risultato += linee[k];
  }
  return risultato;
}

std::size_t Schermo::colonnaDelCursore() const {
#ifdef PERSONALE_VTERM
  VTermPos cursore{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm), &cursore);
  return static_cast<std::size_t>(cursore.col);
#else
  return colonna;
#endif
}

std::string Schermo::risposte() { return std::exchange(inviate, {}); }

std::size_t Schermo::rigaDelCursore() const {
#ifdef PERSONALE_VTERM
  VTermPos cursore{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm), &cursore);
  return static_cast<std::size_t>(cursore.row);
#else
  return riga;
#endif
}

// Each non-ASCII letter is written after an "a" on an 8-by-1 libvterm screen; it passes if the
// cursor ends at 1 plus the letter's width by unicode::larghezza (3 for a width of 2). Results are
// cached per letter. Without libvterm every text passes.
bool disegnaComeLaTabella(std::string_view testo) {
#ifdef PERSONALE_VTERM
  static std::map<char32_t, bool> note;
  for (std::size_t i = 0; i < testo.size();) {
    char32_t c = 0;
    const std::size_t n = utf8::carattere(testo, i, c);
    // Advances at least one byte, so an undecodable byte is skipped rather than read again.
    i += std::max<std::size_t>(n, 1);
    if (n == 0 || c < 0x80) {
      continue;
    }
    auto nota = note.find(c);
    if (nota == note.end()) {
      Schermo prova(8, 1);
      std::string lettera = "a";
      lettera += utf8::codifica(c);
      prova.scrivi(lettera);
      nota = note.emplace(c, prova.colonnaDelCursore() == 1 + unicode::larghezza(c)).first;
    }
    if (!nota->second) {
      return false;
    }
  }
#else
  static_cast<void>(testo);
#endif
  return true;
}

// Writes the text through comeSulTerminale on an 80-by-200 screen and returns what the screen
// shows.
std::string espandi(std::string_view testo) {
  Schermo schermo(80, 200);
  schermo.scrivi(comeSulTerminale(testo));
  return schermo.testo();
}
