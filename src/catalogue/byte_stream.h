#pragma once

#include <cstdint>

namespace vereskon {

// A source of bytes read from the front; what the tree's load from text reads.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // Copies up to count bytes into dst and returns how many were copied; 0 at the end.
    virtual int32_t read(char* dst, int32_t count) = 0;
};

// A stream that reads a memory block it does not own: it never copies, grows, writes or
// frees the block.
class CustomMemoryStream : public ByteStream {
public:
    int32_t read(char* dst, int32_t count) override;
    int32_t position() const { return position_; }
    int32_t size() const { return size_; }

protected:
    void setPointer(const char* block, int32_t size);

private:
    const char* block_ = nullptr;
    int32_t size_ = 0;
    int32_t position_ = 0;
};

} // namespace vereskon
