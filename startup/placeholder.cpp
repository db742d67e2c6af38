// Temporary translation unit until the start-up code lands.
namespace {
[[maybe_unused]] int placeholder = 0;
}
