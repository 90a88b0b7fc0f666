// The program in two real terminals, xterm (under Xvfb) and tmux, through
// harnesses with one interface: the same rows, typed as bytes, judged by
// the screen as each terminal shows it. A terminal missing here skips its
// rows, saying which package brings it.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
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

}  // namespace
