// A resident part that only holds its block (and its service) until released or its owner is gone.
#pragma once

constexpr int simple_resident_ready = 0;
constexpr int simple_resident_no_block = 20;

// Starts it and waits until it is registered; one of the results above, or background_no_answer.
int install_simple_resident(const char* name, int paragraphs, const char* service);
