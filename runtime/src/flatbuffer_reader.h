// A FlatBuffers reader that trusts nothing in the bytes: every offset, vtable, vector length and
// string is checked against the buffer before it is used, and a bad one is an error, not a read
// outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "error.h"

namespace tflrt::fb {

class Table;

// A vector of scalars or of offsets, bounds already checked.
class Vector {
public:
    Vector() = default;
    Vector(std::span<const uint8_t> buf, size_t start, uint32_t count, size_t elementSize)
        : _buf(buf), _start(start), _count(count), _elementSize(elementSize) {}

    uint32_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    size_t dataOffset() const { return _start; }
    std::span<const uint8_t> bytes() const {
        return _buf.subspan(_start, static_cast<size_t>(_count) * _elementSize);
    }

    template <typename T>
    T scalar(uint32_t i) const {
        check(i < _count && sizeof(T) == _elementSize, "vector element out of range");
        T value;
        std::memcpy(&value, _buf.data() + _start + static_cast<size_t>(i) * sizeof(T), sizeof(T));
        return value;
    }
    Table table(uint32_t i) const;

private:
    std::span<const uint8_t> _buf;
    size_t _start = 0;
    uint32_t _count = 0;
    size_t _elementSize = 1;
};

class Table {
public:
    Table() = default;
    // Reads the table at `pos`, checking its vtable.
    Table(std::span<const uint8_t> buf, size_t pos);

    bool valid() const { return !_buf.empty(); }
    bool has(int slot) const { return fieldOffset(slot) != 0; }

    template <typename T>
    T scalar(int slot, T defaultValue) const {
        size_t at = fieldOffset(slot);
        if (at == 0) {
            return defaultValue;
        }
        checkRange(_pos + at, sizeof(T), "scalar field");
        T value;
        std::memcpy(&value, _buf.data() + _pos + at, sizeof(T));
        return value;
    }

    // Sub-table, vector or string fields; absent fields give an empty result.
    Table table(int slot) const;
    Vector vector(int slot, size_t elementSize) const;
    std::string string(int slot) const;

private:
    uint16_t fieldOffset(int slot) const;
    size_t follow(int slot) const;  // 0 when absent
    void checkRange(size_t at, size_t length, const char* what) const;

    std::span<const uint8_t> _buf;
    size_t _pos = 0;
    size_t _vtable = 0;
    uint16_t _vtableSize = 0;
    uint16_t _tableSize = 0;
};

// The root table of a file, with the file identifier checked when one is given.
Table root(std::span<const uint8_t> buf, const char* identifier);

}  // namespace tflrt::fb
