// Windows that are not built yet: opening them does nothing for now.
#include "core/windows.h"

void open_frmtokuten() {}
void open_frmkekka(QWidget*) {}
void open_frmsiyousya(QWidget*) {}
