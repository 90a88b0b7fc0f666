// Redirects std::cin and std::cout for the length of a test, so the records
// can be driven with typed text and their screens read back.

#ifndef PERSONALE_TESTS_FLUSSI_H_
#define PERSONALE_TESTS_FLUSSI_H_

#include <iostream>
#include <sstream>
#include <string>
#include <utility>

class Flussi {
 public:
  explicit Flussi(std::string digitato = "")
      : ingresso(std::move(digitato)),
        vecchioIngresso(std::cin.rdbuf(ingresso.rdbuf())),
        vecchiaUscita(std::cout.rdbuf(uscita.rdbuf())) {
    std::cin.clear();
  }
  ~Flussi() {
    std::cin.rdbuf(vecchioIngresso);
    std::cout.rdbuf(vecchiaUscita);
    std::cin.clear();
    std::cout.clear();
  }
  Flussi(const Flussi&) = delete;
  Flussi& operator=(const Flussi&) = delete;

  // Everything printed so far; taking it starts the next capture afresh.
  std::string stampato() {
    std::string testo = uscita.str();
    uscita.str("");
    return testo;
  }
  // What is still unread on std::cin.
  std::string rimasto() {
    std::string resto;
    std::getline(std::cin, resto, '\0');
    return resto;
  }

 private:
  std::istringstream ingresso;
  std::ostringstream uscita;
  std::streambuf* vecchioIngresso;
  std::streambuf* vecchiaUscita;
};

#endif  // PERSONALE_TESTS_FLUSSI_H_
