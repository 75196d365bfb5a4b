/*
 * Declares a(), which a.cpp defines by calling c().
 */
#pragma once
void a();
