/*
 * Declares b(), which c() calls in c.cpp.
 */
#pragma once
void b();
