// Well-formed UTF-8, byte by byte: what the display shows as it is and what
// it shows in caret notation both rest on this check.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testo/larghezza.h"
#include "testo/utf8.h"

namespace {

TEST(Utf8, UnCarattereBenFormatoOppureNessuno) {
  const struct {
    const char* nome;
    std::string_view byte;
    std::size_t lunghezza;  // 0: not a well-formed character
    char32_t codice;
    bool stampabile;
    bool attende = false;  // the start of a character whose last bytes are to come
  } casi[] = {
      {"ASCII", "a", 1, U'a', true},
      {"C0: ESC", "\x1b", 1, 0x1B, false},
      {"DEL", "\x7f", 1, 0x7F, false},
      {"due byte", "\xc3\xa8", 2, U'\u00e8', true},
      {"C1: U+009B", "\xc2\x9b", 2, 0x9B, false},
      {"C1: U+009F, l'ultimo", "\xc2\x9f", 2, 0x9F, false},
      {"U+00A0, il primo dopo i C1", "\xc2\xa0", 2, 0xA0, true},
      {"tre byte", "\xe2\x82\xac", 3, U'\u20ac', true},
      {"quattro byte", "\xf0\x9f\x98\x80", 4, U'\U0001F600', true},
      {"U+10FFFF, l'ultimo", "\xf4\x8f\xbf\xbf", 4, 0x10FFFF, true},
      {"forma troppo lunga a due byte", "\xc0\xaf", 0, 0, false},
      {"forma troppo lunga a tre byte (E0 80)", "\xe0\x80\xaf", 0, 0, false},
      {"forma troppo lunga a quattro byte", "\xf0\x80\x80\xaf", 0, 0, false},
      {"surrogato (ED A0)", "\xed\xa0\x80", 0, 0, false},
      {"oltre U+10FFFF (F4 90)", "\xf4\x90\x80\x80", 0, 0, false},
      {"byte di continuazione da solo", "\x80", 0, 0, false},
      {"forma interrotta", "\xe2\x82", 0, 0, false, true},
      {"quattro byte, l'ultimo ancora da venire", "\xf0\x9f\x98", 0, 0, false, true},
      {"un surrogato non e' l'inizio di nulla", "\xed\xa0", 0, 0, false},
      {"forma interrotta da un ASCII",
       "\xe2\x82"
       "a",
       0, 0, false},
      {"F5 non inizia nulla", "\xf5\x80\x80\x80", 0, 0, false},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    char32_t codice = 0;
    EXPECT_EQ(utf8::carattere(caso.byte, 0, codice), caso.lunghezza);
    if (caso.lunghezza > 0) {
      EXPECT_EQ(codice, caso.codice);
      EXPECT_EQ(utf8::stampabile(codice), caso.stampabile);
    }
    // After a whole character, a cut one waits for its last bytes; what is
    // no character's start never waits.
    std::string letti = "a";
    letti += caso.byte;
    EXPECT_EQ(utf8::interi(letti), caso.attende ? 1 : letti.size());
  }
}

// Each code point at the edges of the lengths, encoded and read back.
TEST(Utf8, OgniCodiceSiScriveESiRilegge) {
  const struct {
    char32_t codice;
    std::string_view byte;
  } casi[] = {
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(static_cast<unsigned>(caso.codice));
    const std::string codificato = utf8::codifica(caso.codice);
    EXPECT_EQ(codificato, caso.byte);
    char32_t letto = 0;
    EXPECT_EQ(utf8::carattere(codificato, 0, letto), codificato.size());
    EXPECT_EQ(letto, caso.codice);
  }
}

// Symbols that terminals draw two columns wide, marks that take none or
// one: the rows that the width table once had wrong.
TEST(Larghezza, ComeUnTerminaleLeDisegna) {
  const struct {
    const char* nome;
    char32_t codice;
    std::size_t colonne;
  } casi[] = {
      {"a", U'a', 1},
      {"segno di spunta", U'\u2705', 2},
      {"fulmine", U'\u26a1', 2},
      {"clessidra", U'\u23f3', 2},
      {"razzo", U'\U0001F680', 2},
      {"faccina che si scioglie", U'\U0001FAE0', 2},
      {"ideogramma", U'\u4e00', 2},
      {"accento acuto combinante", U'\u0301', 0},
      {"vocale thai sopra la riga", U'\u0e31', 0},
      {"vocale devanagari che occupa la sua colonna", U'\u093f', 1},
      {"vocale hangul che si unisce alla sillaba", U'\u1161', 0},
      {"selettore di variante", U'\ufe0f', 0},
      {"spazio di larghezza zero", U'\u200b', 0},
  };
  for (const auto& caso : casi) {
    EXPECT_EQ(unicode::larghezza(caso.codice), caso.colonne) << caso.nome;
  }
}

// The letters terminals draw alike, and those they do not: how wide the
// table makes them, the most a terminal may, and a terminal in
// grapheme-cluster mode.
TEST(Larghezza, LeLettereSuCuiITerminaliNonConcordano) {
  const struct {
    const char* nome;
    std::string lettera;
    bool incerta;
    std::size_t somma;
    std::size_t massima;  // looked at only where uncertain
    std::size_t grafema;
  } casi[] = {
      {"a", "a", false, 1, 0, 1},
      {"e con l'accento", "e\xcc\x81", false, 1, 0, 1},
      {"ideogramma", "\xe4\xb8\x80", false, 2, 0, 2},
      {"emoji", "\xf0\x9f\x98\x80", false, 2, 0, 2},
      {"consonante devanagari con la sua vocale", "\xe0\xa4\x95\xe0\xa4\xbf", false, 2, 0, 1},
      {"famiglia unita da ZWJ",
       "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", true, 6, 6, 2},
      {"cuore con VS16", "\xe2\x9d\xa4\xef\xb8\x8f", true, 1, 2, 2},
      {"orologio con VS15", "\xe2\x8c\x9a\xef\xb8\x8e", true, 2, 2, 1},
      {"bandiera", "\xf0\x9f\x87\xae\xf0\x9f\x87\xb9", true, 2, 4, 2},
      {"pollice con la carnagione", "\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", true, 4, 4, 2},
      {"sillaba di jamo", "\xe1\x84\x80\xe1\x85\xa1", true, 2, 3, 2},
      {"segno di prefisso con una cifra",
       "\xd8\x80"
       "1",
       true, 2, 2, 1},
      {"un codice che Unicode 15 non assegna", "\xf0\x9f\xab\xa9", true, 1, 2, 1},
      {"un codice di Unicode 15, che molti terminali non conoscono", "\xf0\x9f\xa9\xb7", true, 2, 2,
       2},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const unicode::ColonneLettera colonne = unicode::ColonneLettera::di(caso.lettera);
    EXPECT_EQ(colonne.incerta(), caso.incerta);
    EXPECT_EQ(colonne.somma(), caso.somma);
    if (caso.incerta) {
      EXPECT_EQ(colonne.massima(), caso.massima);
    }
    EXPECT_EQ(colonne.grafema(), caso.grafema);
  }
}

}  // namespace
