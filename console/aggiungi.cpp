// The add-employee action.

#include "console/aggiungi.h"

#include "records/Impiegato.h"

void aggiungi(Manager& manager) {
  // A fresh local record on each call, so nothing carries over between entries.
  Impiegato nuovo;
  nuovo.setDatiImp();
  manager.addToGrp(nuovo);
}
