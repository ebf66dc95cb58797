// A libFuzzer mutator for PNG files that keeps every chunk's CRC right, so mutated files get
// past libpng's CRC check into the code that reads the chunks. Only the libFuzzer build links
// it (it calls LLVMFuzzerMutate).
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Mutates `data` (`size` bytes, room for `maxSize`) and answers the new size. Input that does
// not start with the PNG signature (a JPEG) gets plain libFuzzer mutation.
size_t MutatePng(uint8_t* data, size_t size, size_t maxSize, unsigned seed);

}  // namespace fuzz
