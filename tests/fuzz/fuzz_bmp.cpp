// SPDX-License-Identifier: GPL-3.0-or-later
#include "graphics/decode/BmpDecoder.h"
#include "tests/fuzz/FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Fuzzer entry point: runs the BMP decoder through the shared natural-size and shrunk passes.
    return FuzzDecode<BmpDecoder>(data, size);
}
