// cirrowend: one run of the program.
int main() { return 0; }
