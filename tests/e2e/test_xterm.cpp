// The program in two real terminals, xterm (under Xvfb) and tmux, through
// harnesses with one interface: the same rows, typed as bytes, judged by
// the screen as each terminal shows it. A terminal missing here skips its
// rows, saying which package brings it.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "attesi.h"
#include "sessione.h"
#include "tmux.h"
#include "xterm.h"

namespace {

std::vector<std::string> comando() {
  std::vector<std::string> parole = prefissoDaProvare();
  parole.push_back(programmaDaProvare());
  return parole;
}

const std::vector<std::string> kMenuMostrato = {"",
                                                "        menu'",
                                                "",
                                                "",
                                                "        1 - aggiungi manager",
                                                "        2 - aggiungi impiegato al gruppo",
                                                "        3 - visualizza manager",
                                                "        e - esci"};

// A manager's questions in a window of 44 columns, each answered in steps
// of keys, and the rows the screen then ends with. Where a line wraps, its
// rows are the stored answer only if the program lays letters out as the
// terminal does: a wide letter counted as one column leaves the cursor on
// another row than the terminal's, and a row of the line behind.
constexpr std::size_t kColonne = 44;
struct Passo {
  std::string tasti;
  std::vector<std::string> righe;
};
struct Risposta {
  const char* domanda;
  std::vector<Passo> passi;
};
const std::string kHan = "\xe6\xbc\xa2";  // an East Asian letter, two columns wide
const std::string kLettere = "abcdefghijklmnopqrstuvwxyzabc";
const std::string kInizio = "\x01";  // Ctrl-A, to the line's start
const std::string kFine = "\x05";    // Ctrl-E, to its end
const std::string kIndietro = "\x7f";
const Risposta kRisposte[] = {
    {"nome", {{"Ana\x1b[Dn", {"        nome : Anna"}}}},
    // After 18 columns, 20 letters and three wide ones fill the row; y
    // before them leaves no room for the third in the last column, and it
    // starts the next row; Backspace at the end takes it away.
    {"cognome",
     {{kLettere.substr(0, 20) + kHan + kHan + kHan,
       {"        cognome : " + kLettere.substr(0, 20) + kHan + kHan + kHan}},
      {kInizio + "y", {"        cognome : y" + kLettere.substr(0, 20) + kHan + kHan, kHan}},
      {kFine + kIndietro, {"        cognome : y" + kLettere.substr(0, 20) + kHan + kHan}}}},
    {"eta'", {{"50", {"        eta' : 50"}}}},
    // The same for narrow letters: 29 after 23 columns, eight on the next
    // row, nine once X goes before them all, eight again.
    {"dipartimento",
     {{kLettere, {"        dipartimento : " + kLettere.substr(0, 21), kLettere.substr(21)}},
      {kInizio + "X", {"        dipartimento : X" + kLettere.substr(0, 20), kLettere.substr(20)}},
      {kFine + kIndietro,
       {"        dipartimento : X" + kLettere.substr(0, 20), kLettere.substr(20, 8)}}}},
    {"stipendio", {{"3000.5", {"        stipendio : 3000.5"}}}},
    {"livello", {{"Quadro", {"        livello : Quadro"}}}},
};

bool finisceCon(const std::vector<std::string>& righe, const std::vector<std::string>& fine) {
  return righe.size() >= fine.size() && std::equal(fine.rbegin(), fine.rend(), righe.rbegin());
}

template <typename T>
class Terminale : public ::testing::Test {};

using Terminali = ::testing::Types<Xterm, Tmux>;
class NomiTerminali {
 public:
  template <typename T>
  static std::string GetName(int) {
    return std::is_same_v<T, Xterm> ? "Xterm" : "Tmux";
  }
};
TYPED_TEST_SUITE(Terminale, Terminali, NomiTerminali);

// The menu, then a manager typed in, each answer shown after its question
// as typed and edited, everything the program wrote recorded, and e ends
// the run with status 0.
TYPED_TEST(Terminale, MostraMenuDomandeERisposteEFinisceConE) {
  if (const std::string motivo = TypeParam::motivoSeManca(); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  TypeParam t(kColonne, 24, comando());
  std::vector<std::string> righe;
  ASSERT_TRUE(t.attendi("the menu", [&] { return t.schermo() == kMenuMostrato; }));
  EXPECT_NE(t.scritto().find(comeSulTerminale(kPulisci + kMenu)), std::string::npos);
  t.digita("1");
  for (const Risposta& r : kRisposte) {
    SCOPED_TRACE(r.domanda);
    const std::string domanda = std::string("        ") + r.domanda + " :";
    ASSERT_TRUE(t.attendi(domanda, [&] { return finisceCon(t.schermo(), {domanda}); }));
    for (const Passo& p : r.passi) {
      t.digita(p.tasti);
      EXPECT_TRUE(t.attendi("the answer's rows", [&] {
        righe = t.schermo();
        return finisceCon(righe, p.righe);
      })) << ::testing::PrintToString(righe);
    }
    t.digita("\r");
  }
  ASSERT_TRUE(t.attendi("the menu again", [&] { return t.schermo() == kMenuMostrato; }));
  EXPECT_NE(t.scritto().find(comeSulTerminale("\tlivello : Quadro\n")), std::string::npos);
  EXPECT_EQ(t.esito(), -1);
  t.digita("e");
  ASSERT_TRUE(t.attendi("the end of the run", [&] { return t.esito() >= 0; }));
  EXPECT_EQ(t.esito(), 0);
}

// The window made narrower at the menu, then as wide again: the menu is
// drawn again at each width, its longest row wrapped at 30 columns, and
// nothing of the drawing before is left.
TYPED_TEST(Terminale, RidimensionataRidisegnaIlMenuAllaNuovaLarghezza) {
  if (const std::string motivo = TypeParam::motivoSeManca(); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  TypeParam t(kColonne, 24, comando());
  ASSERT_TRUE(t.attendi("the menu", [&] { return t.schermo() == kMenuMostrato; }));
  std::vector<std::string> stretto = kMenuMostrato;
  stretto[5] = "        2 - aggiungi impiegato";
  stretto.insert(stretto.begin() + 6, " al gruppo");
  t.ridimensiona(30, 24);
  std::vector<std::string> righe;
  EXPECT_TRUE(t.attendi("the menu at 30 columns", [&] {
    righe = t.schermo();
    return righe == stretto;
  })) << ::testing::PrintToString(righe);
  t.ridimensiona(kColonne, 24);
  EXPECT_TRUE(t.attendi("the menu at 44 columns", [&] {
    righe = t.schermo();
    return righe == kMenuMostrato;
  })) << ::testing::PrintToString(righe);
  t.digita("e");
  ASSERT_TRUE(t.attendi("the end of the run", [&] { return t.esito() >= 0; }));
  EXPECT_EQ(t.esito(), 0);
}

// The pieces one after the other.
std::string unite(std::initializer_list<std::string_view> pezzi) {
  std::string tutte;
  for (const std::string_view pezzo : pezzi) {
    tutte += pezzo;
  }
  return tutte;
}

// For sh: the word quoted.
std::string citata(const std::string& parola) {
  std::string risultato = "'";
  for (const char c : parola) {
    risultato += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return risultato + "'";
}

// Sets the terminal's tab stops every `ogni` columns of `colonne`, as
// `tabs -4` does, with what printf writes: a command for sh.
std::string tabulazioni(std::size_t ogni, std::size_t colonne) {
  std::string formato = "\\033[3g";
  for (std::size_t c = ogni; c < colonne; c += ogni) {
    formato += unite({"\\033[", std::to_string(c + 1), "G\\033H"});
  }
  return unite({"printf ", citata(formato + "\\r"), "; "});
}

// The screen's rows from the last that holds the question on.
std::vector<std::string> dallaDomanda(const std::vector<std::string>& righe) {
  auto domanda = std::find_if(righe.rbegin(), righe.rend(), [](const std::string& r) {
    return r.find("nome :") != std::string::npos;
  });
  return domanda == righe.rend() ? std::vector<std::string>{}
                                 : std::vector<std::string>(domanda.base() - 1, righe.end());
}

// Letters whose width terminals disagree on, and tab stops every four
// columns: after keys that move the cursor back and type before a letter,
// the question's rows are what the same terminal shows when the stored
// answer is printed plainly after the question. The program asks the
// terminal where its tab stops are and how wide it draws each such letter.
TYPED_TEST(Terminale, UnaLetteraIncertaSiVedeComeLaDisegnaIlTerminale) {
  if (const std::string motivo = TypeParam::motivoSeManca(); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  const std::string famiglia =
      "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7";
  const std::string sinistra = "\x1b[D";
  const std::string lettere = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
  const struct {
    const char* nome;
    std::vector<std::string> tasti;  // pressed one after the other
    std::string risposta;            // as it is stored
    std::size_t tabulazione;         // the terminal's tab stops, every so many columns
  } casi[] = {
      {"una famiglia unita da ZWJ",
       {unite({"a", famiglia, "bc"}), sinistra, sinistra, "X"},
       unite({"a", famiglia, "Xbc"}),
       8},
      {"un segno di prefisso arabo",
       {"a\xd8\x80"
        "12",
        sinistra, sinistra, "X"},
       "aX\xd8\x80"
       "12",
       8},
      {"un cuore di Unicode 15",
       {"a\xf0\x9f\xa9\xb7"
        "bc",
        sinistra, sinistra, "X"},
       "a\xf0\x9f\xa9\xb7"
       "Xbc",
       8},
      {"un codice di Unicode 16",
       {"a\xf0\x9f\xab\xa9"
        "bc",
        sinistra, sinistra, "X"},
       "a\xf0\x9f\xab\xa9"
       "Xbc",
       8},
      {"tabulazioni ogni 4, una risposta a capo", {lettere, "\x01", "X"}, unite({"X", lettere}), 4},
  };
  constexpr std::size_t kStrette = 30;
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    const std::string fermate = tabulazioni(caso.tabulazione, kStrette);
    std::vector<std::string> attese;
    {
      TypeParam semplice(
          kStrette, 24,
          {"sh", "-c",
           unite({fermate, "printf '\\tnome : %s\\n' ", citata(caso.risposta), "; sleep 60"})});
      ASSERT_TRUE(semplice.attendi("the answer printed plainly", [&] {
        attese = dallaDomanda(semplice.schermo());
        return !attese.empty();
      }));
    }
    std::string programma = fermate + "exec";
    for (const std::string& parola : comando()) {
      programma += ' ';
      programma += citata(parola);
    }
    TypeParam t(kStrette, 24, {"sh", "-c", programma});
    ASSERT_TRUE(t.attendi("the menu", [&] {
      const std::vector<std::string> righe = t.schermo();
      return !righe.empty() && righe.back().ends_with(" e - esci");
    }));
    t.digita("1");
    ASSERT_TRUE(t.attendi("the question", [&] { return !dallaDomanda(t.schermo()).empty(); }));
    // Each key once the program has shown what the one before did.
    for (const std::string& tasto : caso.tasti) {
      const std::size_t prima = t.scritto().size();
      t.digita(tasto);
      ASSERT_TRUE(t.attendi("the key's echo", [&] { return t.scritto().size() > prima; }));
    }
    std::vector<std::string> viste;
    EXPECT_TRUE(t.attendi("the answer as printed plainly",
                          [&] {
                            viste = dallaDomanda(t.schermo());
                            return viste == attese;
                          }))
        << ::testing::PrintToString(viste) << " against " << ::testing::PrintToString(attese);
    t.digita("\x03");
  }
}

}  // namespace
