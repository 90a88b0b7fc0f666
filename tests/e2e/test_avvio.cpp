// Start-up cost: starting, drawing the menu eleven times and leaving on e
// costs at most one and a half times the instructions of a minimal C program
// doing the same, counted by callgrind. Built only for the static program:
// a dynamically linked one spends most of its start in the dynamic linker.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sessione.h"

namespace {

long long istruzioni(const std::string& programma) {
  const FileTemporaneo risultati;
  Sessione::Opzioni opzioni;
  opzioni.programma = programma;
  opzioni.prefisso = {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + risultati.nome()};
  opzioni.attesaMassimaMs = 60000;
  {
    Sessione s(opzioni);
    for (int i = 0; i < 10; ++i) {
      s.premi("x");
    }
    s.premi("e");
    const int stato = s.attendiFine();
    EXPECT_TRUE(uscitoCon(stato, 0)) << programma;
  }
  long long totale = -1;
  for (const auto& riga : risultati.righe()) {
    if (riga.rfind("totals:", 0) == 0) {
      std::istringstream(riga.substr(7)) >> totale;
    }
  }
  return totale;
}

TEST(Avvio, CostaAlPiuUnaVoltaEMezzoUnProgrammaCMinimo) {
  if (const std::string motivo = motivoSeNonFunziona({"valgrind", "-q", "--tool=none"});
      !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  const long long nostro = istruzioni(PERSONALE);
  const long long minimo = istruzioni(RIFERIMENTO);
  ASSERT_GT(nostro, 0);
  ASSERT_GT(minimo, 0);
  RecordProperty("istruzioni_personale", std::to_string(nostro));
  RecordProperty("istruzioni_riferimento", std::to_string(minimo));
  EXPECT_LE(2 * nostro, 3 * minimo) << "personale " << nostro << ", C " << minimo;
}

}  // namespace
