// lorvane-sample-isbns FILE [COUNT]: writes an ISBN list for the demo, as the import reads it
// (one ISBN per CR LF line): COUNT books of the demo catalogues (default 60), whose hits and
// misses spread over the four catalogues as the four-catalogue run needs, and one line too
// short to look up (长度不符).
#include "service/demo_data.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [COUNT]\n", argv[0]);
        return 2;
    }
    std::size_t count = 60;
    if (argc == 3) {
        const std::string text = argv[2];
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
        if (error != std::errc() || end != text.data() + text.size() || count == 0 || count > 1'000'000) {
            std::fprintf(stderr, "%s: COUNT must be a number from 1 to 1000000\n", argv[0]);
            return 2;
        }
    }
    std::string lines;
    std::size_t written = 0;
    for (const std::string &isbn : lorvane::service::demo_isbns(count)) {
        lines += isbn + "\r\n";
        if (++written == 5) {
            lines += "97875\r\n";
        }
    }
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << lines;
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
