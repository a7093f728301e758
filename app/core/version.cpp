namespace app {
const char* appVersion() { return "2.0"; }
}  // namespace app
