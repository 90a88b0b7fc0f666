// Key decoding: the bytes a terminal sends, split into key presses the way
// the key reader splits them.

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tasti_terminfo.h"
#include "terminale/tastiera/eventi_console.h"
#include "terminale/tastiera/tasto.h"

namespace {

// Feeds `byte` one at a time, as the reader does, and cuts a key whenever
// the decoder says one is whole; the bytes left when the input runs out
// are one key, as when no more bytes come in time.
std::vector<std::string> dividi(const std::string& byte) {
  // tasti collects the cut keys in the order they arrive; letti holds the bytes read so far that
  // are not yet part of a whole key.
  std::vector<std::string> tasti;
  std::string letti;
  for (const char b : byte) {
    letti.push_back(b);
    // The decoder is asked about the whole pending buffer after every byte. Here 0 means the key
    // is not whole yet, and any other n is the length of the first key, so bytes past n wait for
    // the next key. For example, with "\x1b[15~1" nothing is cut until "~" arrives; then n is 5
    // and "\x1b[15~" is cut.
    const std::size_t n = tasto::lunghezza(letti);
    if (n != 0) {
      tasti.push_back(letti.substr(0, n));
      // Only the first n bytes leave the buffer. A byte that showed the previous key was over,
      // like the second Esc in "\x1b[1\x1b[A", stays behind to begin the next key.
      letti.erase(0, n);
      // A byte that began the next key may already complete it.
      while (!letti.empty() && tasto::lunghezza(letti) == letti.size()) {
        // The remainder is cut only if the decoder says it is whole by itself. A remainder that is
        // just the start of a longer key, like a lone Esc, stays in letti. Since clear() empties
        // the buffer, this loop body runs at most once per byte.
        tasti.push_back(letti);
        letti.clear();
      }
    }
  }
  // Bytes still pending when the input ends form one last key. This is how "Esc da solo" yields
  // {"\x1b"}, since a single Esc is never reported whole while more bytes could follow.
  if (!letti.empty()) {
    tasti.push_back(letti);
  }
  // The returned keys, joined in order, give back every input byte exactly once, because bytes
  // only ever move from letti into tasti.
  return tasti;
}

using Tasti = std::vector<std::string>;

// Replies a terminal sends unasked, or asked by another program before.
const std::string kStringa40 = "\x1b]2;" + std::string(35, 't') + "\x07";
// A clipboard's text, as OSC 52 reports it: longer than one read.
const std::string kAppunti = "\x1b]52;c;" + std::string(5000, 'Q') + "\x1b\\";

// This is table-driven: each case gives the raw bytes and the keys dividi must produce. "\0331" is
// an octal escape for Esc followed by '1', since an octal escape takes at most three digits.
// "\xf5\x80" "1" is written as two literals because a hex escape would otherwise also swallow the
// hex digit 1. In the repeated-Alt case, the first key is cut at exactly kLunghezzaMassima Escs
// and the rest form the next key.
TEST(Tasto, OgniPressioneEUnTastoSolo) {
  // This anonymous struct holds a case's name for tracing, its input bytes, and the expected
  // split.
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
      // Replies a terminal may send unasked: one key each, however long.
      {"OSC chiuso da BEL",
       "\x1b]11;rgb:0000/0000/0000\x07x",
       {"\x1b]11;rgb:0000/0000/0000\x07", "x"}},
      {"OSC chiuso da ST",
       "\x1b]11;rgb:ffff/ffff/ffff\x1b\\x",
       {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\", "x"}},
      {"DCS, APC, PM, SOS",
       "\x1bP1$r0m\x1b\\\x1b_Gi=1;OK\x1b\\\x1b^n\x1b\\\x1bXs\x1b\\",
       {"\x1bP1$r0m\x1b\\", "\x1b_Gi=1;OK\x1b\\", "\x1b^n\x1b\\", "\x1bXs\x1b\\"}},
      {"una stringa annullata da CAN", "\x1b]0;titolo\x18x", {"\x1b]0;titolo\x18", "x"}},
      {"una stringa annullata da SUB", "\x1b]0;titolo\x1ax", {"\x1b]0;titolo\x1a", "x"}},
      {"una stringa interrotta da un'altra sequenza", "\x1b]0;t\x1b[A", {"\x1b]0;t", "\x1b[A"}},
      {"una stringa di 40 byte e una lettera", kStringa40 + "x", {kStringa40, "x"}},
      // A reply has no length: it ends at its terminator or final byte.
      {"una stringa oltre i 4096 byte", kAppunti + "x", {kAppunti, "x"}},
      {"una risposta CSI di 35 byte",
       "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cx",
       {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "x"}},
      {"un resoconto di modo senza ?", "\x1b[12;2$yx", {"\x1b[12;2$y", "x"}},
      // What a person types as one key is cut at its longest.
      {"Alt ripetuto oltre la lunghezza massima",
       std::string(40, '\x1b'),
       {std::string(tasto::kLunghezzaMassima, '\x1b'),
        std::string(40 - tasto::kLunghezzaMassima, '\x1b')}},
      {"Esc, poi il segno d'inizio di un incollato",
       "\x1b\x1b\x1b[200~",
       {"\x1b\x1b", "\x1b[200~"}},
      {"Maiusc+Home di rxvt e una lettera", "\x1b[7$f", {"\x1b[7$", "f"}},
      // Only after one number: in a mode report $ is an intermediate byte.
      {"il $ chiude ESC [ numero $, non un resoconto",
       "\x1b[?1;2$y\x1b[2$x",
       {"\x1b[?1;2$y", "\x1b[2$", "x"}},
      {"lettere accentate",
       "\xc3\xa8\xc3\xa0\xc3\xb2\xc3\xb9\xc3\xac\xc3\xa9",
       {"\xc3\xa8", "\xc3\xa0", "\xc3\xb2", "\xc3\xb9", "\xc3\xac", "\xc3\xa9"}},
      {"euro, tre byte", "\xe2\x82\xac" + std::string("1"), {"\xe2\x82\xac", "1"}},
      {"lettere che iniziano con EF",
       "\xef\xbc\xa1\xef\xbc\x81\xef\xbf\xbd",
       {"\xef\xbc\xa1", "\xef\xbc\x81", "\xef\xbf\xbd"}},
      {"emoji, quattro byte", "\xf0\x9f\x98\x80", {"\xf0\x9f\x98\x80"}},
      {"UTF-8 interrotto", std::string("\xc3") + "1", {"\xc3", "1"}},
      {"byte di continuazione isolato", std::string("\xa8") + "2", {"\xa8", "2"}},
      {"F5 non inizia nulla",
       "\xf5\x80"
       "1",
       {"\xf5", "\x80", "1"}},
  };
  // SCOPED_TRACE tags any failure with the case's name. EXPECT_EQ lets every later case still run
  // after one fails.
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    EXPECT_EQ(dividi(caso.byte), caso.tasti);
  }
}

// decodifica turns the bytes of one whole key into a Tasto. scelta turns that Tasto into a single
// menu character, or kNessunaScelta. In these cases, only one-byte printable or control keys, and
// keypad keys that decode to them, have a menu character. Accented letters, arrows and unknown
// sequences give kNessunaScelta, and unknown or broken sequences decode to a default Tasto{}.
TEST(Tasto, OgniTastoSiDecodificaUnaVolta) {
  using tasto::Tasto;
  using tasto::Tipo;
  // These lambdas show the order Tasto's fields are filled in: tipo, carattere, a number (the 5 in
  // F5), then Shift, Alt and Ctrl. car and ctl set only a character, while con sets only a type
  // and modifiers.
  const auto car = [](char32_t c) { return Tasto{Tipo::stampabile, c}; };
  const auto ctl = [](char32_t c) { return Tasto{Tipo::controllo, c}; };
  const auto con = [](Tipo tipo, bool maiuscole, bool alt, bool ctrl) {
    return Tasto{tipo, 0, 0, maiuscole, alt, ctrl};
  };
  // The Tasto is taken by value, so Alt+1 is checked as exactly the key '1' with alt set and
  // nothing else changed.
  const auto alt = [](Tasto t) {
    t.alt = true;
    return t;
  };
  // Each case pairs a key's bytes with the Tasto it must decode to and its menu character.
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
      {"e accentata", "\xc3\xa8", car(U'\u00e8'), tasto::kNessunaScelta},
      {"emoji", "\xf0\x9f\x98\x80", car(U'\U0001F600'), tasto::kNessunaScelta},
      {"un controllo C1", "\xc2\x9b", Tasto{}, tasto::kNessunaScelta},
      {"UTF-8 interrotto", "\xc3", Tasto{}, tasto::kNessunaScelta},
      {"Alt+1",
       "\x1b"
       "1",
       alt(car(U'1')), tasto::kNessunaScelta},
      {"Alt+freccia", "\x1b\x1b[A", con(Tipo::su, false, true, false), tasto::kNessunaScelta},
      {"freccia su (CSI)", std::string(tasto::kSu), Tasto{Tipo::su}, tasto::kNessunaScelta},
      {"freccia su (SS3)", "\x1bOA", Tasto{Tipo::su}, tasto::kNessunaScelta},
      {"Home in ogni codifica", "\x1b[1~", Tasto{Tipo::inizio}, tasto::kNessunaScelta},
      {"Home (VT220)", "\x1b[7~", Tasto{Tipo::inizio}, tasto::kNessunaScelta},
      {"Fine (SS3)", "\x1bOF", Tasto{Tipo::fine}, tasto::kNessunaScelta},
      {"Fine (VT220)", "\x1b[8~", Tasto{Tipo::fine}, tasto::kNessunaScelta},
      {"Canc", std::string(tasto::kCancella), Tasto{Tipo::cancella}, tasto::kNessunaScelta},
      {"F1 (SS3)", "\x1bOP", Tasto{Tipo::funzione, 0, 1}, tasto::kNessunaScelta},
      {"F5", std::string(tasto::kF5), Tasto{Tipo::funzione, 0, 5}, tasto::kNessunaScelta},
      {"F12", "\x1b[24~", Tasto{Tipo::funzione, 0, 12}, tasto::kNessunaScelta},
      {"F1 della console Linux", "\x1b[[A", Tasto{Tipo::funzione, 0, 1}, tasto::kNessunaScelta},
      {"Ctrl+destra", "\x1b[1;5C", con(Tipo::destra, false, false, true), tasto::kNessunaScelta},
      {"Maiusc+F1", "\x1b[1;2P", Tasto{Tipo::funzione, 0, 1, true}, tasto::kNessunaScelta},
      {"Canc di st", "\x1b[P", Tasto{Tipo::cancella}, tasto::kNessunaScelta},
      {"Maiusc+Canc (rxvt)", "\x1b[3$", con(Tipo::cancella, true, false, false),
       tasto::kNessunaScelta},
      {"Ctrl+Home (rxvt)", "\x1b[7^", con(Tipo::inizio, false, false, true), tasto::kNessunaScelta},
      {"Ctrl+Maiusc+F1 (Eterm)", "\x1b[11@", Tasto{Tipo::funzione, 0, 1, true, false, true},
       tasto::kNessunaScelta},
      {"Maiusc+su (rxvt)", "\x1b[a", con(Tipo::su, true, false, false), tasto::kNessunaScelta},
      {"Ctrl+sinistra (rxvt)", "\x1bOd", con(Tipo::sinistra, false, false, true),
       tasto::kNessunaScelta},
      // The keypad in application mode is what it is outside it.
      {"Invio del tastierino", "\x1bOM", ctl(U'\r'), '\r'},
      {"1 del tastierino", "\x1bOq", car(U'1'), '1'},
      {"* del tastierino", "\x1bOj", car(U'*'), '*'},
      {"= del tastierino", "\x1bOX", car(U'='), '='},
      {"una sequenza sconosciuta", "\x1b[0~", Tasto{}, tasto::kNessunaScelta},
      {"due punti e virgola di fila", "\x1b[3;;1~", Tasto{}, tasto::kNessunaScelta},
      {"A larga, FF21", "\xef\xbc\xa1", car(U'\uff21'), tasto::kNessunaScelta},
      {"il carattere di sostituzione, FFFD", "\xef\xbf\xbd", car(U'\ufffd'), tasto::kNessunaScelta},
      {"una sequenza interrotta", "\x1b[1", Tasto{}, tasto::kNessunaScelta},
  };
  // Tasto is compared with == inside EXPECT_TRUE. On failure, the message shows the decoded type
  // and character as plain numbers.
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const Tasto decodificato = tasto::decodifica(caso.byte);
    EXPECT_TRUE(decodificato == caso.tasto)
        << static_cast<int>(decodificato.tipo) << " " << static_cast<int>(decodificato.carattere);
    // Calling scelta on the decoded key, not the expected one, also checks that decoding and menu
    // mapping agree.
    EXPECT_EQ(tasto::scelta(decodificato), caso.scelta);
  }
}

// What the bytes of one whole key, taken one by one, are: a key, or a
// report of the terminal's (Ingresso decides which a cursor report is).
TEST(Tasto, UnaRispostaEUnaSequenzaLunga) {
  using tasto::Risposta;
  using tasto::Tasto;
  using tasto::Tipo;
  // posizione builds a cursor report from a row and a column.
  const auto posizione = [](int riga, int colonna) {
    return Risposta{Risposta::Tipo::posizione, riga, colonna};
  };
  // modo builds a mode report from the mode's number, its state, and whether it came with ?
  // (private).
  const auto modo = [](int numero, int stato, bool privato) {
    return Risposta{Risposta::Tipo::modo, numero, stato, privato};
  };
  // One byte sequence can carry both a key and a report. "\x1b[1;2R" is Shift+F3 and also the
  // cursor at row 1, column 2; the cases leave the choice between them to the caller.
  const struct {
    const char* nome;
    std::string byte;
    Tasto tasto;
    std::optional<Risposta> risposta;
  } casi[] = {
      {"dove sta il cursore", "\x1b[24;80R", Tasto{Tipo::funzione, 0, 3, true, true, true},
       posizione(24, 80)},
      // xterm's Shift+F3 has a cursor report's shape.
      {"Maiusc+F3 di xterm", "\x1b[1;2R", Tasto{Tipo::funzione, 0, 3, true}, posizione(1, 2)},
      {"un modo privato", "\x1b[?2027;1$y", Tasto{}, modo(2027, 1, true)},
      {"un modo ANSI, senza ?", "\x1b[12;2$y", Tasto{}, modo(12, 2, false)},
      {"un modo sconosciuto", "\x1b[?2027;0$y", Tasto{}, modo(2027, 0, true)},
      {"F3 senza modificatori", "\x1b[R", Tasto{Tipo::funzione, 0, 3}, std::nullopt},
      {"un numero solo", "\x1b[5R", Tasto{Tipo::funzione, 0, 3}, std::nullopt},
      {"un resoconto senza riga", "\x1b[;5R", Tasto{Tipo::funzione, 0, 3, false, false, true},
       std::nullopt},
      {"F3 con SS3", "\x1bO1;2R", Tasto{Tipo::funzione, 0, 3, true}, std::nullopt},
      {"gli attributi del terminale", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", Tasto{},
       std::nullopt},
      {"Maiusc+Ins di rxvt", "\x1b[2$", Tasto{Tipo::inserisci, 0, 0, true}, std::nullopt},
      // Only the first bytes of a long sequence are kept: it is no key.
      {"una freccia oltre la lunghezza massima",
       "\x1b[" + std::string(tasto::kLunghezzaMassima, '1') + "A", Tasto{}, std::nullopt},
      {"una freccia con un numero lungo", "\x1b[" + std::string(20, '9') + "A", Tasto{Tipo::su},
       std::nullopt},
      {"un resoconto oltre la lunghezza massima",
       "\x1b[?" + std::string(tasto::kLunghezzaMassima, '0') + "1;1$y", Tasto{}, std::nullopt},
      {"una stringa lunga", kAppunti, Tasto{}, std::nullopt},
  };
  // Each case starts with a fresh Cornice, so no state leaks from one sequence into the next.
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    tasto::Cornice cornice;
    // The frame must answer continua for every byte but the last. The ASSERT inside the loop stops
    // the case before prendi is called again once the frame has ended early.
    tasto::Cornice::Esito esito = tasto::Cornice::Esito::continua;
    for (const char b : caso.byte) {
      ASSERT_EQ(esito, tasto::Cornice::Esito::continua) << "ended before its last byte";
      esito = cornice.prendi(b);
    }
    // ultimo must come exactly on the last byte: kAppunti must run to its terminator, and a
    // 35-byte CSI reply must run to its final byte.
    EXPECT_EQ(esito, tasto::Cornice::Esito::ultimo);
    // byte() keeps at most kLunghezzaMassima bytes. The expected text is capped the same way, so
    // short keys compare in full and long ones only by their kept prefix. A sequence that runs
    // past this length decodes to Tasto{}, even if it ends like an arrow.
    EXPECT_EQ(cornice.byte(), std::string_view(caso.byte).substr(0, tasto::kLunghezzaMassima));
    EXPECT_TRUE(cornice.tasto() == caso.tasto) << static_cast<int>(cornice.tasto().tipo);
    // The optional report is nullopt whenever the bytes are not a cursor or mode report, such as
    // the terminal attributes reply.
    EXPECT_EQ(cornice.risposta(), caso.risposta);
  }
}

// Every key the terminfo database lists for common terminals: its bytes
// wait for each other, and end where the key ends, before the letter after.
TEST(Tasto, OgniTastoDeiTerminaliComuniEUnoSolo) {
  // Each entry in kTasti gives a terminal name, a capability name and the bytes that terminal
  // sends. The names only label failures.
  for (const terminfo::Tasto& t : terminfo::kTasti) {
    SCOPED_TRACE(std::string(t.terminale) + " " + t.capacita);
    // Adding "x" checks two things at once: no shorter prefix of the sequence is cut early, and
    // the key does not swallow the letter after it.
    EXPECT_EQ(dividi(std::string(t.sequenza) + "x"), (Tasti{t.sequenza, "x"}));
  }
}

// EventiConsole::traduci turns each console event into zero or more Tasto values appended to a
// deque. It keeps state across events, such as a held Alt or a pending UTF-16 half, so each case
// feeds its events in order to one EventiConsole.
TEST(Tasto, SullaConsoleWindowsUnTastoEQuelloCheUnTerminaleManda) {
  using tasto::EventoConsole;
  constexpr unsigned kAlt = 0x12;
  constexpr unsigned kTastierino9 = 0x69;
  // premuto sets only the UTF-16 unit and the key code, and relies on EventoConsole's defaults for
  // everything else. The cases treat those defaults as one press with no modifiers.
  const auto premuto = [](char16_t unita, unsigned virtuale) {
    return EventoConsole{.unita = unita, .tastoVirtuale = virtuale};
  };
  const auto conAlt = [](char16_t unita, unsigned virtuale) {
    return EventoConsole{.unita = unita, .tastoVirtuale = virtuale, .alt = true};
  };
  // A released key gives no key by itself, except when it is an Alt release that carries a
  // character.
  const auto rilasciato = [](char16_t unita, unsigned virtuale) {
    return EventoConsole{.unita = unita, .tastoVirtuale = virtuale, .premuto = false};
  };
  // A character not on the keyboard's layout, as a paste gives it: Alt
  // held, keypad digits, and the character on Alt's release.
  const auto daTastierino = [&](char16_t unita) {
    // The sequence is Alt down, one keypad key pressed and released with no character, and then
    // the character arriving on Alt's release.
    return std::vector<EventoConsole>{conAlt(0, kAlt), conAlt(0, kTastierino9),
                                      rilasciato(0, kTastierino9), rilasciato(unita, kAlt)};
  };
  // unisci joins event lists end to end, so a case can chain ordinary presses with Alt-keypad
  // sequences.
  const auto unisci = [](std::initializer_list<std::vector<EventoConsole>> parti) {
    std::vector<EventoConsole> eventi;
    for (const auto& parte : parti) {
      eventi.insert(eventi.end(), parte.begin(), parte.end());
    }
    return eventi;
  };
  const std::string kEmoji = "\xf0\x9f\x98\x80";  // U+1F600: D83D DE00 in UTF-16
  // Each case gives console events and the bytes a terminal would send for the same keys. The
  // cases expect surrogate halves to pair across press and Alt-release events. A half with no
  // partner is dropped, and a high half lost to another key does not pair with a later low half. A
  // repeat count of zero still gives the key once.
  const struct {
    const char* nome;
    std::vector<EventoConsole> eventi;
    Tasti tasti;  // what a terminal sends for each key given
  } casi[] = {
      {"1", {premuto(u'1', '1')}, {"1"}},
      {"e", {premuto(u'e', 'E')}, {"e"}},
      {"Alt+1",
       {conAlt(u'1', '1')},
       {"\x1b"
        "1"}},
      {"AltGr: Alt e Ctrl insieme",
       {EventoConsole{.unita = u'3', .tastoVirtuale = '3', .alt = true, .ctrl = true}},
       {"3"}},
      {"Ctrl+A", {EventoConsole{.unita = 0x01, .tastoVirtuale = 'A', .ctrl = true}}, {"\x01"}},
      // What a terminal sends as a control byte is that byte's key,
      // whatever character the console's event carries.
      {"Ctrl+Spazio, con uno spazio: il NUL di un terminale",
       {EventoConsole{.unita = u' ', .tastoVirtuale = 0x20, .ctrl = true}},
       {std::string(1, '\0')}},
      {"Ctrl+Alt+A: Alt e Ctrl-A, non Home",
       {EventoConsole{.unita = 0x01, .tastoVirtuale = 'A', .alt = true, .ctrl = true}},
       {"\x1b\x01"}},
      {"Esc", {premuto(0x1b, 0x1B)}, {"\x1b"}},
      {"Invio", {premuto(u'\r', 0x0D)}, {"\r"}},
      {"O accentata (0xD3)", {premuto(0xD3, 0)}, {"\xc3\x93"}},
      {"freccia a sinistra", {premuto(0, 0x25)}, {std::string(tasto::kSinistra)}},
      {"freccia su", {premuto(0, 0x26)}, {std::string(tasto::kSu)}},
      {"freccia giu'", {premuto(0, 0x28)}, {std::string(tasto::kGiu)}},
      {"Home", {premuto(0, 0x24)}, {std::string(tasto::kInizio)}},
      {"Fine e Pagina giu', ciascuno il suo",
       {premuto(0, 0x23), premuto(0, 0x22)},
       {std::string(tasto::kFine), "\x1b[6~"}},
      {"Canc", {premuto(0, 0x2E)}, {std::string(tasto::kCancella)}},
      {"F1", {premuto(0, 0x70)}, {"\x1bOP"}},
      {"F5", {premuto(0, 0x74)}, {std::string(tasto::kF5)}},
      {"Ctrl+destra", {EventoConsole{.tastoVirtuale = 0x27, .ctrl = true}}, {"\x1b[1;5C"}},
      {"Maiusc+F1", {EventoConsole{.tastoVirtuale = 0x70, .maiuscole = true}}, {"\x1b[1;2P"}},
      {"Ctrl+1, senza carattere", {EventoConsole{.tastoVirtuale = '1', .ctrl = true}}, {"\x1b[0~"}},
      {"un tasto tenuto premuto: tante volte quante si ripete",
       {EventoConsole{.unita = u'x', .tastoVirtuale = 'X', .ripetizioni = 3},
        EventoConsole{.tastoVirtuale = 0x25, .ripetizioni = 2}},
       {"x", "x", "x", std::string(tasto::kSinistra), std::string(tasto::kSinistra)}},
      {"un tasto rilasciato", {rilasciato(u'e', 'E')}, {}},
      {"Maiusc da solo", {EventoConsole{.tastoVirtuale = 0x10, .maiuscole = true}}, {}},
      {"Bloc Maiusc", {premuto(0, 0x14)}, {}},
      {"Alt premuto e rilasciato da solo", {conAlt(0, kAlt), rilasciato(0, kAlt)}, {}},
      {"Alt + 0128 sul tastierino: l'euro", daTastierino(u'\u20ac'), {"\xe2\x82\xac"}},
      {"Alt + 9 sul tastierino: il carattere 9, Tab", daTastierino(u'\t'), {"\t"}},
      {"il rilascio di Alt con Alt ancora segnato: il carattere, una volta",
       unisci({{conAlt(0, kAlt), conAlt(0, kTastierino9), rilasciato(0, kTastierino9)},
               {EventoConsole{
                   .unita = u'\u20ac', .tastoVirtuale = kAlt, .premuto = false, .alt = true}}}),
       {"\xe2\x82\xac"}},
      {"il rilascio di Alt con una ripetizione: il carattere, una volta",
       unisci(
           {{conAlt(0, kAlt), conAlt(0, kTastierino9), rilasciato(0, kTastierino9)},
            {EventoConsole{
                .unita = u'\u20ac', .tastoVirtuale = kAlt, .ripetizioni = 3, .premuto = false}}}),
       {"\xe2\x82\xac"}},
      {"un'emoji, le due meta' premute", {premuto(0xD83D, 0), premuto(0xDE00, 0)}, {kEmoji}},
      {"un'emoji incollata: le due meta' ai rilasci di Alt",
       unisci({{premuto(u'A', 'A')},
               daTastierino(0xD83D),
               daTastierino(0xDE00),
               {premuto(u'b', 'B')}}),
       {"A", kEmoji, "b"}},
      {"una meta' premuta e l'altra al rilascio di Alt",
       unisci({{premuto(0xD83D, 0)}, daTastierino(0xDE00)}),
       {kEmoji}},
      {"una meta' alta sola si perde", {premuto(0xD83D, 0), premuto(u'b', 'B')}, {"b"}},
      {"una meta' bassa sola si perde",
       unisci({daTastierino(0xDE00), {premuto(u'b', 'B')}}),
       {"b"}},
      {"una meta' alta persa non si unisce a una bassa dopo",
       {premuto(0xD83D, 0), premuto(u'b', 'B'), premuto(0xDE00, 0)},
       {"b"}},
      {"ripetuto zero volte: una volta",
       {EventoConsole{.unita = u'x', .tastoVirtuale = 'X', .ripetizioni = 0}},
       {"x"}},
  };
  // A new translator and an empty deque for each case keep surrogate and Alt state from crossing
  // between cases.
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    tasto::EventiConsole console;
    std::deque<tasto::Tasto> tasti;
    for (const EventoConsole& evento : caso.eventi) {
      console.traduci(evento, tasti);
    }
    // Checking the count first with ASSERT keeps the index loop below inside both vectors.
    ASSERT_EQ(tasti.size(), caso.tasti.size());
    for (std::size_t i = 0; i < tasti.size(); ++i) {
      // Each expected byte string goes through decodifica, so a console key must equal what the
      // same key decodes to from a terminal. The message counts keys from one.
      EXPECT_TRUE(tasti[i] == tasto::decodifica(caso.tasti[i])) << "tasto " << i + 1;
    }
  }
}

}  // namespace
