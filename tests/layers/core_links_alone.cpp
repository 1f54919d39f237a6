// Built, never run: its link is the check (tests/layers/CMakeLists.txt).
int main() { return 0; }
