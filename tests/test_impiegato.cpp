// The employee record: its three readers, its entry and its display, driven
// through redirected standard streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "flussi.h"
#include "records/Impiegato.h"

namespace {

// Messages and prompt that the readers print. Every case compares them byte for byte with what
// reached standard output, so changing a message in the record breaks these tests.
const std::string kTroppoLunga = "\tsono consentiti massimo 30 caratteri. Riprova!!\n";
const std::string kNonConsentiti = "\tci sono caratteri non consentiti. Ripeti!!\n";
const std::string kDomanda = "\tdomanda : ";

// One reader case. `digitato` is the whole standard input, `atteso` is the value the reader must
// return, and `stampato` is everything printed during the one call.
template <typename Valore>
struct Caso {
  const char* nome;
  std::string digitato;
  Valore atteso;
  std::string stampato;  // what the reader prints, prompts included
};

// Each case gets a fresh Flussi, so input left unread by one case never reaches the next.
// SCOPED_TRACE puts the case's name on any failure. `leggi` is called exactly once with kDomanda.
template <typename Valore, typename Lettore>
void verifica(const std::vector<Caso<Valore>>& casi, Lettore leggi) {
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    Flussi flussi(caso.digitato);
    EXPECT_EQ(leggi(kDomanda), caso.atteso);
    EXPECT_EQ(flussi.stampato(), caso.stampato);
  }
}

// `prima`, then `quanti` times `c`, then `dopo`: a long word.
std::string lunga(const std::string& prima, std::size_t quanti, char c, const std::string& dopo) {
  // For example, lunga("1", 400, '0', "\n") gives a 401-digit number and its newline.
  std::string parola = prima;
  parola.append(quanti, c);
  return parola + dopo;
}

// A count of zero or less gives the empty string.
std::string ripeti(const std::string& testo, int volte) {
  std::string risultato;
  for (int i = 0; i < volte; ++i) {
    risultato += testo;
  }
  return risultato;
}

// The limit counts bytes, not letters. Whitespace-only lines are skipped without a new prompt. At
// end of input the reader returns "" after its single prompt, or after a rejection, prompt and
// second prompt.
TEST(Lettori, StringaAccettaParoleFinoATrentaByte) {
  const std::string trenta(30, 'a');
  const std::string trentuno(31, 'b');
  // Fifteen two-byte letters make exactly 30 bytes, the largest accepted. Adding a sixteenth makes
  // 32 bytes, which is rejected, and the next word "x" is returned.
  const std::string accentate = ripeti("\xc3\xa8", 15);  // "è" is two bytes
  verifica<std::string>(
      {
          {"una parola", "Mario\n", "Mario", kDomanda},
          {"trenta byte", trenta + "\n", trenta, kDomanda},
          {"trentuno byte", trentuno + "\nOk\n", "Ok", kDomanda + kTroppoLunga + kDomanda},
          {"byte, non lettere", accentate + "\n", accentate, kDomanda},
          {"troppi byte accentati", accentate + "\xc3\xa8 x", "x",
           kDomanda + kTroppoLunga + kDomanda},
          {"righe vuote e spazi", "\n   \n\t \n  Anna  \n", "Anna", kDomanda},
          {"fine dell'ingresso", "", "", kDomanda},
          {"fine dopo un rifiuto", trentuno, "", kDomanda + kTroppoLunga + kDomanda},
      },
      Impiegato::inserisciStringa);
}

// Any word holding a byte other than a digit is rejected whole. In the mixed-word case the five
// words before "12" each cost a prompt and an error, so ripeti repeats that pair five times.
TEST(Lettori, InteroAccettaSoloCifre) {
  // 2147483647. One more, or any longer run of digits, saturates to this value and never wraps.
  constexpr std::int32_t massimo = std::numeric_limits<std::int32_t>::max();
  verifica<std::int32_t>(
      {
          {"numero", "42\n", 42, kDomanda},
          {"zeri iniziali", "007\n", 7, kDomanda},
          {"segni, punti, virgole, lettere", "-5 +5 4.0 4a 4,0 12\n", 12,
           ripeti(kDomanda + kNonConsentiti, 5) + kDomanda},
          {"il massimo a 32 bit", "2147483647\n", massimo, kDomanda},
          {"oltre 32 bit satura", "2147483648\n", massimo, kDomanda},
          {"undici cifre saturano", "99999999999\n", massimo, kDomanda},
          {"molte cifre saturano", std::string(400, '9') + "\n", massimo, kDomanda},
          {"milioni di zeri iniziali", lunga("", 5'000'000, '0', "7\n"), 7, kDomanda},
          {"fine dell'ingresso", "", 0, kDomanda},
          {"fine dopo un rifiuto", "x1", 0, kDomanda + kNonConsentiti + kDomanda},
      },
      Impiegato::inserisciIntero);
}

// A number is the digits up to a second dot. In "12.5.3" that is "12.5". Text of dots alone is
// worth 0. Too large a number saturates to the largest double; too small a one becomes 0.
TEST(Lettori, DoubleAccettaCifreEPunti) {
  verifica<double>(
      {
          {"decimale", "850.75\n", 850.75, kDomanda},
          {"due punti: conta il numero iniziale", "12.5.3\n", 12.5, kDomanda},
          {"punto finale", "5.\n", 5.0, kDomanda},
          {"punto iniziale", ".5\n", 0.5, kDomanda},
          {"solo punti", "...\n", 0.0, kDomanda},
          {"virgola, segno, esponente", "1,5 -3 1e3 2\n", 2.0,
           ripeti(kDomanda + kNonConsentiti, 3) + kDomanda},
          {"oltre il double satura", lunga("1", 400, '0', "\n"), std::numeric_limits<double>::max(),
           kDomanda},
          {"sotto il piu' piccolo double e' 0", lunga("0.", 400, '0', "1\n"), 0.0, kDomanda},
          {"milioni di zeri, poi il numero", lunga("", 5'000'000, '0', "1.5\n"), 1.5, kDomanda},
          {"milioni di cifre dopo il punto", lunga("0.1", 5'000'000, '0', "1\n"), 0.1, kDomanda},
          // 2^53 + 1 lies halfway between two doubles: the even one, unless
          // a digit far after it, and not zero, tips the balance.
          {"a meta' strada, al pari", "9007199254740993\n", 9007199254740992.0, kDomanda},
          {"a meta' strada, poi una cifra lontana", lunga("9007199254740993.", 900, '0', "1\n"),
           9007199254740994.0, kDomanda},
          {"70 cifre significative, arrotondate da tutte",
           lunga("9007199254740993.", 53, '0', "1\n"), 9007199254740994.0, kDomanda},
          {"fine dell'ingresso", "", 0.0, kDomanda},
          {"fine dopo un rifiuto", "-1", 0.0, kDomanda + kNonConsentiti + kDomanda},
      },
      Impiegato::inserisciDouble);
}

// Two reads from the same input line. The second must give 1.5 whether the first saturated or went
// to zero, so whatever the first conversion leaves behind must not reach the next read.
TEST(Lettori, UnaLetturaNonCambiaLaSeguente) {
  const struct {
    const char* nome;
    std::string prima;
    double primoValore;
    double secondoValore;
  } casi[] = {
      {"dopo uno stipendio oltre il double", lunga("", 400, '9', ""),
       std::numeric_limits<double>::max(), 1.5},
      {"dopo uno stipendio troppo piccolo", lunga("0.", 400, '0', "1"), 0.0, 1.5},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    // Both words sit on one line: the first read must stop right after its own word.
    Flussi flussi(caso.prima + " 1.5\n");
    EXPECT_EQ(Impiegato::inserisciDouble(kDomanda), caso.primoValore);
    EXPECT_EQ(Impiegato::inserisciDouble(kDomanda), caso.secondoValore);
  }
}

// A word longer than memory could hold: `prima`, then `quanti` times `c`,
// then `dopo`, made as it is read, one block at a time.
class ParolaGenerata : public std::streambuf {
 public:
  // The get area starts on `testa`. The 1 MiB block is filled once and reused for every refill.
  ParolaGenerata(std::string prima, std::uint64_t quanti, char c, std::string dopo)
      : testa(std::move(prima)),
        blocco(std::size_t{1} << 20, c),
        restano(quanti),
        coda(std::move(dopo)) {
    setg(testa.data(), testa.data(), testa.data() + testa.size());
  }

 protected:
  // Called when the current get area is used up. It serves at most one block of `c` at a time, so
  // 2^32 dots take 4096 refills and never sit in memory whole. Then it serves `coda` once, then
  // signals end of input.
  int_type underflow() override {
    if (restano > 0) {
      // The minimum is taken in 64 bits, so the cast only ever sees a value of at most 2^20.
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(restano, blocco.size()));
      restano -= n;
      setg(blocco.data(), blocco.data(), blocco.data() + n);
    } else if (!coda.empty() && eback() != coda.data()) {
      setg(coda.data(), coda.data(), coda.data() + coda.size());
    } else {
      return traits_type::eof();
    }
    // Returns the next byte without consuming it, as underflow must.
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string testa;
  std::string blocco;
  // Bytes of `c` not yet served.
  std::uint64_t restano;
  std::string coda;
};

TEST(Lettori, UnaParolaDiMiliardiDiPuntiNonTraboccaIlConteggio) {
  // 2^32 dots: a dot count of 32 bits would be back to none, and the 5
  // after them would be a digit of the number.
  ParolaGenerata parola("1", std::uint64_t{1} << 32, '.', "5\n");
  // Flussi starts with no input; std::cin is then pointed at the generated word, which is declared
  // first and so outlives flussi.
  Flussi flussi;
  std::cin.rdbuf(&parola);
  // 1.0 follows the "12.5.3" rule: the text up to the second dot is "1.", worth 1.
  EXPECT_EQ(Impiegato::inserisciDouble(kDomanda), 1.0);
  EXPECT_EQ(flussi.stampato(), kDomanda);
}

const std::string kIntestazione = "\n\tInserimento dati personali : \n\n";
// The five prompts setDatiImp prints, in this order, when every answer is accepted at once.
const std::string kDomandeImp = "\tnome : \tcognome : \teta' : \tdipartimento : \tstipendio : ";

TEST(Inserimento, ChiedeICampiInOrdineEMemorizzaOgniParola) {
  // A words file from Windows ends its lines in CR LF: the CR is a line end
  // too, never part of a word.
  for (const std::string aCapo : {"\n", "\r\n"}) {
    SCOPED_TRACE(aCapo == "\n" ? "LF" : "CR LF");
    Flussi flussi("Mario" + aCapo + "Rossi" + aCapo + "35" + aCapo + "Vendite" + aCapo + "850.75" +
                  aCapo);
    Impiegato impiegato;
    impiegato.setDatiImp();
    EXPECT_EQ(flussi.stampato(), kIntestazione + kDomandeImp);
    EXPECT_EQ(impiegato.getNome(), "Mario");
    EXPECT_EQ(impiegato.getCognome(), "Rossi");
    EXPECT_EQ(impiegato.getEta(), 35);
    EXPECT_EQ(impiegato.getDipartimento(), "Vendite");
    // 850.75 is 850 + 3/4 and is exact in a float, so exact equality is sound.
    EXPECT_EQ(impiegato.getStipendio(), 850.75F);

    // stampato() returns only what was printed since its previous call, so this is the display
    // alone.
    impiegato.outImp();
    EXPECT_EQ(flussi.stampato(),
              "\n\tnome : Mario\tcognome : Rossi\n\teta' : 35\tdipartimento : Vendite"
              "\n\tstipendio : 850.75");
  }
}

// Trace: "Mario Rossi" answers nome and cognome. "abc" is refused for eta and "40" accepted. 31
// x's are refused for dipartimento and "R&S" accepted, so '&' is allowed. "1,5" is refused and
// 1200 accepted.
TEST(Inserimento, RipeteSoloLaDomandaRifiutataEConservaIlResto) {
  // Two words on one line answer two questions; the words after the
  // salary stay for whoever reads next.
  Flussi flussi("Mario Rossi\nabc 40\n" + std::string(31, 'x') + "\nR&S\n1,5 1200 resto\n");
  Impiegato impiegato;
  impiegato.setDatiImp();
  EXPECT_EQ(flussi.stampato(), kIntestazione + "\tnome : \tcognome : \teta' : " + kNonConsentiti +
                                   "\teta' : \tdipartimento : " + kTroppoLunga +
                                   "\tdipartimento : \tstipendio : " + kNonConsentiti +
                                   "\tstipendio : ");
  EXPECT_EQ(impiegato.getCognome(), "Rossi");
  EXPECT_EQ(impiegato.getEta(), 40);
  EXPECT_EQ(impiegato.getDipartimento(), "R&S");
  EXPECT_EQ(impiegato.getStipendio(), 1200.0F);
  // The leading space shows the salary reader stops right after its word.
  EXPECT_EQ(flussi.rimasto(), " resto\n");
}

// After "Mario" the input ends: each later prompt appears once, and those fields keep their empty
// or zero values.
TEST(Inserimento, AllaFineDellIngressoOgniDomandaResta) {
  Flussi flussi("Mario\n");
  Impiegato impiegato;
  impiegato.setDatiImp();
  EXPECT_EQ(flussi.stampato(), kIntestazione + kDomandeImp);
  EXPECT_EQ(impiegato.getNome(), "Mario");
  EXPECT_EQ(impiegato.getCognome(), "");
  EXPECT_EQ(impiegato.getEta(), 0);
  EXPECT_EQ(impiegato.getStipendio(), 0.0F);
}

// Six significant digits with trailing zeros dropped, the stream's default float format. 1234567
// becomes 1.23457e+06, and 0.00001 switches to 1e-05.
TEST(Visualizzazione, StipendioConSeiCifreSignificative) {
  struct {
    const char* digitato;
    const char* mostrato;
  } const casi[] = {
      {"850.75", "850.75"},
      {"200", "200"},
      {"200.000", "200"},
      {"12.3456789", "12.3457"},
      {"999999", "999999"},
      {"1000000", "1e+06"},
      {"1234567", "1.23457e+06"},
      {"0.0001", "0.0001"},
      {"0.00001", "1e-05"},
      {"0.1", "0.1"},
      {".", "0"},
      // Beyond single precision the largest float is kept.
      {"1000000000000000000000000000000000000000", "3.40282e+38"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.digitato);
    // "a b 1 c " fills the first four fields, so the case's text answers the salary.
    Flussi flussi(std::string("a b 1 c ") + caso.digitato);
    Impiegato impiegato;
    impiegato.setDatiImp();
    // Discards the entry's prompts.
    flussi.stampato();
    impiegato.outImp();
    EXPECT_EQ(flussi.stampato(), std::string("\n\tnome : a\tcognome : b\n\teta' : 1\tdipartimento"
                                             " : c\n\tstipendio : ") +
                                     caso.mostrato);
  }
}

// Each control byte shows as ^ plus a character: Esc as ^[, NUL as ^@, DEL as ^?. A byte of 0x80
// or more outside a valid UTF-8 letter shows as M- and then the same form of its low seven bits,
// so 0x9b becomes M-^[. A C1 control in UTF-8 and overlong or surrogate forms are escaped byte by
// byte.
TEST(Visualizzazione, IByteDiControlloSiVedonoENonComandanoIlTerminale) {
  struct {
    const char* nome;
    std::string parola;
    std::string mostrata;
  } const casi[] = {
      {"sequenza che nasconde il cursore", "A\x1b[?25lB", "A^[[?25lB"},
      {"titolo della finestra (OSC)", "\x1b]0;x\x07", "^[]0;x^G"},
      {"NUL, SOH e l'ultimo C0", std::string("a\0b\x01\x1f", 5), "a^@b^A^_"},
      {"DEL", "x\x7f", "x^?"},
      // Letters whose second byte, alone, would be a C1 control.
      {"lettere UTF-8 come sono", "ŁęckiŚląskŌsakaДми", "ŁęckiŚląskŌsakaДми"},
      {"C1 in UTF-8: CSI, OSC e ST",
       "Q\xc2\x9d"
       "2;x\xc2\x9c\xc2\x9b"
       "2J",
       "QM-BM-^]2;xM-BM-^\\M-BM-^[2J"},
      {"byte che non sono UTF-8",
       "A\x9b"
       "2J\xff\xc3",
       "AM-^[2JM-^?M-C"},
      {"forme troppo lunghe e surrogati, byte per byte", "A\xe0\x80\xaf\xed\xa0\x80",
       "AM-`M-^@M-/M-mM- M-^@"},
      {"stampabili come sono", "~^!@", "~^!@"},
  };
  for (const auto& caso : casi) {
    SCOPED_TRACE(caso.nome);
    // The word fills nome, cognome and dipartimento, with eta 1 and salary 2.
    Flussi flussi(caso.parola + " " + caso.parola + " 1 " + caso.parola + " 2");
    Impiegato impiegato;
    impiegato.setDatiImp();
    // Escaping happens only on display; the field keeps the raw bytes.
    EXPECT_EQ(impiegato.getNome(), caso.parola) << "the word is stored as typed";
    flussi.stampato();
    impiegato.outImp();
    EXPECT_EQ(flussi.stampato(), "\n\tnome : " + caso.mostrata + "\tcognome : " + caso.mostrata +
                                     "\n\teta' : 1\tdipartimento : " + caso.mostrata +
                                     "\n\tstipendio : 2");
  }
}

TEST(Visualizzazione, RecordVuoto) {
  Flussi flussi;
  // A default record shows empty strings and zeros.
  Impiegato().outImp();
  EXPECT_EQ(flussi.stampato(),
            "\n\tnome : \tcognome : \n\teta' : 0\tdipartimento : \n\tstipendio : 0");
}

// The copy must own its data: the original is re-entered, then destroyed at the block's end,
// before the copy is shown.
TEST(Copia, EIndipendenteDallOriginale) {
  Flussi flussi("Mario Rossi 35 Vendite 850.75 Luca Verdi 20 Acquisti 1");
  Impiegato copia;
  {
    Impiegato originale;
    originale.setDatiImp();
    copia = originale;
    originale.setDatiImp();
    EXPECT_EQ(originale.getNome(), "Luca");
  }
  flussi.stampato();
  copia.outImp();
  EXPECT_EQ(flussi.stampato(),
            "\n\tnome : Mario\tcognome : Rossi\n\teta' : 35\tdipartimento : Vendite"
            "\n\tstipendio : 850.75");
}

// A salary becomes the nearest float. Values beyond FLT_MAX, up to the largest double, give
// FLT_MAX, never infinity.
TEST(Stipendio, RestringeAlFloatPiuVicinoESatura) {
  EXPECT_EQ(Impiegato::comeStipendio(0.1), 0.1F);
  EXPECT_EQ(Impiegato::comeStipendio(static_cast<double>(FLT_MAX)), FLT_MAX);
  EXPECT_EQ(Impiegato::comeStipendio(1e300), FLT_MAX);
  EXPECT_EQ(Impiegato::comeStipendio(std::numeric_limits<double>::max()), FLT_MAX);
}

}  // namespace
