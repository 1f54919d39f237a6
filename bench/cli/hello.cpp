// The floor for a process run: a static C++ program that prints one line.
#include <cstdio>

int main() { return std::puts("hello") >= 0 ? 0 : 1; }
