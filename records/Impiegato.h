// Impiegato: the record of one employee, typed in field by field on the
// console and printed in a fixed three-line layout.

#ifndef PERSONALE_RECORDS_IMPIEGATO_H_
#define PERSONALE_RECORDS_IMPIEGATO_H_

#include <cstdint>
#include <string>

// An employee: three one-word text fields, an age and a salary.
//
// All entry reads words from std::cin and writes its prompts and messages to
// std::cout. A word is what `std::cin >> std::string` takes: whitespace is
// skipped, the word ends at whitespace, and whatever follows it stays pending
// for the next question. A word is read byte by byte and never kept whole,
// so its length costs no memory. A refused word is reported once and asked
// for again, without limit, until one is acceptable.
//
// Once std::cin has ended or failed, a question still prints its prompt but
// gives "" (text) or 0 (numbers) instead of asking again, so a run whose
// input ends finishes every entry instead of waiting forever.
class Impiegato {
 public:
  // Empty texts, age 0, salary 0.
  Impiegato();

  // Prints the entry heading, then asks for first name, surname, age,
  // department and salary, in that order. Each field is stored as soon as
  // its word is accepted. Prints nothing after the last answer.
  void setDatiImp();

  // Prints the five fields on three lines, starting with a line break.
  // The salary's line is left open: no line break follows it. Control
  // bytes in a text field are shown in caret notation (see visibile).
  void outImp() const;

  // Asks until the word has at most 30 bytes, and returns it.
  [[nodiscard]] static std::string inserisciStringa(std::string prompt);

  // Asks until the word holds only the digits 0-9, and returns its value.
  // A value beyond 32 bits gives 2147483647, so an age is never negative.
  [[nodiscard]] static std::int32_t inserisciIntero(std::string prompt);

  // Asks until the word holds only digits and dots, and returns the value
  // of its longest leading decimal number ("12.5.3" gives 12.5, "." gives 0),
  // correctly rounded. A value beyond the double range gives the largest
  // double, one too small for it 0.
  [[nodiscard]] static double inserisciDouble(std::string prompt);

  // Read access for callers that check what an entry stored.
  [[nodiscard]] const std::string& getNome() const { return nome; }
  [[nodiscard]] const std::string& getCognome() const { return cognome; }
  [[nodiscard]] const std::string& getDipartimento() const { return dipartimento; }
  [[nodiscard]] float getStipendio() const { return stipendio; }
  [[nodiscard]] std::int32_t getEta() const { return eta; }

  // The salary as stored: the nearest single-precision value, and the
  // largest single-precision value (3.40282e+38) for anything beyond it.
  [[nodiscard]] static float comeStipendio(double valore);

  // Longest accepted text field, in bytes.
  static constexpr std::size_t kMaxCaratteri = 30;

 protected:
  // A stored word as the display shows it, so that a word can never drive
  // the terminal: control characters (C0, DEL and C1) and bytes that are
  // not UTF-8 as cat -v shows them ("^[" for ESC, "^?" for DEL, "M-BM-^["
  // for U+009B, "M-^[" for a lone byte 0x9B); every UTF-8 letter as it is.
  [[nodiscard]] static std::string visibile(const std::string& testo);

 private:
  std::string nome;
  std::string cognome;
  std::string dipartimento;
  float stipendio;
  std::int32_t eta;
};

#endif  // PERSONALE_RECORDS_IMPIEGATO_H_
