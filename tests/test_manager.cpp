// The manager record and its group of at most five employees.

#include <gtest/gtest.h>

#include <string>

#include "attesi.h"
#include "flussi.h"
#include "records/Manager.h"

namespace {

// The Flussi lives only for this call, so the caller's own streams are untouched once it returns.
Impiegato impiegato(const std::string& parole) {
  Flussi flussi(parole);
  Impiegato nuovo;
  nuovo.setDatiImp();
  return nuovo;
}

// The level is read after the five personal fields, with the same 30-byte limit: 31 q's are
// refused and "Quadro" is accepted.
TEST(Manager, InserimentoChiedeIlLivelloDopoIDatiPersonali) {
  Flussi flussi("Anna Bianchi 50 Direzione 3000.5\n" + std::string(31, 'q') + "\nQuadro\n");
  Manager manager;
  manager.setDatiMan();
  EXPECT_EQ(flussi.stampato(),
            "\n\tInserimento dati personali : \n\n"
            "\tnome : \tcognome : \teta' : \tdipartimento : \tstipendio : "
            "\tlivello : \tsono consentiti massimo 30 caratteri. Riprova!!\n\tlivello : ");
  EXPECT_EQ(manager.getNome(), "Anna");
  EXPECT_EQ(manager.getLivello(), "Quadro");
}

// With no group, only the count 0 is shown after the personal data.
TEST(Manager, SenzaGruppoMostraSoloIlConteggio) {
  Flussi flussi;
  Manager manager;
  manager.outMan();
  EXPECT_EQ(flussi.stampato(), managerMostrato(datiMostrati("", "", "0", "", "0"), ""));
}

// The level, like the other fields, is stored raw and escaped only on display.
TEST(Manager, IlLivelloConByteDiControlloSiVedeInNotazioneCaret) {
  Manager manager;
  {
    Flussi flussi("a b 1 c 2 \x1b[2J\x07\n");
    manager.setDatiMan();
  }
  EXPECT_EQ(manager.getLivello(), "\x1b[2J\x07");
  Flussi flussi;
  manager.outMan();
  EXPECT_EQ(flussi.stampato(), managerMostrato(datiMostrati("a", "b", "1", "c", "2"), "^[[2J^G"));
}

// Group members are numbered from 1, in the order addToGrp received them.
TEST(Manager, MostraIlGruppoNumeratoNellOrdineDiAggiunta) {
  Manager manager;
  {
    Flussi flussi("Anna Bianchi 50 Direzione 3000.5 Quadro");
    manager.setDatiMan();
  }
  manager.addToGrp(impiegato("Mario Rossi 35 Vendite 850.75"));
  manager.addToGrp(impiegato("Luca Verdi 28 Acquisti 1200"));
  Flussi flussi;
  manager.outMan();
  // Written out in full: the one place that pins the display's layout
  // without the shared expectation.
  EXPECT_EQ(flussi.stampato(), "\n\tDati del manager : \n" +
                                   datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5") +
                                   "\tlivello : Quadro\n"
                                   "\tdipendenti aggiunti al gruppo : 2\n"
                                   "\n\tDipendenti del gruppo : "
                                   "\n\n\tdipendente 1\n" +
                                   datiMostrati("Mario", "Rossi", "35", "Vendite", "850.75") +
                                   "\n\n\tdipendente 2\n" +
                                   datiMostrati("Luca", "Verdi", "28", "Acquisti", "1200"));
}

// The first five additions print nothing. The sixth prints the limit message, and the count and
// the first five members stay as they were.
TEST(Gruppo, CinqueEntranoInSilenzioIlSestoERifiutato) {
  Manager manager;
  Flussi flussi;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    manager.addToGrp(impiegato("nome" + n + " cognome" + n + " " + n + " reparto " + n));
  }
  EXPECT_EQ(flussi.stampato(), "");
  EXPECT_EQ(manager.getNumDipendenti(), 5);

  manager.addToGrp(impiegato("Sesto Escluso 60 Extra 9"));
  EXPECT_EQ(flussi.stampato(), "\n\tnumero di dipendenti massimi raggiunto!!\n");
  EXPECT_EQ(manager.getNumDipendenti(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(manager.getDipendente(i).getNome(), "nome" + std::to_string(i + 1));
  }
}

// Reassigning `offerto` after an addition leaves the stored member unchanged: addToGrp keeps a
// copy.
TEST(Gruppo, TieneCopieNonIlRecordOfferto) {
  Manager manager;
  Impiegato offerto = impiegato("Mario Rossi 35 Vendite 850.75");
  manager.addToGrp(offerto);
  offerto = impiegato("Luca Verdi 28 Acquisti 1200");
  manager.addToGrp(offerto);
  EXPECT_EQ(manager.getDipendente(0).getNome(), "Mario");
  EXPECT_EQ(manager.getDipendente(0).getStipendio(), 850.75F);
  EXPECT_EQ(manager.getDipendente(1).getNome(), "Luca");
}

// The index precondition is an assert: checked where asserts are on (the
// debug and sanitizer builds), gone from release builds like any assert.
#ifndef NDEBUG
TEST(GruppoDeathTest, UnIndiceFuoriDalGruppoFermaIlProgramma) {
  Manager manager;
  manager.addToGrp(impiegato("Mario Rossi 35 Vendite 850.75"));
  // -1 is below zero, 1 equals the count of one member, and kMaxDipendenti is past any group. Each
  // must stop the program with a message matching "getNumDipendenti".
  for (const std::int32_t fuori : {-1, 1, Manager::kMaxDipendenti}) {
    EXPECT_DEATH(static_cast<void>(manager.getDipendente(fuori)), "getNumDipendenti") << fuori;
  }
}
#endif

}  // namespace
