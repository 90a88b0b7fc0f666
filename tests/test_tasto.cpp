// Key decoding: the bytes a terminal sends, split into key presses the way
// the key reader splits them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminale/tasto.h"

namespace {

// Feeds `byte` one at a time, as the reader does, and cuts a key whenever
// the decoder says one is whole; the bytes left when the input runs out
// are one key, as when no more bytes come in time.
std::vector<std::string> dividi(const std::string& byte) {
  std::vector<std::string> tasti;
  std::string letti;
  for (const char b : byte) {
    letti.push_back(b);
    const std::size_t n = tasto::lunghezza(letti);
    if (n != 0) {
      tasti.push_back(letti.substr(0, n));
      letti.erase(0, n);
      // A byte that began the next key may already complete it.
      while (!letti.empty() && tasto::lunghezza(letti) == letti.size()) {
        tasti.push_back(letti);
        letti.clear();
      }
    }
  }
  if (!letti.empty()) {
    tasti.push_back(letti);
  }
  return tasti;
}

using Tasti = std::vector<std::string>;

TEST(Tasto, OgniPressioneEUnTastoSolo) {
  struct {
    const char* nome;
    std::string byte;
    Tasti tasti;
  } const casi[] = {
      {"cifre e lettere", "12e", {"1", "2", "e"}},
      {"Esc da solo", "\x1b", {"\x1b"}},
      {"freccia su (CSI)", "\x1b[A", {"\x1b[A"}},
      {"freccia su (SS3)", "\x1bOA", {"\x1bOA"}},
      {"F1 (SS3)", "\x1bOP", {"\x1bOP"}},
      {"F5 non e' 1", "\x1b[15~", {"\x1b[15~"}},
      {"F12", "\x1b[24~", {"\x1b[24~"}},
      {"Canc non e' 3", "\x1b[3~", {"\x1b[3~"}},
      {"Ins, Pag su, Pag giu'", "\x1b[2~\x1b[5~\x1b[6~", {"\x1b[2~", "\x1b[5~", "\x1b[6~"}},
      {"Home e Fine", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {"\x1b[H", "\x1b[F", "\x1b[1~", "\x1b[4~"}},
      {"Ctrl+freccia", "\x1b[1;5C", {"\x1b[1;5C"}},
      {"F1-F5 della console Linux", "\x1b[[A\x1b[[E", {"\x1b[[A", "\x1b[[E"}},
      {"Alt+1", "\0331", {"\0331"}},
      {"Alt+freccia", "\x1b\x1b[A", {"\x1b\x1b[A"}},
      {"sequenza seguita da un tasto", "\x1b[15~1", {"\x1b[15~", "1"}},
      {"sequenza interrotta da Esc", "\x1b[1\x1b[A", {"\x1b[1", "\x1b[A"}},
      {"lettere accentate",
       "\xc3\xa8\xc3\xa0\xc3\xb2\xc3\xb9\xc3\xac\xc3\xa9",
       {"\xc3\xa8", "\xc3\xa0", "\xc3\xb2", "\xc3\xb9", "\xc3\xac", "\xc3\xa9"}},
      {"euro, tre byte", "\xe2\x82\xac" + std::string("1"), {"\xe2\x82\xac", "1"}},
      {"emoji, quattro byte", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}},
      {"UTF-8 interrotto", std::string("\xc3") + "1", {"\xc3", "1"}},
      {"byte di continuazione isolato", std::string("\xa8") + "2", {"\xa8", "2"}},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(dividi(caso.byte), caso.tasti);
  }
}

TEST(Tasto, SoloITastiDiUnByteDannoUnCarattere) {
  EXPECT_EQ(tasto::carattere("1"), '1');
  EXPECT_EQ(tasto::carattere("e"), 'e');
  EXPECT_EQ(tasto::carattere("\x1b"), '\x1b');
  for (const char* lungo : {"\x1b[15~", "\0331", "\xc3\xa8", "\x1b[3~"}) {
    EXPECT_EQ(tasto::carattere(lungo), tasto::kNessunCarattere) << lungo;
  }
}

TEST(Tasto, SullaConsoleWindowsUnTastoDaGliStessiByteDiUnTerminale) {
  constexpr unsigned kNessuno = 0;
  const struct {
    const char* nome;
    tasto::TastoConsole tasto;
    std::string byte;
    char scelta;  // what it is at the menu
  } casi[] = {
      {"1", {U'1', '1'}, "1", '1'},
      {"e", {U'e', 'E'}, "e", 'e'},
      {"Alt+1",
       {U'1', '1', false, true, false},
       "\x1b"
       "1",
       tasto::kNessunCarattere},
      {"Alt+e",
       {U'e', 'E', false, true, false},
       "\x1b"
       "e",
       tasto::kNessunCarattere},
      {"AltGr: Alt e Ctrl insieme", {U'3', '3', false, true, true}, "3", '3'},
      {"Ctrl+A", {U'\x01', 'A', false, false, true}, "\x01", '\x01'},
      {"Esc", {U'\x1b', 0x1B}, "\x1b", '\x1b'},
      {"Invio", {U'\r', 0x0D}, "\r", '\r'},
      {"O accentata (0xD3)", {U'\u00d3', kNessuno}, "\xc3\x93", tasto::kNessunCarattere},
      {"alfa (0x3B1)", {U'\u03b1', kNessuno}, "\xce\xb1", tasto::kNessunCarattere},
      {"emoji", {U'\U0001F600', kNessuno}, "\xf0\x9f\x98\x80", tasto::kNessunCarattere},
      {"freccia a sinistra", {0, 0x25}, "\x1b[D", tasto::kNessunCarattere},
      {"Home", {0, 0x24}, "\x1b[H", tasto::kNessunCarattere},
      {"Canc", {0, 0x2E}, "\x1b[3~", tasto::kNessunCarattere},
      {"F1", {0, 0x70}, "\x1bOP", tasto::kNessunCarattere},
      {"F5", {0, 0x74}, "\x1b[15~", tasto::kNessunCarattere},
      {"Ctrl+destra", {0, 0x27, false, false, true}, "\x1b[1;5C", tasto::kNessunCarattere},
      {"Maiusc+F1", {0, 0x70, true}, "\x1b[1;2P", tasto::kNessunCarattere},
      {"Ctrl+1, senza carattere", {0, '1', false, false, true}, "\x1b[0~", tasto::kNessunCarattere},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const std::string byte = tasto::sequenzaConsole(caso.tasto);
    EXPECT_EQ(byte, caso.byte);
    // The bytes are one whole key for the decoder, as a terminal's are (a
    // lone Esc once no more bytes follow).
    EXPECT_EQ(tasto::lunghezza(byte), byte == "\x1b" ? 0 : byte.size());
    EXPECT_EQ(tasto::carattere(byte), caso.scelta);
  }
}

}  // namespace
