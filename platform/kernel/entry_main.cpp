// Placeholder start-up code; replaced by the platform core.
int main() { return 0; }
