// Built-in pages: Brotli content decompressed when served.
#include "shell/pages.hpp"

#include <brotli/decode.h>

namespace shell {

// The buffer has exactly the recorded size, so Brotli fails on larger output, and shorter output
// is caught by comparing the written size.
Result<std::string> decompress_page(const BuiltinPage& page) {
  std::string out(page.size, '\0');
  std::size_t out_size = out.size();
  if (BrotliDecoderDecompress(page.brotli.size(), page.brotli.data(), &out_size,
                              reinterpret_cast<std::uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != page.size)
    return make_error("a built-in page does not decompress to its recorded size");
  return out;
}

}  // namespace shell
