/*
 * Defines c() as a single call to b() from b.h.
 */
#include "c.h"

#include "b.h"

void c() { b(); }
