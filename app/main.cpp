#include <cstdio>

int main() {
  std::puts("quivora");
  return 0;
}
