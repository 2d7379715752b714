// Placeholder until the pieces are wired.
int main() { return 0; }
