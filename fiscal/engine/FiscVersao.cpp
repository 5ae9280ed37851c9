#include "fiscal/engine/FiscVersao.h"
