// Manager: the manager of the working group, an employee record with a
// level, and the group of at most five employees who work under it.

#ifndef PERSONALE_RECORDS_MANAGER_H_
#define PERSONALE_RECORDS_MANAGER_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "records/Impiegato.h"

// The manager owns copies of the employees added to its group; they stay,
// unchanged and in the order they were added, until the manager goes.
class Manager : public Impiegato {
 public:
  // Empty personal data, empty level, empty group.
  Manager();

  // The employee entry of Impiegato::setDatiImp, then the level question.
  void setDatiMan();

  // Prints the manager's data and level, the size of the group and, when
  // the group is not empty, each employee numbered from 1. Leaves the last
  // salary's line open.
  void outMan() const;

  // Stores a copy of `dipendente` in the group, silently. When the group is
  // full, prints a notice instead and stores nothing.
  void addToGrp(const Impiegato& dipendente);

  [[nodiscard]] const std::string& getLivello() const { return livello; }
  [[nodiscard]] std::int32_t getNumDipendenti() const { return numDipendenti; }
  // The i-th employee added, from 0; i must be below getNumDipendenti().
  [[nodiscard]] const Impiegato& getDipendente(std::int32_t i) const;

  static constexpr std::int32_t kMaxDipendenti = 5;

 private:
  std::string livello;
  std::int32_t numDipendenti;
  std::array<std::unique_ptr<Impiegato>, kMaxDipendenti> gruppo;
};

#endif  // PERSONALE_RECORDS_MANAGER_H_
