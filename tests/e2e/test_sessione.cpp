// The whole program as a person uses it: started on a terminal, driven
// with keys and typed words, judged by what the screen shows.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schermo.h"
#include "sessione.h"

namespace {

const std::string kPrimaIlManager = "\n\n\tAggiungere prima il manager!!\n";

// Answers the five personal-data questions, one word at each prompt.
void rispondi(Sessione& s, const std::string& nome, const std::string& cognome,
              const std::string& eta, const std::string& dipartimento,
              const std::string& stipendio) {
  s.attendi("\tnome : ");
  s.digita(nome + "\r");
  s.attendi("\tcognome : ");
  s.digita(cognome + "\r");
  s.attendi("\teta' : ");
  s.digita(eta + "\r");
  s.attendi("\tdipartimento : ");
  s.digita(dipartimento + "\r");
  s.attendi("\tstipendio : ");
  s.digita(stipendio + "\r");
}

void inserisciManager(Sessione& s) {
  s.premi("1");
  rispondi(s, "Anna", "Bianchi", "50", "Direzione", "3000.5");
  s.attendi("\tlivello : ");
  s.digita("Quadro\r");
}

TEST(Sessione, EAllaPrimaSchermataEsceSenzaAltro) {
  Sessione s;
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  // Pastes are asked to be marked while the program reads, and no more after.
  EXPECT_EQ(s.uscita(), comeSulTerminale(kIncollaSi + kPulisci + kMenu + kDomande + kIncollaNo));
  EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
}

TEST(Sessione, PrimaDelManagerNienteSiAggiungeONiSiMostra) {
  Sessione s;
  // The key that ends each pause is no choice: not 1, not e.
  for (const char* tasto : {"2", "3"}) {
    for (const char* pausa : {"1", "e"}) {
      s.premi(tasto);
      s.attendi(kPrimaIlManager);
      EXPECT_EQ(s.schermo(), espandi(kMenu + kPrimaIlManager));
      s.premi(pausa);
    }
  }
  // Only lower-case e ends the run.
  for (const char* altro : {"E", "4", "0", " ", "\r", "q"}) {
    s.premi(altro);
  }
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  EXPECT_EQ(s.schermo(), espandi(kMenu));
}

TEST(Sessione, ManagerInseritoUnaVoltaSolaEMostrato) {
  Sessione s;
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("\r   \rAnna\r");  // empty lines give no word
  s.attendi("\tcognome : ");
  s.digita("Bianchi\r");
  s.attendi("\teta' : ");
  s.digita("-50\r");
  s.attendi("Ripeti!!\n");
  s.attendi("\teta' : ");
  s.digita("50\r");
  s.attendi("\tdipartimento : ");
  s.digita("Direzione\r");
  s.attendi("\tstipendio : ");
  s.digita("3000.5\r");
  s.attendi("\tlivello : ");
  EXPECT_EQ(s.schermo(), espandi(kMenu + "\n\tInserimento dati personali : \n\n"
                                         "\tnome : \n\nAnna\n"
                                         "\tcognome : Bianchi\n"
                                         "\teta' : -50\n"
                                         "\tci sono caratteri non consentiti. Ripeti!!\n"
                                         "\teta' : 50\n"
                                         "\tdipartimento : Direzione\n"
                                         "\tstipendio : 3000.5\n"
                                         "\tlivello :"));
  s.digita("Quadro\r");

  // A second time: a notice under the menu, and a pause.
  s.premi("1");
  s.attendi("manager gia' inserito!!");
  EXPECT_EQ(s.schermo(), espandi(kMenu + "\n\n\tmanager gia' inserito!!"));
  s.premi("1");

  s.premi("3");
  s.attendi("gruppo : 0\n");
  const std::string mostrato =
      managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5"), "Quadro");
  EXPECT_EQ(s.schermo(), espandi(mostrato));
  // The display stays until a key; that key is no choice.
  s.premi("e");
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  EXPECT_EQ(s.schermo(), espandi(kMenu));
  EXPECT_NE(s.uscita().find(comeSulTerminale(kPulisci + mostrato)), std::string::npos);
}

TEST(Sessione, CinqueImpiegatiPoiIlSestoERifiutato) {
  Sessione s;
  inserisciManager(s);
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    s.premi("2");
    rispondi(s, "Nome" + n, "Cognome" + n, "2" + n, "Reparto" + n, n + "00.5");
  }
  // The sixth is asked for in full, refused, and the menu comes back at once.
  s.attendi("\n\tnumero di dipendenti massimi raggiunto!!\n" + kPulisci + kMenu);

  std::vector<std::string> gruppo;
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    gruppo.push_back(datiMostrati("Nome" + n, "Cognome" + n, "2" + n, "Reparto" + n, n + "00.5"));
  }
  mostraConfrontaEsci(
      s, managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5"), "Quadro",
                         gruppo));
}

TEST(Sessione, LeParoleInPiuRestanoPerLaDomandaSeguenteENonSonoTasti) {
  Sessione s;
  s.premi("1");
  s.attendi("\tnome : ");
  s.digita("Anna Bianchi 50\r");  // three answers on one line
  s.attendi("\tdipartimento : ");
  s.digita("Direzione\r");
  s.attendi("\tstipendio : ");
  s.digita("3000 Quadro 3 e\r");  // the level, then words for the next entry
  // "3" and "e" wait on standard input for the next entry; the menu takes
  // keys from the keyboard only.
  s.premi("2");
  s.attendi("\teta' : ");
  s.digita("30 Vendite 100\r");
  mostraConfrontaEsci(
      s, managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000"), "Quadro",
                         {datiMostrati("3", "e", "30", "Vendite", "100")}));
}

TEST(Sessione, ParoleDaUnFileTastiDalTerminale) {
  const FileTemporaneo parole;
  parole.scrivi("Anna Bianchi 50 Direzione 3000.5 Quadro\nMario Rossi 35 Vendite 850.75\n");
  Sessione::Opzioni opzioni;
  opzioni.ingresso = parole.nome();
  Sessione s(opzioni);
  s.premi("1");
  s.premi("2");
  s.premi("2");  // the file has ended: every question gets nothing
  s.premi("3");
  s.attendi("dipendente 2");
  s.premi(" ");
  s.premi("e");
  EXPECT_TRUE(uscitoCon(s.attendiFine(), 0));
  const std::string domande =
      "\n\tInserimento dati personali : \n\n\tnome : \tcognome : \teta' : \tdipartimento : "
      "\tstipendio : ";
  EXPECT_EQ(
      s.uscita(),
      comeSulTerminale(
          kIncollaSi + kPulisci + kMenu + kDomande + domande + "\tlivello : " + kPulisci + kMenu +
          domande + kPulisci + kMenu + domande + kPulisci + kMenu + kPulisci +
          managerMostrato(datiMostrati("Anna", "Bianchi", "50", "Direzione", "3000.5"), "Quadro",
                          {datiMostrati("Mario", "Rossi", "35", "Vendite", "850.75"),
                           datiMostrati("", "", "0", "", "0")}) +
          kPulisci + kMenu + kIncollaNo));
}

// Everything a pipe brings until its writers are gone.
std::string leggiTutto(int fd) {
  std::string testo;
  char blocco[256];
  ssize_t n = 0;
  while ((n = read(fd, blocco, sizeof blocco)) > 0) {
    testo.append(blocco, static_cast<std::size_t>(n));
  }
  close(fd);
  return testo;
}

// A failed start says what failed, leaves the terminal as it was and ends
// with status 1, having written nothing on standard output.
TEST(Sessione, UnAvvioFallitoDiceCosaEFinisceConStato1) {
  const struct {
    const char* nome;
    bool senzaTerminale;
    int descrittoriMassimi;
    const char* messaggio;
  } casi[] = {
      {"senza terminale", true, 0,
       "\n\tpersonale va avviato da un terminale: nessun terminale trovato!!\n"},
      // Room for the terminal, none for what waits on it.
      {"un terminale che non si lascia preparare", false, 4,
       "\n\tpersonale: il terminale non si lascia preparare!!\n"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
#if defined(__SANITIZE_ADDRESS__) || defined(PERSONALE_EMULATORE)
    if (caso.descrittoriMassimi > 0) {
      continue;  // the sanitizer's or the emulator's own files need descriptors
    }
#endif
    int uscita[2];
    int errori[2];
    ASSERT_EQ(tuboSenzaEredi(uscita), 0);
    ASSERT_EQ(tuboSenzaEredi(errori), 0);
    Sessione::Opzioni opzioni;
    opzioni.senzaTerminale = caso.senzaTerminale;
    opzioni.descrittoriMassimi = caso.descrittoriMassimi;
    opzioni.uscitaNellaPipe = uscita[1];
    opzioni.erroriNellaPipe = errori[1];
    Sessione s(opzioni);
    close(uscita[1]);
    close(errori[1]);
    const std::string stampato = leggiTutto(uscita[0]);
    const std::string messaggio = leggiTutto(errori[0]);
    EXPECT_TRUE(uscitoCon(s.attendiFine(), 1));
    EXPECT_EQ(stampato, "");
    EXPECT_EQ(messaggio, caso.messaggio);
    if (!caso.senzaTerminale) {
      EXPECT_TRUE(stesseImpostazioni(s.impostazioni(), s.impostazioniIniziali()));
    }
  }
}

}  // namespace
