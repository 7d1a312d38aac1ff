// The program-wide variables are inline in Global.h; this unit checks that the header stands alone.
#include "shell/Global.h"
