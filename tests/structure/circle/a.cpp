/*
 * Defines a() as a single call to c() from c.h.
 */
#include "a.h"

#include "c.h"

void a() { c(); }
