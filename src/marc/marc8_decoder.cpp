// MARC-8 decoded by YAZ's converter (yaz_iconv), which holds the MARC-8 tables itself. YAZ is
// loaded on the first use (platform/yaz_library.h); where it cannot be, the decoder knows no set,
// as a build without YAZ: no record reads as MARC-8 and none is converted.
#include "marc/marc8.h"
#include "marc/record_charset.h"
#include "platform/yaz_library.h"
#include "text/gbk_codec.h"

namespace lorvane::marc {
namespace {

constexpr const char *kUtf8 = "UTF-8";
// "MARC8" leaves each combining mark as a character after its letter, as the standard mapping of
// MARC-8 to Unicode (and YAZ's record conversion) writes it; "MARC8s" would compose only the
// letters of ISO 8859-1, which leaves a record in two forms. The list's GBK gets composed letters
// anyway: the text layer composes to NFC before GBK.
constexpr const char *kMarc8 = "MARC8";
constexpr std::size_t kFailed = static_cast<std::size_t>(-1);

// The decoder looks a set up only when it reads a character in it: "ESC ( ! F A" fails on the A
// when F names no set it knows (the '!' lets F be any byte, '!' too). It goes by the final byte
// alone, for G0 and G1 alike.
Marc8Sets learn_sets(const platform::YazFunctions &yaz)
{
    Marc8Sets sets;
    const yaz_iconv_t handle = yaz.yaz_iconv_open(kUtf8, kMarc8);
    if (handle == nullptr)
        return sets;
    for (std::size_t final = 0; final < sets.known_final.size(); ++final) {
        char probe[] = {'\x1B', '(', '!', static_cast<char>(final), 'A'};
        char output[64];
        char *in = probe;
        std::size_t in_left = sizeof probe;
        char *out = output;
        std::size_t out_left = sizeof output;
        const bool failed = yaz.yaz_iconv(handle, &in, &in_left, &out, &out_left) == kFailed;
        sets.known_final[final] = !failed || yaz.yaz_iconv_error(handle) != YAZ_ICONV_EILSEQ;
        out = output;
        out_left = sizeof output;
        yaz.yaz_iconv(handle, nullptr, nullptr, &out, &out_left); // back to the default sets
    }
    yaz.yaz_iconv_close(handle);
    return sets;
}

} // namespace

const Marc8Sets &marc8_sets()
{
    // yaz_iconv_open is YAZ's first allocation, which reads the allocator's log level once
    // without a lock: it happens here, under the guard of this static's initialisation.
    static const Marc8Sets sets = [] {
        const platform::YazFunctions *yaz = platform::yaz();
        if (yaz == nullptr)
            return Marc8Sets{};
        yaz->yaz_init_globals();
        return learn_sets(*yaz);
    }();
    return sets;
}

void initialise_marc8()
{
    marc8_sets();
}

struct Marc8Decoder::Converter {
    const platform::YazFunctions *yaz = platform::yaz();
    yaz_iconv_t handle = nullptr;

    ~Converter()
    {
        if (handle != nullptr)
            yaz->yaz_iconv_close(handle);
    }

    // Feeds `in` (all of it; null for the end of a text) and appends what comes out to `out`.
    // Returns 0, or YAZ's error (never E2BIG: the output grows until it fits).
    int convert(char **in, std::size_t *in_left, Text &out)
    {
        for (;;) {
            const std::size_t used = out.size();
            // A character of UTF-8 takes at most four bytes, and each comes from a byte or more.
            const std::size_t room = (in_left != nullptr ? *in_left : 0) * 4 + 16;
            out.resize(used + room);
            char *at = out.data() + used;
            std::size_t out_left = room;
            const std::size_t result = yaz->yaz_iconv(handle, in, in_left, &at, &out_left);
            out.resize(used + room - out_left);
            if (result != kFailed)
                return 0;
            const int error = yaz->yaz_iconv_error(handle);
            if (error != YAZ_ICONV_E2BIG)
                return error;
        }
    }
};

Marc8Decoder::Marc8Decoder() : converter_(std::make_unique<Converter>())
{
    initialise_marc8();
    if (converter_->yaz != nullptr)
        converter_->handle = converter_->yaz->yaz_iconv_open(kUtf8, kMarc8);
}

Marc8Decoder::~Marc8Decoder() = default;

bool Marc8Decoder::ready() const
{
    return converter_->handle != nullptr;
}

bool Marc8Decoder::decode(std::string_view raw, Text &out)
{
    if (raw.empty())
        return true;
    if (converter_->handle == nullptr) {
        out += convert_text(raw, Charset::Utf8, Charset::Utf8);
        return false;
    }
    const std::size_t start = out.size();
    bool clean = true;
    char *in = const_cast<char *>(raw.data()); // yaz_iconv takes char ** but does not write the input
    std::size_t in_left = raw.size();
    while (in_left > 0) {
        const int error = converter_->convert(&in, &in_left, out);
        if (error == 0)
            break;
        clean = false;
        gbk::append_utf8(out, gbk::kReplacement);
        // A text that ends inside an escape sequence or after combining marks with no letter:
        // what is left is that escape or those marks.
        if (error != YAZ_ICONV_EILSEQ)
            break;
        // A character in a set the decoder does not know: each byte until the next escape
        // sequence is one U+FFFD.
        ++in;
        --in_left;
    }
    // The end of the text: writes what the converter holds back and starts the next text in the
    // default sets.
    converter_->convert(nullptr, nullptr, out);
    const std::string_view decoded = std::string_view(out).substr(start);
    if (!is_valid_utf8(decoded)) {
        const Text valid = convert_text(decoded, Charset::Utf8, Charset::Utf8);
        out.replace(start, Text::npos, valid);
    }
    return clean;
}

} // namespace lorvane::marc
