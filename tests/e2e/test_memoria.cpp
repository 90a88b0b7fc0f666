// A whole session under valgrind memcheck: no memory error, and nothing
// left allocated when the program ends.

#include <gtest/gtest.h>

#include <string>

#include "sessione.h"

namespace {

TEST(Memoria, SessioneCompletaSenzaErroriNeAvanzi) {
  // Skip when valgrind cannot run here; a non-empty reason is shown as the skip message.
  if (const std::string motivo = motivoSeNonFunziona({"valgrind", "-q", "--tool=none"});
      !motivo.empty()) {
    GTEST_SKIP() << motivo;
  }
  Sessione::Opzioni opzioni;
  // With these flags, any memory error or leak of any kind turns the exit status into 99, which
  // the exit-0 check below catches.
  opzioni.prefisso = {"valgrind",
                      "-q",
                      "--leak-check=full",
                      "--show-leak-kinds=all",
                      "--errors-for-leak-kinds=all",
                      "--error-exitcode=99"};
  opzioni.attesaMassimaMs = 60000;
  Sessione s(opzioni);
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("Anna Bianchi 50 Direzione 3000.5 " + std::string(40, 'L') + " Quadro\r");
  for (int i = 1; i <= 6; ++i) {
    s.premi("2");
    s.attendi("\tnome : ");
    s.digita("Nome" + std::to_string(i) + " Cognome 3x 30 Reparto 1,5 1200.5\r");
  }
  s.premi("3");
  s.attendi("dipendente 5");
  // A multi-byte key ends the display's pause as one key, so the following e exits.
  s.premi("\x1b[15~");
  s.premi("e");
  const int stato = s.attendiFine();
  EXPECT_TRUE(uscitoCon(stato, 0)) << s.schermo();
  // With -q, valgrind writes only its reports, and each report line starts with ==, so none may
  // appear.
  EXPECT_EQ(s.uscita().find("=="), std::string::npos) << s.uscita();
}

}  // namespace
