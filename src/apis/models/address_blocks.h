// Step four's addresses as its records carry them: a postal address (province, district and ward,
// each a name and a code, and the street line under them) and a bank branch (its province and
// district, its own code and name, and its address).
//
// Every record writes an address under keys of its own and in an order of its own, the one the
// service keeps, so each record names its keys once, in a table in that order, and both its
// reading and its writing follow the table.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

#include "apis/models/json_fields.h"

namespace onboarding {

struct PostalAddress {
    QString province;
    QString provinceCode;
    QString district;
    QString districtCode;
    QString ward;
    QString wardCode;
    QString detail;  // street and house number
};

struct BranchAddress {
    QString province;
    QString provinceCode;
    QString district;
    QString districtCode;
    QString code;
    QString name;
    QString address;
};

// One key of an address in a record, and the member it carries.
template <typename Address>
struct AddressKey {
    const char* key;
    QString Address::*member;
};

template <typename Address, std::size_t N>
using AddressKeys = std::array<AddressKey<Address>, N>;

// Reads the keys in the table's order, each by the answers' rules (`JsonFields::read`).
template <typename Address, std::size_t N>
void readAddress(const JsonFields& fields, const AddressKeys<Address, N>& keys, Address& address) {
    for (const AddressKey<Address>& key : keys) {
        fields.read(key.key, address.*key.member);
    }
}

// Writes the keys in the table's order, each a JSON string.
template <typename Address, std::size_t N>
void writeAddress(Json& object, const AddressKeys<Address, N>& keys, const Address& address) {
    for (const AddressKey<Address>& key : keys) {
        object[key.key] = utf8(address.*key.member);
    }
}

}  // namespace onboarding
