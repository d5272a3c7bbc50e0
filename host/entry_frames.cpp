// Entry frames: the cleaning every frame gets before the host sees it again.
#include "hostbind.h"

// For now a frame goes back to the host as the framework left it.
void CleanTGF(EXTGF2005a* /*frame*/) {}
