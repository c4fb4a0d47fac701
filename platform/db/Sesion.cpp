#include "Sesion.h"
