// The add-employee action of the menu.

#ifndef PERSONALE_CONSOLE_AGGIUNGI_H_
#define PERSONALE_CONSOLE_AGGIUNGI_H_

#include "records/Manager.h"

// Takes a whole employee entry on the console and offers the record to the
// manager's group, which keeps a copy or says that it is full. The entry is
// asked for even when the group is already full.
void aggiungi(Manager& manager);

#endif  // PERSONALE_CONSOLE_AGGIUNGI_H_
