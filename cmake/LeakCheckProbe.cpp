// Ends at once: LeakSanitizer's check at exit is what is tried.
int main() {
    return 0;
}
