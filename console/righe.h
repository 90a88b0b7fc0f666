// What both terminal layers share: standard input read from the console a
// line at a time, and the check that output reached it.

#ifndef PERSONALE_CONSOLE_RIGHE_H_
#define PERSONALE_CONSOLE_RIGHE_H_

#include <streambuf>
#include <string>

namespace terminale {

// Flushes std::cout. Output that could not be written ends the run: a
// message on standard error and exit status 1, never a run gone blind.
void scriviTutto();

// std::cin's buffer when standard input is the console. Lines come from
// `leggiRiga`, which appends one line (its line end included) to the text it
// is given and returns false at the end of input; the next word waits until
// the user has typed a whole line, as the console's line mode gives it.
class IngressoARighe final : public std::streambuf {
 public:
  using Lettore = bool (*)(std::string& testo);
  explicit IngressoARighe(Lettore leggiRiga_) : leggiRiga(leggiRiga_) {}

  // Reads one line now: for a line that was typed ahead of a key wait, so
  // that it answers the next question. Returns false once the end of input
  // has been read; the next question then gets it.
  bool prendiRiga();

 protected:
  int_type underflow() override;

 private:
  bool leggi();

  Lettore leggiRiga;
  std::string dati;
  bool fineLetta = false;
};

}  // namespace terminale

#endif  // PERSONALE_CONSOLE_RIGHE_H_
