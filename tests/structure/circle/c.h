/*
 * Declares c(), called by a() and itself calling b().
 */
#pragma once
void c();
