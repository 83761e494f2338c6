// Windows that are not built yet: opening them does nothing for now.
#include "core/windows.h"

void open_frmkanjik() {}
void open_frmkanjiy1() {}
void open_frmmondai() {}
