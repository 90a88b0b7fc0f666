// Key decoding: the bytes a terminal sends, split into key presses the way
// the key reader splits them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tasti_terminfo.h"
#include "terminale/tasto.h"

namespace {

// Feeds `byte` one at a time, as the reader does, and cuts a key whenever
// the decoder says one is whole; the bytes left when the input runs out
// are one key, as when no more bytes come in time.
std::vector<std::string> dividi(const std::string& byte) {
  // tasti collects finished keys and letti the bytes read since the last cut.
  // tasto::lunghezza(letti) is taken as the byte length of a whole key at the start of letti, or 0
  // while that key still waits for bytes.
  std::vector<std::string> tasti;
  std::string letti;
  for (const char b : byte) {
    letti.push_back(b);
    const std::size_t n = tasto::lunghezza(letti);
    if (n != 0) {
      tasti.push_back(letti.substr(0, n));
      // Bytes past the cut stay in letti to begin the next key. For "\x1b[1\x1b[A", the second Esc
      // makes lunghezza report 3, so "\x1b[1" is cut and "\x1b" is kept.
      letti.erase(0, n);
      // A byte that began the next key may already complete it.
      while (!letti.empty() && tasto::lunghezza(letti) == letti.size()) {
        tasti.push_back(letti);
        letti.clear();
      }
    }
  }
  // Without this, a trailing lone Esc or an interrupted sequence would be lost instead of becoming
  // the last key.
  if (!letti.empty()) {
    tasti.push_back(letti);
  }
  return tasti;
}

using Tasti = std::vector<std::string>;

// Each row pairs the bytes with the keys dividi must cut them into. Several rows guard against
// cutting early, as "\x1b[15~" at "1" or "\x1b[3~" at "3", or merging late, as the "1" after
// "\x1b[15~".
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
      {"Maiusc+Home di rxvt e una lettera", "\x1b[7$f", {"\x1b[7$", "f"}},
      // Only after one number: in a mode report $ is an intermediate byte.
      {"il $ chiude ESC [ numero $, non un resoconto",
       "\x1b[?1;2$y\x1b[2$x",
       {"\x1b[?1;2$y", "\x1b[2$", "x"}},
      {"lettere accentate",
       "\xc3\xa8\xc3\xa0\xc3\xb2\xc3\xb9\xc3\xac\xc3\xa9",
       {"\xc3\xa8", "\xc3\xa0", "\xc3\xb2", "\xc3\xb9", "\xc3\xac", "\xc3\xa9"}},
      {"euro, tre byte", "\xe2\x82\xac" + std::string("1"), {"\xe2\x82\xac", "1"}},
      {"emoji, quattro byte", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}},
      {"UTF-8 interrotto", std::string("\xc3") + "1", {"\xc3", "1"}},
      {"byte di continuazione isolato", std::string("\xa8") + "2", {"\xa8", "2"}},
  };
  for (const auto& caso : casi) {
    // SCOPED_TRACE adds the case name to any failure inside this iteration, so the failing row can
    // be told apart.
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(dividi(caso.byte), caso.tasti);
  }
}

TEST(Tasto, OgniTastoSiDecodificaUnaVolta) {
  using tasto::Tasto;
  using tasto::Tipo;
  // car and ctl build a printable character key and a control key from a code point. con fills the
  // type and the three modifier flags, in the order shift, Alt, Ctrl. In Tasto's aggregate order,
  // the third field carries the function key number, as in Tasto{Tipo::funzione, 0, 5} for F5.
  const auto car = [](char32_t c) { return Tasto{Tipo::carattere, c}; };
  const auto ctl = [](char32_t c) { return Tasto{Tipo::controllo, c}; };
  const auto con = [](Tipo tipo, bool maiuscole, bool alt, bool ctrl) {
    return Tasto{tipo, 0, 0, maiuscole, alt, ctrl};
  };
  // alt works on a copy, so alt(car(U'1')) is the plain '1' key with only the Alt flag set, as
  // "\x1b1" should decode.
  const auto alt = [](Tasto t) {
    t.alt = true;
    return t;
  };
  // A default Tasto{} is the expected result for bytes that are no key: a C1 control, cut UTF-8,
  // "\x1b[0~" and "\x1b[1".
  const struct {
    const char* nome;
    std::string byte;
    Tasto tasto;
    char scelta;  // what it is at the menu
  } casi[] = {
      {"1", "1", car(U'1'), '1'},
      {"e", "e", car(U'e'), 'e'},
      {"Esc", "\x1b", ctl(0x1b), '\x1b'},
      {"Invio", "\r", ctl(U'\r'), '\r'},
      {"Ctrl-A", "\x01", ctl(0x01), '\x01'},
      {"Backspace", "\x7f", ctl(0x7f), '\x7f'},
      {"e accentata", "\xc3\xa8", car(U'\u00e8'), tasto::kNessunCarattere},
      {"emoji", "\xf0\x9f\x98\x80", car(U'\U0001F600'), tasto::kNessunCarattere},
      {"un controllo C1", "\xc2\x9b", Tasto{}, tasto::kNessunCarattere},
      {"UTF-8 interrotto", "\xc3", Tasto{}, tasto::kNessunCarattere},
      {"Alt+1",
       "\x1b"
       "1",
       alt(car(U'1')), tasto::kNessunCarattere},
      {"Alt+freccia", "\x1b\x1b[A", con(Tipo::su, false, true, false), tasto::kNessunCarattere},
      {"freccia su (CSI)", std::string(tasto::kSu), Tasto{Tipo::su}, tasto::kNessunCarattere},
      {"freccia su (SS3)", "\x1bOA", Tasto{Tipo::su}, tasto::kNessunCarattere},
      {"Home in ogni codifica", "\x1b[1~", Tasto{Tipo::inizio}, tasto::kNessunCarattere},
      {"Home (VT220)", "\x1b[7~", Tasto{Tipo::inizio}, tasto::kNessunCarattere},
      {"Fine (SS3)", "\x1bOF", Tasto{Tipo::fine}, tasto::kNessunCarattere},
      {"Fine (VT220)", "\x1b[8~", Tasto{Tipo::fine}, tasto::kNessunCarattere},
      {"Canc", std::string(tasto::kCancella), Tasto{Tipo::cancella}, tasto::kNessunCarattere},
      {"F1 (SS3)", "\x1bOP", Tasto{Tipo::funzione, 0, 1}, tasto::kNessunCarattere},
      {"F5", std::string(tasto::kF5), Tasto{Tipo::funzione, 0, 5}, tasto::kNessunCarattere},
      {"F12", "\x1b[24~", Tasto{Tipo::funzione, 0, 12}, tasto::kNessunCarattere},
      {"F1 della console Linux", "\x1b[[A", Tasto{Tipo::funzione, 0, 1}, tasto::kNessunCarattere},
      {"Ctrl+destra", "\x1b[1;5C", con(Tipo::destra, false, false, true), tasto::kNessunCarattere},
      {"Maiusc+F1", "\x1b[1;2P", Tasto{Tipo::funzione, 0, 1, true}, tasto::kNessunCarattere},
      {"Canc di st", "\x1b[P", Tasto{Tipo::cancella}, tasto::kNessunCarattere},
      {"Maiusc+Canc (rxvt)", "\x1b[3$", con(Tipo::cancella, true, false, false),
       tasto::kNessunCarattere},
      {"Ctrl+Home (rxvt)", "\x1b[7^", con(Tipo::inizio, false, false, true),
       tasto::kNessunCarattere},
      {"Ctrl+Maiusc+F1 (Eterm)", "\x1b[11@", Tasto{Tipo::funzione, 0, 1, true, false, true},
       tasto::kNessunCarattere},
      {"Maiusc+su (rxvt)", "\x1b[a", con(Tipo::su, true, false, false), tasto::kNessunCarattere},
      {"Ctrl+sinistra (rxvt)", "\x1bOd", con(Tipo::sinistra, false, false, true),
       tasto::kNessunCarattere},
      // The keypad in application mode is what it is outside it.
      {"Invio del tastierino", "\x1bOM", ctl(U'\r'), '\r'},
      {"1 del tastierino", "\x1bOq", car(U'1'), '1'},
      {"* del tastierino", "\x1bOj", car(U'*'), '*'},
      {"= del tastierino", "\x1bOX", car(U'='), '='},
      {"una sequenza sconosciuta", "\x1b[0~", Tasto{}, tasto::kNessunCarattere},
      {"una sequenza interrotta", "\x1b[1", Tasto{}, tasto::kNessunCarattere},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const Tasto decodificato = tasto::decodifica(caso.byte);
    // The comparison uses == inside EXPECT_TRUE, and the message prints the decoded type and
    // character as numbers, so a mismatch shows what was actually decoded.
    EXPECT_TRUE(decodificato == caso.tasto)
        << static_cast<int>(decodificato.tipo) << " " << static_cast<int>(decodificato.carattere);
    // carattere gives the byte a menu compares against. It is the byte itself for ASCII and C0
    // controls, and the keypad keys map to their plain counterparts. Non-ASCII characters, Alt
    // combinations and named keys give kNessunCarattere.
    EXPECT_EQ(tasto::carattere(decodificato), caso.scelta);
  }
}

// Every key the terminfo database lists for common terminals: its bytes
// wait for each other, and end where the key ends, before the letter after.
TEST(Tasto, OgniTastoDeiTerminaliComuniEUnoSolo) {
  // Each row names a terminal, a terminfo capability and its byte sequence. Appending "x" catches
  // both mistakes: a cut inside the sequence yields extra parts, and waiting past its end swallows
  // the "x".
  for (const terminfo::Tasto& t : terminfo::kTasti) {
    SCOPED_TRACE(std::string(t.terminale) + " " + t.capacita);
    EXPECT_EQ(dividi(std::string(t.sequenza) + "x"), (Tasti{t.sequenza, "x"}));
  }
}

// daConsole turns a console key event into the Tasto that decoding the terminal's bytes for the
// same key gives. In TastoConsole's initialisers, the second value is the Windows virtual-key
// code, such as 0x25 for the left arrow. Then come shift, Alt and Ctrl. A final false marks a
// release.
TEST(Tasto, SullaConsoleWindowsUnTastoEQuelloCheUnTerminaleManda) {
  // kNessuno is a virtual-key code of zero, for characters that arrive without one, such as an
  // emoji.
  constexpr unsigned kNessuno = 0;
  constexpr unsigned kAlt = 0x12;
  const struct {
    const char* nome;
    tasto::TastoConsole evento;
    std::optional<std::string> byte;  // what a terminal sends; nothing: no key
  } casi[] = {
      {"1", {U'1', '1'}, "1"},
      {"e", {U'e', 'E'}, "e"},
      {"Alt+1",
       {U'1', '1', false, true, false},
       "\x1b"
       "1"},
      {"AltGr: Alt e Ctrl insieme", {U'3', '3', false, true, true}, "3"},
      {"Ctrl+A", {U'\x01', 'A', false, false, true}, "\x01"},
      {"Esc", {U'\x1b', 0x1B}, "\x1b"},
      {"Invio", {U'\r', 0x0D}, "\r"},
      {"O accentata (0xD3)", {U'\u00d3', kNessuno}, "\xc3\x93"},
      {"emoji", {U'\U0001F600', kNessuno}, "\xf0\x9f\x98\x80"},
      {"freccia a sinistra", {0, 0x25}, std::string(tasto::kSinistra)},
      {"freccia su", {0, 0x26}, std::string(tasto::kSu)},
      {"freccia giu'", {0, 0x28}, std::string(tasto::kGiu)},
      {"Home", {0, 0x24}, std::string(tasto::kInizio)},
      {"Canc", {0, 0x2E}, std::string(tasto::kCancella)},
      {"F1", {0, 0x70}, "\x1bOP"},
      {"F5", {0, 0x74}, std::string(tasto::kF5)},
      {"Ctrl+destra", {0, 0x27, false, false, true}, "\x1b[1;5C"},
      {"Maiusc+F1", {0, 0x70, true}, "\x1b[1;2P"},
      {"Ctrl+1, senza carattere", {0, '1', false, false, true}, "\x1b[0~"},
      {"un tasto rilasciato", {U'e', 'E', false, false, false, false}, std::nullopt},
      {"Maiusc da solo", {0, 0x10, true}, std::nullopt},
      {"Alt da solo", {0, kAlt, false, true}, std::nullopt},
      // Alt + 0128 on the keypad: the digits are no key, the character
      // comes when Alt is released.
      {"una cifra del tastierino con Alt", {0, 0x60, false, true}, std::nullopt},
      {"Alt rilasciato dopo le cifre",
       {U'\u20ac', kAlt, false, false, false, false},
       "\xe2\x82\xac"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const std::optional<tasto::Tasto> tasto = tasto::daConsole(caso.evento);
    // ASSERT rather than EXPECT, because *tasto below needs a value. A failure here ends the whole
    // test and skips the later rows. "Ctrl+1, senza carattere" expects a value equal to decoding
    // "\x1b[0~", which is the default Tasto, not nullopt.
    ASSERT_EQ(tasto.has_value(), caso.byte.has_value());
    if (caso.byte) {
      EXPECT_TRUE(*tasto == tasto::decodifica(*caso.byte));
    }
  }
}

}  // namespace
