// The committed tables against Unicode's data as the installed utf8proc
// knows it, for every code point, with the terminals' own rules that the
// generator states (testo/genera_unicode.py); and where letters end, against
// utf8proc's own segmentation.

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <fstream>
#include <string>
#include <vector>

#include "testo/larghezza.h"
#include "testo/lettere.h"
#include "testo/unicode_dati.h"
#include "testo/utf8.h"

namespace {

// Expected column count per code point: utf8proc_charwidth, adjusted by three terminal rules. Code
// points U+1160 to U+11FF count as zero. Zero-width spacing marks (category Mc), such as U+093F,
// count as one. Zero-width format characters with the Prepend boundary class, such as U+0600, also
// count as one. The jamo range is checked first, so it wins over the library's width.
std::size_t comeUnTerminale(char32_t c) {
  if (c >= 0x1160 && c <= 0x11FF) {
    return 0;  // Hangul jamo vowels and finals join the syllable before them
  }
  const auto codice = static_cast<utf8proc_int32_t>(c);
  const int larghezza = utf8proc_charwidth(codice);
  if (larghezza == 0 && utf8proc_category(codice) == UTF8PROC_CATEGORY_MC) {
    return 1;  // spacing marks take their own column
  }
  if (larghezza == 0 && utf8proc_category(codice) == UTF8PROC_CATEGORY_CF &&
      utf8proc_get_property(codice)->boundclass == UTF8PROC_BOUNDCLASS_PREPEND) {
    return 1;  // so do prefix signs, in xterm and tmux
  }
  return static_cast<std::size_t>(larghezza);
}

// Each test compares with the library only where it is the one the tables
// were generated from: another version's data differs where nothing here is
// wrong.
class ControUtf8proc : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp skips the test body. Both Larghezza and Lettere are this fixture, so every
  // TEST_F here runs only against the utf8proc and Unicode versions recorded in unicode_dati.h.
  void SetUp() override {
    if (std::string(utf8proc_version()) != unicode::dati::kVersioneUtf8proc ||
        std::string(utf8proc_unicode_version()) != unicode::dati::kVersioneUnicode) {
      GTEST_SKIP() << "the tables come from utf8proc " << unicode::dati::kVersioneUtf8proc
                   << " (Unicode " << unicode::dati::kVersioneUnicode << "), this is utf8proc "
                   << utf8proc_version() << " (Unicode " << utf8proc_unicode_version()
                   << "): run testo/genera_unicode.py again";
    }
  }
};
using Larghezza = ControUtf8proc;
using Lettere = ControUtf8proc;

// Every code point from 0 to 0x10FFFF is compared. All differences are counted, but only the first
// 20 are reported, so a badly wrong table cannot flood the output. The final check still fails on
// the total.
TEST_F(Larghezza, LaTabellaEQuellaDiUtf8procPerOgniCodice) {
  int diverse = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (unicode::larghezza(c) != comeUnTerminale(c) && ++diverse <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << unicode::larghezza(c)
                    << " against " << comeUnTerminale(c);
    }
  }
  EXPECT_EQ(diverse, 0);
}

// utf8proc's boundclass as the letter rules' class: its legacy emoji
// classes as Unicode 11 made them.
unicode::Classe comeClasse(int boundclass) {
  using unicode::Classe;
  // E_MODIFIER folds into estende and E_ZWG into pittografico. Any boundclass not listed,
  // including utf8proc's "other", becomes altro.
  switch (boundclass) {
    case UTF8PROC_BOUNDCLASS_CR:
      return Classe::cr;
    case UTF8PROC_BOUNDCLASS_LF:
      return Classe::lf;
    case UTF8PROC_BOUNDCLASS_CONTROL:
      return Classe::controllo;
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
      return Classe::estende;
    case UTF8PROC_BOUNDCLASS_L:
      return Classe::l;
    case UTF8PROC_BOUNDCLASS_V:
      return Classe::v;
    case UTF8PROC_BOUNDCLASS_T:
      return Classe::t;
    case UTF8PROC_BOUNDCLASS_LV:
      return Classe::lv;
    case UTF8PROC_BOUNDCLASS_LVT:
      return Classe::lvt;
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
      return Classe::regionale;
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
      return Classe::segnoSpaziatura;
    case UTF8PROC_BOUNDCLASS_PREPEND:
      return Classe::prefisso;
    case UTF8PROC_BOUNDCLASS_ZWJ:
      return Classe::zwj;
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
    case UTF8PROC_BOUNDCLASS_E_ZWG:
      return Classe::pittografico;
    default:
      return Classe::altro;
  }
}

// A code point counts as assigned exactly when utf8proc puts it in any category other than Cn.
TEST_F(Larghezza, ICodiciNonAssegnatiSonoQuelliDiUtf8proc) {
  int diversi = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    const bool assegnato =
        utf8proc_category(static_cast<utf8proc_int32_t>(c)) != UTF8PROC_CATEGORY_CN;
    if (unicode::assegnato(c) != assegnato && ++diversi <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(diversi, 0);
}

// The code points assigned recently, against the Unicode data of the
// tables' own version, where installed (Debian unicode-data).
TEST(Eta, ICodiciRecentiSonoQuelliDiDerivedAge) {
  // A missing or empty file skips the test. So does a first line naming another Unicode version
  // than the tables'.
  std::ifstream file("/usr/share/unicode/DerivedAge.txt");
  std::string riga;
  if (!std::getline(file, riga)) {
    GTEST_SKIP() << "/usr/share/unicode/DerivedAge.txt not found (Debian unicode-data)";
  }
  if (riga != std::string("# DerivedAge-") + unicode::dati::kVersioneUnicode + ".txt") {
    GTEST_SKIP() << riga << ": not the tables' Unicode " << unicode::dati::kVersioneUnicode;
  }
  // Code points that no line lists stay false. Each data line is "first[..last] ; major.minor".
  // Comments are cut at '#', and lines without ';' are skipped. For "0041..005A ; 1.1", primo is
  // 0x41, ultimo is 0x5A and eta is 1*100+1 = 101. stoi skips the leading space and stops at the
  // trailing one. kUnicodeRecente is compared on that same scale.
  std::vector<bool> recenti(0x110000, false);
  while (std::getline(file, riga)) {
    riga = riga.substr(0, riga.find('#'));
    const std::size_t campi = riga.find(';');
    if (campi == std::string::npos) {
      continue;
    }
    const std::string codici = riga.substr(0, campi);
    const std::size_t punti = codici.find("..");
    const auto primo = std::stoul(codici.substr(0, punti), nullptr, 16);
    const auto ultimo =
        punti == std::string::npos ? primo : std::stoul(codici.substr(punti + 2), nullptr, 16);
    const std::string versione = riga.substr(campi + 1);
    const std::size_t punto = versione.find('.');
    const int eta =
        std::stoi(versione.substr(0, punto)) * 100 + std::stoi(versione.substr(punto + 1));
    for (auto c = primo; c <= ultimo; ++c) {
      recenti[c] = eta >= unicode::dati::kUnicodeRecente;
    }
  }
  int diversi = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (unicode::recente(c) != recenti[c] && ++diversi <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(diversi, 0);
}

TEST_F(Lettere, LaTabellaDelleClassiEQuellaDiUtf8procPerOgniCodice) {
  int diverse = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    const auto attesa =
        comeClasse(utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass);
    if (unicode::classe(c) != attesa && ++diverse <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(diverse, 0);
}

// One code point of each class, and some that the rules single out.
const std::vector<char32_t> kCampioni = {
    U'a',    U'\r',   U'\n',  0x01,   0x0301, 0x200D, 0x1F44D, 0x1F3FD,
    0x1F1EE, 0x1F1F9, 0x0915, 0x093F, 0x0600, 0x1100, 0x1161,  0x11A8,
    0xAC00,  0xAC01,  0xFE0F, 0x2764, 0x0E31, U' ',   0x4E00,
};

// Where utf8proc breaks `testo` into letters.
std::vector<std::size_t> fineSecondoUtf8proc(const std::u32string& codici) {
  // stato carries utf8proc's segmentation state from one pair to the next. This is needed where a
  // break depends on more than two code points, as with runs of regional indicators or ZWJ
  // sequences. The result is the byte offset just past each letter, and the last code point always
  // ends one. For 'a' followed by U+0301, there is no break between them, so the result is {3}.
  std::vector<std::size_t> fini;
  std::size_t byte = 0;
  utf8proc_int32_t stato = 0;
  for (std::size_t k = 0; k < codici.size(); ++k) {
    byte += utf8::codifica(codici[k]).size();
    if (k + 1 == codici.size() ||
        utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(codici[k]),
                                         static_cast<utf8proc_int32_t>(codici[k + 1]), &stato)) {
      fini.push_back(byte);
    }
  }
  return fini;
}

TEST_F(Lettere, DoveFinisceUnaLetteraComeDiceUtf8proc) {
  // Every sequence of up to four samples.
  std::u32string codici;
  int diverse = 0;
  const std::size_t n = kCampioni.size();
  // indici counts like an odometer in base n = 23 samples. Lengths 1 to 4 give 23 + 529 + 12167 +
  // 279841 = 292560 sequences.
  for (std::size_t lunghezza = 1; lunghezza <= 4; ++lunghezza) {
    std::vector<std::size_t> indici(lunghezza, 0);
    for (;;) {
      codici.clear();
      std::string testo;
      for (const std::size_t k : indici) {
        codici += kCampioni[k];
        testo += utf8::codifica(kCampioni[k]);
      }
      std::vector<std::size_t> nostre;
      // Each step calls fineLettera to move to the next letter end. Going back from that end with
      // inizioLettera must land on the letter's start i, so both directions are checked on every
      // letter.
      for (std::size_t i = 0; i < testo.size(); i = unicode::fineLettera(testo, i)) {
        nostre.push_back(unicode::fineLettera(testo, i));
        EXPECT_EQ(unicode::inizioLettera(testo, nostre.back()), i);
      }
      if (nostre != fineSecondoUtf8proc(codici) && ++diverse <= 10) {
        std::string codiciLeggibili;
        for (const char32_t c : codici) {
          codiciLeggibili += " U+" + std::to_string(static_cast<unsigned>(c));
        }
        ADD_FAILURE() << "letters differ for" << codiciLeggibili;
      }
      std::size_t k = 0;
      // This increments the lowest digit and carries while a digit reaches n. For n = 23 and
      // length 2, {22,0} becomes {0,1}. When the carry passes the last digit, every combination
      // has been tried.
      while (k < lunghezza && ++indici[k] == n) {
        indici[k++] = 0;
      }
      if (k == lunghezza) {
        break;
      }
    }
  }
  EXPECT_EQ(diverse, 0);
}

}  // namespace
