/*
 * Walks FlatBuffers data by byte position. root follows the first offset to the root table, Table
 * resolves each field through its vtable, and vectors and strings are read from a 32-bit length
 * prefix. Every position is checked against the buffer before it is read, and a bad one raises
 * RuntimeError.
 */
#include "flatbuffer_reader.h"

namespace tflrt::fb {
namespace {

// The first test comes before the subtraction, so a position past the end cannot make buf.size() -
// at wrap.
uint32_t readU32(std::span<const uint8_t> buf, size_t at) {
    check(at <= buf.size() && buf.size() - at >= 4, "offset outside the model file");
    uint32_t v;
    std::memcpy(&v, buf.data() + at, 4);
    return v;
}

// Follows a uoffset stored at `at` to the position it points to.
size_t followOffset(std::span<const uint8_t> buf, size_t at) {
    // A uoffset counts forward from its own position, and zero is rejected. readU32 has already
    // placed at inside the buffer, so buf.size() - at cannot wrap.
    uint32_t rel = readU32(buf, at);
    check(rel != 0, "null offset in the model file");
    check(rel <= buf.size() - at, "offset outside the model file");
    return at + rel;
}

Vector readVector(std::span<const uint8_t> buf, size_t at, size_t elementSize) {
    uint32_t count = readU32(buf, at);
    size_t start = at + 4;
    // Dividing the remaining space, instead of multiplying count by elementSize, cannot overflow.
    // For example, 10 bytes left with 4-byte elements allow at most 2.
    check(count <= (buf.size() - start) / elementSize,
          "vector runs past the end of the model file");
    return Vector(buf, start, count, elementSize);
}

}  // namespace

Table::Table(std::span<const uint8_t> buf, size_t pos) : _buf(buf), _pos(pos) {
    check(pos <= buf.size() && buf.size() - pos >= 4, "table outside the model file");
    int32_t soffset;
    std::memcpy(&soffset, buf.data() + pos, 4);
    // The signed soffset is subtracted from the position. A table at 100 with soffset 12 has its
    // vtable at 88, and a negative soffset puts the vtable after the table.
    int64_t vt = static_cast<int64_t>(pos) - static_cast<int64_t>(soffset);
    check(vt >= 0 && static_cast<uint64_t>(vt) + 4 <= buf.size(), "vtable outside the model file");
    _vtable = static_cast<size_t>(vt);
    std::memcpy(&_vtableSize, buf.data() + _vtable, 2);
    std::memcpy(&_tableSize, buf.data() + _vtable + 2, 2);
    check(_vtableSize >= 4 && _vtableSize % 2 == 0, "malformed vtable");
    check(_vtable + _vtableSize <= buf.size(), "vtable runs past the end of the model file");
    check(_tableSize >= 4 && _pos + _tableSize <= buf.size(),
          "table runs past the end of the model file");
}

uint16_t Table::fieldOffset(int slot) const {
    if (!valid()) {
        return 0;
    }
    // Slot 0's entry comes right after the vtable's two 16-bit sizes, at byte 4. A slot beyond the
    // vtable's size counts as an absent field, not an error.
    size_t entry = 4 + 2 * static_cast<size_t>(slot);
    if (entry + 2 > _vtableSize) {
        return 0;
    }
    uint16_t at;
    std::memcpy(&at, _buf.data() + _vtable + entry, 2);
    check(at == 0 || (at >= 4 && at < _tableSize), "field outside its table");
    return at;
}

void Table::checkRange(size_t at, size_t length, const char* what) const {
    check(at <= _buf.size() && _buf.size() - at >= length,
          std::string(what) + " outside the model file");
}

size_t Table::follow(int slot) const {
    size_t at = fieldOffset(slot);
    if (at == 0) {
        return 0;
    }
    return followOffset(_buf, _pos + at);
}

Table Table::table(int slot) const {
    size_t target = follow(slot);
    return target == 0 ? Table() : Table(_buf, target);
}

Vector Table::vector(int slot, size_t elementSize) const {
    size_t target = follow(slot);
    return target == 0 ? Vector() : readVector(_buf, target, elementSize);
}

std::string Table::string(int slot) const {
    size_t target = follow(slot);
    if (target == 0) {
        return {};
    }
    Vector chars = readVector(_buf, target, 1);
    auto bytes = chars.bytes();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Table Vector::table(uint32_t i) const {
    check(i < _count && _elementSize == 4, "vector element out of range");
    return Table(_buf, followOffset(_buf, _start + static_cast<size_t>(i) * 4));
}

Table root(std::span<const uint8_t> buf, const char* identifier) {
    check(buf.size() >= 8, "model file too short");
    if (identifier != nullptr) {
        check(std::memcmp(buf.data() + 4, identifier, 4) == 0, "not a TensorFlow Lite model file");
    }
    return Table(buf, followOffset(buf, 0));
}

}  // namespace tflrt::fb
