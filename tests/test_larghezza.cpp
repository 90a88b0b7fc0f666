// The committed width table against Unicode's data as the installed
// utf8proc knows it, for every code point, with the terminals' own rules
// that the generator states (testo/genera_larghezza.py).

#include <gtest/gtest.h>
#include <utf8proc.h>

#include <string>

#include "testo/larghezza.h"
#include "testo/larghezza_dati.h"

namespace {

std::size_t comeUnTerminale(char32_t c) {
  if (c >= 0x1160 && c <= 0x11FF) {
    return 0;  // Hangul jamo vowels and finals join the syllable before them
  }
  const auto codice = static_cast<utf8proc_int32_t>(c);
  const int larghezza = utf8proc_charwidth(codice);
  if (larghezza == 0 && utf8proc_category(codice) == UTF8PROC_CATEGORY_MC) {
    return 1;  // spacing marks take their own column
  }
  return static_cast<std::size_t>(larghezza);
}

TEST(Larghezza, LaTabellaEQuellaDiUtf8procPerOgniCodice) {
  if (std::string(utf8proc_version()) != unicode::dati::kVersioneUtf8proc) {
    GTEST_SKIP() << "the table comes from utf8proc " << unicode::dati::kVersioneUtf8proc
                 << ", this is " << utf8proc_version() << ": run testo/genera_larghezza.py again";
  }
  int diverse = 0;
  for (char32_t c = 0; c < 0x110000; ++c) {
    if (unicode::larghezza(c) != comeUnTerminale(c) && ++diverse <= 20) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << unicode::larghezza(c)
                    << " against " << comeUnTerminale(c);
    }
  }
  EXPECT_EQ(diverse, 0);
}

}  // namespace
