// The program in tmux, a terminal that re-wraps its lines when its window
// changes size: what the screen shows after a resize, however much was
// shown before.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sessione.h"
#include "tmux.h"

namespace {

std::vector<std::string> comando() {
  std::vector<std::string> parole = prefissoDaProvare();
  parole.push_back(programmaDaProvare());
  return parole;
}

// How many times the screen was cleared in what the program wrote.
std::size_t pulizie(const std::string& scritto) {
  std::size_t n = 0;
  for (std::size_t da = scritto.find(kPulisci); da != std::string::npos;
       da = scritto.find(kPulisci, da + 1)) {
    ++n;
  }
  return n;
}

// A refused answer of 70 KB, then 70 letters at the question asked again:
// after the window is made narrower and wider again, the screen shows the
// last of what was shown and the question with its line once, at the new
// width, with no row of an older drawing.
TEST(Tmux, DopoUnaRispostaLunghissimaLaFinestraRidimensionataSiRidisegnaIntera) {
  if (const std::string motivo = Tmux::motivoSeManca(); !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  const std::string lettere = [] {
    std::string l;
    while (l.size() < 70) {
      l += "abcdefghijklmnopqrstuvwxyz";
    }
    return l.substr(0, 70);
  }();
  Tmux t(60, 20, comando());
  const auto ultima = [&t] {
    const std::vector<std::string> righe = t.schermo();
    return righe.empty() ? std::string() : righe.back();
  };
  ASSERT_TRUE(t.attendi("the menu", [&] { return ultima() == "        e - esci"; }));
  t.digita("1");
  ASSERT_TRUE(t.attendi("the first question", [&] { return ultima() == "        nome :"; }));
  t.incolla(std::string(70000, 'x') + "\n");
  ASSERT_TRUE(t.attendi("the question asked again", [&] {
    const std::vector<std::string> righe = t.schermo();
    return righe.size() >= 2 && righe.back() == "        nome :" &&
           righe[righe.size() - 2].find("Riprova!!") != std::string::npos;
  }));
  t.digita(lettere);
  ASSERT_TRUE(t.attendi("the letters", [&] { return ultima() == lettere.substr(45); }));
  for (const std::size_t colonne : {std::size_t{30}, std::size_t{60}}) {
    SCOPED_TRACE(colonne);
    const std::size_t prima = pulizie(t.scritto());
    t.ridimensiona(colonne, 20);
    ASSERT_TRUE(t.attendi("the screen drawn again", [&] {
      return pulizie(t.scritto()) > prima && ultima() == lettere.substr(45);
    }));
    const std::vector<std::string> righe = t.schermo();
    // The question's row, then its line's; above, the warning, and above
    // it the refused answer's last rows, full of x.
    std::vector<std::string> attese;
    attese.push_back("        nome : " + lettere.substr(0, colonne - 15));
    for (std::size_t da = colonne - 15; da < lettere.size(); da += colonne) {
      attese.push_back(lettere.substr(da, colonne));
    }
    ASSERT_GE(righe.size(), attese.size() + 1);
    EXPECT_TRUE(std::equal(attese.rbegin(), attese.rend(), righe.rbegin()));
    EXPECT_EQ(
        std::count_if(righe.begin(), righe.end(),
                      [](const std::string& r) { return r.find("nome :") != std::string::npos; }),
        1);
    const auto avviso = std::find_if(righe.begin(), righe.end(), [](const std::string& r) {
      return r.find("sono consentiti") != std::string::npos;
    });
    ASSERT_NE(avviso, righe.end());
    for (auto r = righe.begin(); r != avviso; ++r) {
      EXPECT_TRUE(!r->empty() && r->find_first_not_of('x') == std::string::npos) << *r;
    }
  }
  t.digita("\x03");
}

}  // namespace
