// STUB: replaced by vorntool.
int main() { return 0; }
